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

// Appends kind + "," + text to the acknowledgement file of `netUser`.
// Returns 0 or the file error; a failure goes to the event log, so a
// refusal is never lost without a trace.
int SendAck(Workspace& ws, std::string_view netUser, std::string_view ackType, std::string_view text);

}  // namespace varsen
