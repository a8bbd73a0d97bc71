/*
 * Loads the site file and then the settings file into the workspace again, and tells the user
 * which of them needs a relaunch. The second load runs whatever the first one gave, and both
 * results go back to the caller together.
 */
#include "site/SiteEditorReload.h"

#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/opening/SiteData.h"

namespace varsen {

namespace {

constexpr const char* kReloadTitle = "Site Editor";

void TellNotReread(Workspace& ws, const std::string& file, int error) {
    // An error of 0 leaves out the bracketed reason, so the message still reads as a sentence.
    const std::string why = error != 0 ? " (" + FileErrorText(error) + ")" : "";
    Tell(ws.platform, file + " could not be read again" + why + ". Please relaunch your program.",
         kReloadTitle, MsgIcon::Exclamation);
}

}  // namespace

SiteReloadResult ReloadSiteSettings(Workspace& ws) {
    SiteReloadResult result;
    result.site = LoadSiteData(ws);
    result.settings =
        LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()});
    if (result.site.status != SiteLoadStatus::Loaded)
        TellNotReread(ws, "site.dat", result.site.error);
    if (result.settings.status == SettingsLoadStatus::MissingFile)
        TellNotReread(ws, "vrs.dat", result.settings.fileError);
    else if (result.settings.status == SettingsLoadStatus::MendedForRelaunch) {
        Tell(ws.platform, "A minor file repair has been made to vrs.dat. Please relaunch your program.",
             "VRS", MsgIcon::None);
    }
    return result;
}

}  // namespace varsen
