#pragma once
// The acknowledgement file of a user in the shared folder: user id + ".ack",
// one answer of the publisher a line, kind "," text. The publisher appends to
// it under the name ".acx", so the user's workstation never reads half a line.
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kAckExtension = ".ack";
inline constexpr std::string_view kAckAppendExtension = ".acx";
// A request the publisher did not apply.
inline constexpr std::string_view kRefusedAck = "REJ";

// Appends kind + "," + text to the acknowledgement file of `netUser`, and
// "," + the identity of the request it answers where `requestId` names one.
// An answer of that kind to that request that waits unread (under any of
// the file's names) is not written again: a publisher stopped after it
// told a refusal and before it marked it told, or one that took the role
// over from such a publisher, tells it once. Returns 0 or the file error; a
// failure goes to the event log, so a refusal is never lost without a
// trace.
int SendAck(Workspace& ws, std::string_view netUser, std::string_view ackType, std::string_view text,
            std::string_view requestId = {});

}  // namespace varsen
