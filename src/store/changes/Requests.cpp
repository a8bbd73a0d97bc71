/*
 * Words and shows the privilege warning, and passes requests to the outbox queue. The two senders
 * differ only in the Sending mode: SendRequest leaves QueueRequest its default, the other names
 * AfterTheChange.
 */
#include "store/changes/Requests.h"

#include <utility>

#include "store/RequestOutbox.h"
#include "store/Workspace.h"

namespace varsen {

std::string PrivilegeExceededText(std::string_view netUserStatus) {
    // The role word stands apart from the words around it, as a sentence of its own ends.
    std::string text =
        "You have attempted to make a change or entry that exceeds the privileges of user status: ";
    // For a status word X the text reads "user status: X. This entry will not be sent through the
    // network."
    text += netUserStatus;
    text += ". This entry will not be sent through the network.";
    return text;
}

void SendRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                 std::vector<std::string> fields) {
    QueueRequest(ws, code, senderId, std::move(fields));
}

void SendRequestAfterTheChange(Workspace& ws, std::string_view code, std::string_view senderId,
                               std::vector<std::string> fields) {
    QueueRequest(ws, code, senderId, std::move(fields), Sending::AfterTheChange);
}

void WarnPrivilegeExceeded(Workspace& ws) {
    // Only informs: it neither stops nor undoes the change, which is the caller's decision.
    Tell(ws.platform, PrivilegeExceededText(ws.paths.NetUserStatus), std::string(kPrivilegeExceededTitle),
         MsgIcon::Exclamation);
}

}  // namespace varsen
