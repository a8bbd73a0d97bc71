#pragma once
// The start-up sequence that runs before the main window shows, and the
// closing steps behind the main window's Close button.
#include <filesystem>
#include <string>
#include <vector>

#include "base/MainWindowState.h"
#include "base/WorkFiles.h"

namespace varsen {

struct Workspace;
class NetworkDownWindow;

// The windows of the start-up's own (app/) that main() wires.
struct StartUpWindows {
    // Shown when full networking finds no user table. Unset, the start-up
    // goes on as after its Launch Anyway.
    NetworkDownWindow* networkDown = nullptr;
};

enum class StartUpEnd { ShowMainWindow, EndProgram };

struct StartUpResult {
    StartUpEnd end = StartUpEnd::EndProgram;
    int exitCode = 0;
    MainWindowState main;
};

// Runs the whole start-up: the program folder is ws.paths.BasePath (set by
// the caller from $VARSEN_HOME), `launchFolder` the current folder at launch.
// Restart points are handled inside, without nesting. A step that ends the
// program returns StartUpEnd::EndProgram after its message (or throws
// ProgramEndRequested from a routine deep inside; the caller catches it).
StartUpResult RunStartUp(Workspace& ws, const std::filesystem::path& launchFolder);

// The same, for the school year that begins in `schoolYear` rather than the
// release's own (tests check the year texts of an earlier release with it).
StartUpResult RunStartUp(Workspace& ws, const std::filesystem::path& launchFolder, int schoolYear);

// The same, with the start-up's windows.
StartUpResult RunStartUp(Workspace& ws, const std::filesystem::path& launchFolder,
                         const StartUpWindows& windows);

// The closing steps of the Close button. Always ends the program (throws
// ProgramEndRequested after the record files are closed).
[[noreturn]] void CloseProgram(Workspace& ws);

// The main window's design caption.
inline constexpr const char* kDesignCaption = "VRS 9.7.0 version date: 08-15-08";
static_assert(std::string_view(kDesignCaption).ends_with(kVersionDate));

}  // namespace varsen
