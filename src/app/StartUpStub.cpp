// TEMPORARY STAND-IN, to be deleted when the start-up sequence itself is
// merged: it lets the program and the window tests link meanwhile. It shows
// the main window with the design caption and ends the program on Close.
#include "app/ProgramEnd.h"
#include "app/StartUp.h"

namespace varsen {

StartUpResult RunStartUp(Workspace&, const std::filesystem::path&) {
    StartUpResult result;
    result.end = StartUpEnd::ShowMainWindow;
    result.main.caption = kDesignCaption;
    return result;
}

void CloseProgram(Workspace& ws) {
    EndProgram(ws);
}

}  // namespace varsen
