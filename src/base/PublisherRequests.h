#pragma once
// Requests to the publisher. A workstation that may not change the published
// data itself (an editor or contributor) keeps a change on its own copy and
// sends it to the publisher as a request; a role that may not even do that
// is told that the change stays on this workstation.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

class PublisherRequests {
public:
    virtual ~PublisherRequests() = default;
    // Hands one request (a three-letter code such as "STF", and its payload
    // fields in order) to the publisher under the sender's user id. The
    // fields are kept apart here; the request file's writer joins them. An
    // empty sender id sends nothing. Callers check the workstation's role
    // first.
    virtual void SendRequest(Workspace& ws, const std::string& code, const std::string& senderId,
                             const std::vector<std::string>& fields) = 0;
    // Tells the user that the change just made exceeds the workstation's role
    // and will not be sent.
    virtual void WarnPrivilegeExceeded(Workspace& ws);
};

// A workstation that does not share has no publisher to send to.
class NoPublisherRequests final : public PublisherRequests {
public:
    void SendRequest(Workspace&, const std::string&, const std::string&,
                     const std::vector<std::string>&) override {}
};

// The privilege warning for a role word, as the user reads it.
std::string PrivilegeExceededText(std::string_view netUserStatus);
inline constexpr std::string_view kPrivilegeExceededTitle = "Network Sharing";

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

// The routines every window calls; they go through ws.Requests().
void SendRequest(Workspace& ws, std::string_view code, std::string_view senderId,
                 std::vector<std::string> fields);
void WarnPrivilegeExceeded(Workspace& ws);

}  // namespace varsen
