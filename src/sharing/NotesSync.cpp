#include "sharing/NotesSync.h"

#include "store/WorkspaceLogs.h"

namespace varsen {

void SynchComments(Workspace& ws) {
    TraceIndented(ws, "SynchComments: the shared notes are not merged on this version");
}

}  // namespace varsen
