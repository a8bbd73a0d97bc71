#pragma once
// The lines of one request file the publisher took, each applied or refused
// exactly once whatever stop falls between two writes of its check, and
// whoever finishes it: the route each line takes (a run of lines in one
// journalled change, a line in a change of its own, a line applied by
// itself), the progress beside the file, and the refusals told to its
// sender once (sharing/requests/RequestProgress.h).
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sharing/UserTable.h"
#include "sharing/requests/RequestsSeen.h"

namespace varsen {

struct Workspace;

// One request file while it is read.
struct TakenFile {
    std::string name;    // as it waited, with ".req"
    std::string stem;    // the id of its sender, made safe for a file name
    std::string sender;  // that id as data: where refusals go
};

// Whether `line`, the first of a file without the header, is a request of
// this version from the file's sender: the file is this version's, and lost
// its header (given back under the waiting name while its sender was still
// at work, by a version that did so).
bool ReadsAsThisVersions(const TakenFile& file, std::string_view line);

// Any other file that does not begin with the header comes from an older
// version of the program, whose requests this one cannot read.
void RefuseOlderVersion(Workspace& ws, const TakenFile& file, const std::vector<std::string>& lines);

// Whether the request file of `stem` is this workstation's user's own: its
// changes were made here, and its data holds them.
bool IsOwnRequestFile(const Workspace& ws, std::string_view stem);

// Applies the lines of a taken file that its progress and note do not show
// done. False when progress could not be recorded: the file stays taken for
// the next check to finish.
bool ApplyTakenLines(Workspace& ws, const TakenFile& file, const std::filesystem::path& taken,
                     const std::vector<std::string>& lines, const std::vector<UserTableLine>& users,
                     RequestsSeen& seen);

// Leaves blank the lines of a taken file whose refusal was told (their
// numbers as the check reads them: a file that lost its header is read
// with one in front), so that the file kept until a publication holds it
// (sharing/requests/AppliedRequestFiles.h) gives a publisher that takes the
// role over only what may still be applied. Blank lines keep the others'
// numbers. True when one was left blank.
bool BlankRefusedLines(std::vector<std::string>& lines, const std::set<std::size_t>& refused);

}  // namespace varsen
