/*
 * Words and shows the message about a change cut short by a stop. The icon alone tells the
 * outcomes apart here: information when made, exclamation when not; the text is the caller's.
 */
#include "store/StoppedChanges.h"

#include "platform/Platform.h"
#include "store/Workspace.h"

namespace varsen {

std::string FinishedChangeText(std::string_view what) {
    return "The program stopped while it was writing a change (" + std::string(what) +
           "). The change was completed when the program started again; there is no need to make it again.";
}

void TellStoppedChange(Workspace& ws, const std::string& text, bool made) {
    Tell(ws.platform, text, "VRS", made ? MsgIcon::Information : MsgIcon::Exclamation);
}

}  // namespace varsen
