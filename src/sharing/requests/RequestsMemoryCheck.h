#pragma once
// The memory of applied requests (sharing/requests/RequestsSeen.h) as the
// publisher's check takes it before it applies anything:
// - a damaged or missing copy is taken up from the other, sound one;
// - a memory that cannot be read (no sound copy, copies that disagree, an
//   earlier version's file damaged), or a file of it with neither copy while
//   the latest publication this data descends from (it was published as it
//   or taken from it) holds that file, is taken from that publication when
//   nothing applied here since is missing from it;
// - a file with neither copy is otherwise one never written: data that do
//   not descend from the latest publication (a workstation's own, taking the
//   role without it) may have had none;
// - otherwise the requests wait, and the publisher's user is told once which
//   files are damaged and how the school mends them; the event log keeps it.
#include <filesystem>
#include <optional>

#include "sharing/requests/RequestsSeen.h"

namespace varsen {

struct Workspace;

// The memory when requests may be applied on it; nullopt while they wait.
std::optional<RequestsSeen> MemoryLetsRequestsBeApplied(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
