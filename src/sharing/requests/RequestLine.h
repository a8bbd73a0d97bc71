#pragma once
// One request of a request file as the publisher reads it: the six common
// fields every line carries, then the payload fields of its code.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varsen {

struct RequestLine {
    std::string code;                  // "ADD", "EVE", ...
    std::string date;                  // the sender's date, as text
    std::string time;                  // the sender's time of day, as text
    std::string senderId;              // the id that names the request file
    std::string stationUser;           // the user of the sending workstation's profile
    std::string replyFlag;             // "yes" or "no"
    std::vector<std::string> payload;  // the fields after the sixth
    // The request's identity (base/PublisherRequests.h), by which one sent
    // twice is applied once; empty on a line of an earlier version.
    std::string id = {};
};

// What became of one request. A request not applied carries the reason, a
// short text without commas (the acknowledgement file reads a text up to its
// first comma), which the sender is told and the event log keeps.
struct RequestOutcome {
    bool applied = false;
    std::string refusal;

    static RequestOutcome Applied() { return {true, {}}; }
    static RequestOutcome Refused(std::string why) { return {false, std::move(why)}; }
};

// A refusal whose text may hold data (a name, a file error): a comma in it
// becomes a blank, so that the acknowledgement is not cut short.
inline RequestOutcome RefuseRequest(std::string why) {
    std::replace(why.begin(), why.end(), ',', ' ');
    return RequestOutcome::Refused(std::move(why));
}

// The number of payload fields a request of `code` carries, or -1 for a code
// that is none of the ten. A line with another count is malformed.
constexpr int PayloadFieldCount(std::string_view code) {
    if (code == "ADD")
        return 7;
    if (code == "EDI")
        return 3;
    if (code == "CMT" || code == "CID")
        return 2;
    if (code == "LOG" || code == "STF" || code == "FLG" || code == "TKL" || code == "EVE" || code == "BIO")
        return 1;
    return -1;
}

}  // namespace varsen
