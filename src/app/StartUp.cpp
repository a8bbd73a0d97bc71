/*
 * Drives the start-up as one loop over a StartUpRun that its steps share: settle on a working
 * folder, prepare it, then load the data and build the main window's state. The shorter RunStartUp
 * overloads only fill in the release's first year or empty windows and lead to the last one. A
 * ProgramEndRequested thrown by any step comes back as a result with its exit code.
 */
#include "app/StartUp.h"

#include "app/StartUpRun.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/ProgramEndRequested.h"
#include "maintenance/BackupFolder.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

std::string FolderWithSeparator(const fs::path& folder) {
    std::string text = FolderText(folder);
    // An empty text also gets the separator, so back() is not called on it: "" gives "/", "/a"
    // gives "/a/", "/a/" stays.
    if (text.empty() || text.back() != '/')
        text += '/';
    return text;
}

StartUpResult RunStartUp(Workspace& ws, const fs::path& launchFolder) {
    return RunStartUp(ws, launchFolder, kReleaseFirstYear);
}

StartUpResult RunStartUp(Workspace& ws, const fs::path& launchFolder, const StartUpWindows& windows) {
    return RunStartUp(ws, launchFolder, kReleaseFirstYear, windows);
}

StartUpResult RunStartUp(Workspace& ws, const fs::path& launchFolder, int schoolYear) {
    return RunStartUp(ws, launchFolder, schoolYear, StartUpWindows{});
}

StartUpResult RunStartUp(Workspace& ws, const fs::path& launchFolder, int schoolYear,
                         const StartUpWindows& windows) {
    // Declared outside the try so that the catch can still hand back run.main as the steps left
    // it.
    StartUpRun run{ws, NamesForSchoolYear(schoolYear), {}, {}, windows};
    run.main.caption = kDesignCaption;
    try {
        // An opener the caller has already set is kept.
        if (!ws.openFiles)
            WireOpenFiles(ws);
        std::error_code ec;
        fs::create_directories(ws.paths.BasePath, ec);
        ReadBackupFolderSetting(ws);

        OpenStartUpTrace(ws, FolderText(launchFolder));
        ws.paths.DataPath.clear();
        Trace(ws, "BasePath = " + FolderWithSeparator(ws.paths.BasePath));

        // The restart points are places in this loop, so a restart never
        // nests one start-up inside another.
        StartUpRestart next = StartUpRestart::FromTheTop;
        for (;;) {
            if (next == StartUpRestart::FromTheTop) {
                next = FindWorkingFolder(run);
                // The year checks may have settled on another folder.
                if (next != StartUpRestart::FromTheTop)
                    HoldWorkingFolder(ws);
                // LoadSiteData skips the preparation and goes straight to LoadAndShow.
                if (next == StartUpRestart::None)
                    next = PrepareWorkingFolder(run);
                // Either step above can ask for this.
                if (next == StartUpRestart::FromTheTop)
                    continue;
            }
            return LoadAndShow(run);
        }
    } catch (const ProgramEndRequested& end) {
        StartUpResult ended;
        ended.end = StartUpEnd::EndProgram;
        ended.exitCode = end.exitCode;
        ended.main = run.main;
        return ended;
    }
}

}  // namespace varsen
