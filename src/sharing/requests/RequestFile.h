#pragma once
// The request file a workstation leaves for the publisher in the shared
// folder: user id + ".req", its first line the word "Request", then one
// request a line, CRLF. Every field goes through the one CSV codec; a field
// with blanks at its ends is quoted, so that a name padded to its 28
// characters reaches the publisher whole.
//
// A request's identity travels in its sixth field, the reply flag: the
// flag between double quotes, then "#" and the identity
// ("\"no\"#3f9a1c2b7d4e5f60-17"). The CSV codec drops what follows a
// closing quote up to the next comma, so a reader that knows nothing of
// identities (a publisher of an earlier version) reads the flag as it
// always did and applies the request; a line without an identity (written
// by an earlier version) is read as before, with none.
#include <optional>
#include <string>
#include <string_view>

#include "sharing/requests/RequestLine.h"

namespace varsen {

inline constexpr std::string_view kRequestFileHeader = "Request";
// Waiting for the publisher; being appended to by its sender; being read by the publisher.
inline constexpr std::string_view kRequestExtension = ".req";
inline constexpr std::string_view kRequestAppendExtension = ".rex";
inline constexpr std::string_view kRequestTakenExtension = ".rxx";
// The station user of a workstation without a profile.
inline constexpr std::string_view kNoProfileUser = "His/Her";
inline constexpr std::string_view kTickleCode = "TKL";
inline constexpr std::string_view kTicklePayload = "Tickle Publisher";
inline constexpr std::string_view kReplyYes = "yes";
inline constexpr std::string_view kReplyNo = "no";

// The reply flag a request of `code` carries: "yes" for "STF" and "TKL".
std::string_view ReplyFlagOf(std::string_view code);

// One request as its line in the file.
std::string RequestFileLine(const RequestLine& request);

// A line of a request file read back: the request, or why the line is no
// request (a text without commas).
struct ReadRequest {
    std::optional<RequestLine> request;
    std::string fault;
    // The identity the line carries, read on its own: also of a line that
    // is no request (an unknown code, a field missing, a line cut short),
    // so that a refusal of it is remembered; empty where none reads.
    std::string id;
};
// The six common fields and exactly the payload count of the code; a line
// with an unknown code or another count, or with an identity that does not
// read as one (ReadRequestIdentity), is refused whole.
ReadRequest ReadRequestLine(std::string_view line);

}  // namespace varsen
