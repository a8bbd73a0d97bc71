#pragma once
// Ending the program from inside a routine: after a repair that needs a fresh
// launch, or when the user gives up. EndProgram (store/EndProgram.h) closes
// the record files and finishes the trace first; then ProgramEndRequested
// unwinds to main() (or to the guard around a window's event handler), which
// leaves the event loop.

namespace varsen {

struct ProgramEndRequested {
    int exitCode = 0;
};

}  // namespace varsen
