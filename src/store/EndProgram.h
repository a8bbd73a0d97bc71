#pragma once
// Ending the program from inside a routine that drives it.
#include "base/ProgramEndRequested.h"

namespace varsen {

struct Workspace;

// Closes the record files, finishes the start-up trace, and throws
// ProgramEndRequested. Usable before and inside the event loop.
[[noreturn]] void EndProgram(Workspace& ws, int exitCode = 0);

// Closes every record file the workspace holds open (the callers of the
// copy and repair routines open them again).
void CloseAllFiles(Workspace& ws);

}  // namespace varsen
