#pragma once
// Carrying students from another installation into this one: one record, or
// one extension record line, through files on the removable medium
// (MergeData), or a whole student file of the other installation saved as
// maindata.mrg (Merge All). A student found here (StudentIndex's rule) gets
// the entries of the other history it lacks; any other student is added.
// History cells that link into the other installation's extension file are
// left out, as they name records this file does not hold.
#include <string_view>

namespace varsen {

struct Workspace;
class StudentRecord;

inline constexpr std::string_view kMergeRecordFile = "merge.tmp";
inline constexpr std::string_view kMergeLineFile = "tarvik";
inline constexpr std::string_view kMergeAllFile = "maindata.mrg";
// maindata.mrg once merged, kept so that it is not merged again.
inline constexpr std::string_view kMergedFile = "maindata.mrg.merged";

// The record with every extension link cell taken out of its history, the
// other cells closed up in their order.
StudentRecord WithoutLinkCells(const StudentRecord& record);

// The removable medium decides: an extension line waiting there is written
// into the chosen extension record, a record waiting there is imported, and
// otherwise the chosen student is exported.
void MergeData(Workspace& ws);

struct MergeAllResult {
    int fileError = 0;
    long merged = 0;  // students found here that took the other history
    long added = 0;
    long skipped = 0;  // blank records and end markers
};

// Merges maindata.mrg into the open student file, the added students behind
// the others, as one change that also keeps the file aside as
// maindata.mrg.merged, and tells the user what was merged: the caller ends
// the program, so that the next start-up sorts the added students into place.
// A missing file, or a merge that cannot be written, is told and changes
// nothing.
MergeAllResult MergeAll(Workspace& ws);

}  // namespace varsen
