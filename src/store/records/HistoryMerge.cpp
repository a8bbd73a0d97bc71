#include "store/records/HistoryMerge.h"

#include <map>
#include <string>
#include <vector>

#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/SynchDates.h"

namespace varsen {

namespace {

// The multiset of a history's entries (student record and extension chain).
// False when the chain is damaged: part of the history could not be read.
bool CollectEntries(const StudentRecord& record, const RecordFile& extensions,
                    std::vector<std::string>& entries) {
    HistoryWalk walk(record, extensions);
    while (walk.Next())
        entries.emplace_back(walk.Cell());
    return !walk.ChainDamaged();
}

}  // namespace

MergeResult MergeMissingEntries(const StudentTarget& kept, NetworkTimers& timers,
                                const StudentRecord& other) {
    MergeResult result;
    std::vector<std::string> keptEntries, otherEntries;
    if (!CollectEntries(kept.student, kept.extensions, keptEntries) ||
        !CollectEntries(other, kept.extensions, otherEntries))
        return result;
    std::map<std::string, long> held;
    for (const std::string& e : keptEntries)
        ++held[e];
    std::vector<std::string> missing;
    for (const std::string& e : otherEntries) {
        auto it = held.find(e);
        if (it != held.end() && it->second > 0) {
            --it->second;
        } else {
            missing.push_back(e);
        }
    }
    result.merged = true;
    if (missing.empty())
        return result;

    // The entries go into a copy, which replaces the caller's record only
    // when all of them are in.
    StudentRecord merged = kept.student;
    const StudentTarget work{merged, kept.recordNumber, kept.students, kept.extensions};
    // Oldest first, so that the newest entry ends up in front.
    for (auto it = missing.rbegin(); it != missing.rend() && result.merged; ++it)
        result.merged = PutHistoryCell(work, timers, *it).Ok();
    if (!result.merged)
        return result;
    // A chain SynchDates cannot rebuild keeps its entries, only out of date order.
    const SynchResult synch = SynchDates(work);
    if (synch.status == SynchStatus::Corrupted) {
        result.merged = false;
        result.corruptedRecord = synch.badRecord;
        return result;
    }
    kept.student = merged;
    return result;
}

}  // namespace varsen
