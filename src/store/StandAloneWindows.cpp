/*
 * Passes the notice text straight to Tell, with no time limit set here.
 */
#include "store/StandAloneWindows.h"

#include "store/Workspace.h"

namespace varsen {

void StandAloneStoreWindows::ShowTimedNotice(Workspace& ws, const std::string& text) {
    Tell(ws.platform, text);
}

}  // namespace varsen
