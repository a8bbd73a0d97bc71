#pragma once
// The repair of the links between the records of extend.dat, in three passes
// from the last used record down to record 2: a record whose link to an
// older record of the same student was dropped is linked again (a fifteenth
// cell); a chain whose records are out of date order is put back in order
// through the student's date synchronisation; a record that repeats the
// cells of the record linking to it is blanked. Nothing is emptied or blanked
// before its text is in the event log and the file as it stood is copied to
// extend.lnk; every walk along a chain stops where the chain loops.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kExtensionRepairCopyFile = "extend.lnk";

struct LinkRepairResult {
    int fileError = 0;  // the error that stopped the repair (nothing more was written)
    long relinked = 0;
    long copiesEmptied = 0;  // records that held every cell of a later record
    long chainsSynchronised = 0;
    long recordsEmptied = 0;  // out of date order and no student to synchronise
    long duplicatesBlanked = 0;
    long loopsStopped = 0;
    std::vector<std::string> tooSimilar;  // "first - next" name pairs left unlinked
};

// Requires both record files open. Shows its passes on the wait window.
LinkRepairResult RepairExtensionLinks(Workspace& ws);

// What the user is told when the repair is done: what it changed, or that
// nothing needed a change.
std::string LinkRepairSummary(const LinkRepairResult& result);

}  // namespace varsen
