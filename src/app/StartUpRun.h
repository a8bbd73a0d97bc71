#pragma once
// The start-up's own state between its steps, and its three phases. The
// phases run in a loop in RunStartUp: a restart point sends the loop back to
// the pointer file or on to the loading of the settings, never deeper into
// the call stack.
#include <filesystem>
#include <string>

#include "app/StartUp.h"
#include "base/SharingStartUp.h"
#include "store/records/SchoolYear.h"

namespace varsen {

struct Workspace;

struct StartUpRun {
    Workspace& ws;
    SchoolYearNames names;   // the year folder names and default start of this release
    std::string DefaultDir;  // line 2 of the pointer file in use; may be empty
    MainWindowState main;
    StartUpWindows windows;
};

StartUpResult RunStartUp(Workspace& ws, const std::filesystem::path& launchFolder, int schoolYear,
                         const StartUpWindows& windows);

// This program's lock on the working folder (base/WorkingFolderLock.h),
// taken before anything is written there and moved with the folder the
// start-up settles on; a folder that holds no school's data is left as it is. A folder another program holds
// is refused with a message that names it, and the program ends.
void HoldWorkingFolder(Workspace& ws);

// From the restart point "FromTheTop": the year names, the pointer file and
// the school-year checks. Returns where to go on (None: the working folder).
StartUpRestart FindWorkingFolder(StartUpRun& run);

// In the working folder: spares, the calendar, today, backups, the school
// name, the sharing role and the recovery files. Returns where to go on
// (None: the loading of the settings).
StartUpRestart PrepareWorkingFolder(StartUpRun& run);

// The sharing role and what follows from it, up to the recovery files (the
// second half of PrepareWorkingFolder).
StartUpRestart WorkOutRole(StartUpRun& run);

// From the restart point "LoadSiteData": settings, site and staff, the pass
// code, publishing, the caption, the web engine, the record count, and the
// main window.
StartUpResult LoadAndShow(StartUpRun& run);

// The folder followed by its separator, as the trace writes the program folder.
std::string FolderWithSeparator(const std::filesystem::path& folder);

}  // namespace varsen
