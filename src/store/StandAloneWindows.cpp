#include "base/StoreWindows.h"

#include "store/Workspace.h"

namespace varsen {

void StoreWindows::ShowTimedNotice(Workspace& ws, const std::string& text) {
    Tell(ws.platform, text);
}

}  // namespace varsen
