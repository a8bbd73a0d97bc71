#pragma once
// Ending the program from inside a routine: after a repair that needs a fresh
// launch, or when the user gives up. The record files are closed and the
// trace finished first; then ProgramEndRequested unwinds to main() (or to the
// guard around a window's event handler), which leaves the event loop.
#include <string>

namespace varsen {

struct Workspace;

struct ProgramEndRequested {
    int exitCode = 0;
};

// Closes the record files, finishes the start-up trace, and throws
// ProgramEndRequested. Usable before and inside the event loop.
[[noreturn]] void EndProgram(Workspace& ws, int exitCode = 0);

// Closes every record file the workspace holds open (the callers of the
// copy and repair routines open them again).
void CloseAllFiles(Workspace& ws);

}  // namespace varsen
