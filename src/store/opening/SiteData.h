#pragma once
// Loading the site file into the workspace when a working folder is opened,
// and what the start-up does when it cannot be loaded.
#include "store/formats/SiteFile.h"

namespace varsen {

struct Workspace;

// Loads site.dat of the working folder into ws.site (LoadSiteFile) and tells
// the user, in one message, of lines that were not loaded. Never ends the
// program; SITEdata decides what follows a failure.
SiteLoadResult LoadSiteData(Workspace& ws);

// The loader the start-up and the site editor call: loads, and on a file of
// an older release or a file that cannot be read, repairs or redirects as
// needed and ends the program.
void SITEdata(Workspace& ws);

// Writes a file of default settings as site.prv (which the next start puts in
// place of the missing site.dat), tells the user, and ends the program.
[[noreturn]] void WriteDefaultSiteData(Workspace& ws);

}  // namespace varsen
