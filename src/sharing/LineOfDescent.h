#pragma once
// One line of descent: every publication follows the one before it
// (sharing/PublishSequence.h, the line files), and a publisher publishes only
// data that descends from the latest publication. A publisher whose data
// does not (it missed publications while another workstation held the
// role, it was stopped or slow while a copy of its folder took the role,
// it lost its place in the line to another publication) seals nothing: it
// takes the latest publication first, and its own check then applies what
// its data held that the publication lacks, each once (the memory of the
// requests, sharing/requests/RequestsSeen.h).
#include <filesystem>
#include <optional>

#include "sharing/PublishSequence.h"

namespace varsen {

struct Workspace;

// Whether the working folder's data may be published as the successor of
// the latest publication of `shared`: pubseq.dat names it, or a sequence
// newer than every publication there (the folder lost its latest sets, and
// this data holds what they held), or no publication stands there, or the
// data is a new start of the line (kStartOfLineFile: a roll back).
bool DataFollowsLatestPublication(const Workspace& ws, const std::filesystem::path& shared);
// The same against `latest`, the latest publication as the caller read it.
bool DataFollows(const Workspace& ws, const std::optional<PublishedStudentFile>& latest);

// Takes the latest publication of `shared` in place of data that does not
// follow it (a download a publisher never refuses) and opens the record
// files again. What the data held that no request carries is told as lost
// (sharing/requests/UnpublishedChanges.h); the rest comes back with the
// check that follows. True when the data follows the latest publication
// afterwards.
bool TakeLatestPublication(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
