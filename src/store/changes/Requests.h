#pragma once
// The sending side of requests to the publisher. A workstation that may not
// change the published data itself (an editor or contributor) keeps a change
// on its own copy and sends it to the publisher as a request; a role that may
// not even do that is told that the change stays on this workstation.
#include <string>
#include <string_view>
#include <vector>

#include "base/PublisherRequests.h"

namespace varsen {

struct Workspace;

// The privilege warning for a role word, as the user reads it.
std::string PrivilegeExceededText(std::string_view netUserStatus);
inline constexpr std::string_view kPrivilegeExceededTitle = kNetworkSharingTitle;

// The request codes a workstation sends.
inline constexpr std::string_view kLogRequestCode = "LOG";
inline constexpr std::string_view kAddRequestCode = "ADD";
inline constexpr std::string_view kStaffRequestCode = "STF";
inline constexpr std::string_view kFlagRequestCode = "FLG";
inline constexpr std::string_view kEntryRequestCode = "EVE";
inline constexpr std::string_view kEditRequestCode = "EDI";
inline constexpr std::string_view kBioRequestCode = "BIO";
inline constexpr std::string_view kNoteRequestCode = "CMT";
inline constexpr std::string_view kNumberRequestCode = "CID";

// Makes one request to the publisher (QueueRequest, store/RequestOutbox.h):
// it waits in the outbox, with the change it belongs to when one is open,
// until it is sent. Every request goes through here.
void SendRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                 std::vector<std::string> fields);
// The same for a request whose change the caller makes after it, outside
// any journalled change (Sending::AfterTheChange): the caller then sends it
// with SendWaitingRequests (store/RequestOutbox.h).
void SendRequestAfterTheChange(Workspace& ws, std::string_view code, std::string_view senderId,
                               std::vector<std::string> fields);
// Tells the user that the change just made exceeds the workstation's role
// and will not be sent.
void WarnPrivilegeExceeded(Workspace& ws);

}  // namespace varsen
