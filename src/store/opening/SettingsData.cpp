/*
 * Loads the settings first and goes on to the record files only when that load succeeded, handing
 * both outcomes back in one result.
 */
#include "store/opening/SettingsData.h"

#include "base/LogFormat.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

SettingsLoadResult VRSdata(Workspace& ws) {
    SettingsLoadResult result =
        LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()});
    // Written before the status is looked at, so the trace is kept for a missing or mended file
    // too.
    for (const std::string& line : result.trace)
        Trace(ws, line);
    switch (result.status) {
        case SettingsLoadStatus::MissingFile:
            return result;
        case SettingsLoadStatus::MendedForRelaunch:
            Trace(ws, "Vrs file repair has happened. Program is closing now");
            Tell(ws.platform, "A minor file repair has been made to vrs.dat. Please relaunch your program.",
                 "VRS", MsgIcon::None);
            // EndProgram leaves by throwing, so control does not run on into the Loaded case.
            EndProgram(ws);
        case SettingsLoadStatus::Loaded:
            break;
    }
    Trace(ws, "VRSdata is calling sub OpenFiles");
    if (ws.openFiles)
        result.openFilesResult = ws.openFiles(ws, OpenMode::Normal);
    Trace(ws, "Returned to VRSdata from sub OpenFiles");
    Trace(ws, RuleLine(38));
    return result;
}

}  // namespace varsen
