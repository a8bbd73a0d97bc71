#pragma once
// A request file the publisher has applied stays in the shared folder, under
// its sender + kRequestAppliedExtension, until this data's memory and a
// publication this data made or took hold every request in it. The changes it made live in the publisher's
// data alone until that data is published: a publisher stopped for good before its next publication leaves
// them nowhere else, and the workstation that takes the role over (with the data of the last publication)
// applies them from this file. Its memory of applied requests (sharing/requests/RequestsSeen.h) skips what
// its data holds already, so a publisher that finishes the file again applies none of its requests twice.
// A line whose refusal was told is left blank in it: no publisher applies or tells that line again.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sharing/requests/RequestsSeen.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kRequestAppliedExtension = ".rxa";

// Puts the taken file whose lines are `lines` under its applied name
// `applied`: it takes the name, or, where the sender's earlier applied file
// still waits for a publication, its lines are added to that file. Returns
// 0 or a file error (the taken file then stays, for the next check to
// finish again).
int KeepAppliedFile(const std::filesystem::path& taken, const std::filesystem::path& applied,
                    const std::vector<std::string>& lines);

// The memory that the latest whole publication in `shared` carries, where
// the working folder's data descends from it: this data made it, or took it
// (pubseq.dat names it). An empty memory otherwise, where there is no
// publication, or none of its copies can be read as sound: no applied file
// goes on it.
RequestsSeen PublishedRequestsOfThisData(const Workspace& ws, const std::filesystem::path& shared);

// Whether `seen` holds the request of every line of the request file of
// `stem` whose lines are `lines` (a line without an identity needs none).
bool HoldsEveryRequest(const RequestsSeen& seen, std::string_view stem,
                       const std::vector<std::string>& lines);

// The progress marks ("D <n>") of the lines of an applied file that carry
// no identity: such a line was refused and told by the check that applied
// the file, and is not told again when the file is finished once more. The
// numbers are the lines' as the check reads them (a file without its header
// line is read with one in front).
std::vector<std::string> MarksOfLinesWithoutIdentity(const std::vector<std::string>& lines);

}  // namespace varsen
