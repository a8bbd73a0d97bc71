#include "store/EndProgram.h"

#include "store/Workspace.h"

namespace varsen {

void CloseAllFiles(Workspace& ws) {
    ws.store.students.Flush();
    ws.store.extensions.Flush();
    ws.store.students.Close();
    ws.store.extensions.Close();
}

void EndProgram(Workspace& ws, int exitCode) {
    CloseAllFiles(ws);
    ws.StartUpTrace = false;
    // Another program may take the working folder from here on.
    ws.folderLock.Release();
    throw ProgramEndRequested{exitCode};
}

}  // namespace varsen
