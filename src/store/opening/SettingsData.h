#pragma once
// Loading the settings file into the workspace when a working folder is
// opened, and opening the record files after it.
#include "store/formats/SettingsFile.h"

namespace varsen {

struct Workspace;

// Loads the settings file into ws.settings (LoadSettingsFile), writes what it
// traced, and opens the record files (through ws.openFiles). When the file
// had to be mended so that a fresh launch reads it right, it tells the user
// and ends the program (EndProgram throws ProgramEndRequested).
SettingsLoadResult VRSdata(Workspace& ws);

}  // namespace varsen
