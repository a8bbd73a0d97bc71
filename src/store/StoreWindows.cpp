/*
 * The base class's timed notice; without a prompter the text is dropped silently.
 */
#include "base/StoreWindows.h"

#include "store/Workspace.h"

namespace varsen {

void StoreWindows::ShowTimedNotice(Workspace& ws, const std::string& text) {
    if (ws.platform.prompter) ws.platform.prompter->Notify(text);
}

}  // namespace varsen
