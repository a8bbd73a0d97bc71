#pragma once
// The memory of applied requests (sharing/RequestsSeen.h) as the
// publisher's check takes it before it applies anything:
// - a damaged or missing copy is taken up from the other, sound one;
// - a memory that cannot be read (no sound copy, copies that disagree, an
//   earlier version's file damaged), or a file of it with neither copy while
//   the latest publication holds that file, is taken from that publication
//   when the publication's memory is this data's: this data was published as
//   it or taken from it, and nothing applied here since is missing from it;
// - otherwise the requests wait, and the publisher's user is told once which
//   files are damaged and how the school mends them; the event log keeps it.
#include <filesystem>
#include <optional>

#include "sharing/RequestsSeen.h"

namespace varsen {

struct Workspace;

// The memory when requests may be applied on it; nullopt while they wait.
std::optional<RequestsSeen> MemoryLetsRequestsBeApplied(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
