#pragma once
// What a sharing workstation finds for itself in the shared folder at the
// network timer's tick: the publisher's refusals of its requests, a question
// whether it holds a newer copy of a student another workstation posted for
// recovery, and the tickle that says new data were published.
#include <string_view>

namespace varsen {

struct Workspace;

// While a workstation reads its acknowledgement file it bears this name, so
// the publisher starts a new one for refusals that arrive meanwhile.
inline constexpr std::string_view kAckReadingExtension = ".axx";
// The title of the refusals' message boxes.
inline constexpr std::string_view kRefusalTitle = "Networking Sharing";

// Stops the timers (and leaves them for the tick to restart), then, unless
// the workstation does not share, has no user id or a student record is
// open: shows each refusal in order, answers each of its sequence requests, and
// takes a tickle back to a sign-on marker, downloading the new data unless
// this is the publisher.
void CheckForAck(Workspace& ws);

}  // namespace varsen
