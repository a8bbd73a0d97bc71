#include "store/records/HistoryMerge.h"

#include <map>
#include <string>
#include <vector>

#include "store/records/SynchDates.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/Workspace.h"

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

bool MergeMissingEntries(Workspace& ws, StudentRecord& kept, long keptAt, const StudentRecord& other) {
    StoreState& store = ws.store;
    std::vector<std::string> keptEntries, otherEntries;
    if (!CollectEntries(kept, store.extensions, keptEntries) ||
        !CollectEntries(other, store.extensions, otherEntries))
        return false;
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
    if (missing.empty())
        return true;

    // The history writers work on the record buffers; the caller's are put back.
    const StudentRecord savedStudent = store.CurrentStudent;
    const long savedNumber = store.CurrentRecordNumber;
    store.CurrentStudent = kept;
    store.CurrentRecordNumber = keptAt;
    bool merged = true;
    // Oldest first, so that the newest entry ends up in front.
    for (auto it = missing.rbegin(); it != missing.rend() && merged; ++it)
        merged = PutHistoryCell(ws, *it).Ok();
    // A chain SynchDates cannot rebuild keeps its entries, only out of date order.
    if (merged) {
        SynchDates(ws);
        kept = store.CurrentStudent;
    }
    store.CurrentStudent = savedStudent;
    store.CurrentRecordNumber = savedNumber;
    return merged;
}

}  // namespace varsen
