#pragma once
// The site editor's reload of the site and settings files after a save, and
// after its "Save changes?" was answered No, so that no window goes on with
// codes or settings that exist nowhere on disk.
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"

namespace varsen {

struct Workspace;

struct SiteReloadResult {
    SiteLoadResult site;
    SettingsLoadResult settings;
    bool Ok() const {
        return site.status == SiteLoadStatus::Loaded && settings.status == SettingsLoadStatus::Loaded;
    }
};

// Loads site.dat (LoadSiteData) and vrs.dat into the workspace again. Unlike
// the start-up's loaders it neither reopens the record files nor marks the
// editor's entries again, and it never ends the program: a file that cannot
// be read is told to the user, who is asked to relaunch.
SiteReloadResult ReloadSiteSettings(Workspace& ws);

}  // namespace varsen
