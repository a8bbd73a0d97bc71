#include "store/records/HistoryMerge.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "store/records/History.h"
#include "store/records/HistoryCells.h"
#include "store/records/HistoryWalk.h"
#include "store/records/SynchDates.h"

namespace varsen {

namespace {

// Day codes below and above every day a cell can hold.
constexpr std::string_view kBeforeEveryDay = "";
constexpr std::string_view kAfterEveryDay = "\xff\xff";

// One entry of a history as the merge reads it: the cell as it stands (a
// byte lost to damage still below 32), where it lies, and the days it can be
// of: its own, or, when its day code lost a byte, those between the entries
// around it whose day codes are whole (a history stands in date order).
struct HeldEntry {
    HistoryEntryPlace place;
    std::string fromDay, toDay;
    bool matched = false;
};

void SetDays(std::vector<HeldEntry>& entries) {
    // Newest first: the entries before one are of its day or later.
    std::string_view newer = kAfterEveryDay;
    for (HeldEntry& entry : entries) {
        newer = WholeDayCode(entry.place.entry).value_or(newer);
        entry.toDay = newer;
    }
    std::string_view older = kBeforeEveryDay;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        older = WholeDayCode(it->place.entry).value_or(older);
        it->fromDay = older;
    }
}

// The entries of a history (student record and extension chain) as the date
// order collects them: up to a cell that begins with "/" in each record, a
// cell whose bytes damage took passed over. False when the chain is damaged:
// part of the history could not be read.
bool CollectEntries(const StudentRecord& record, const RecordFile& extensions,
                    std::vector<HeldEntry>& entries) {
    HistoryWalk walk(record, extensions, {.stop = HistoryStop::AtFill});
    while (walk.Next()) {
        if (!HoldsEntry(walk.Cell()))
            continue;
        HeldEntry& entry = entries.emplace_back();
        entry.place = {walk.Record(), walk.Index(), std::string(walk.Cell())};
    }
    SetDays(entries);
    return !walk.ChainDamaged();
}

// Whether two entries, one of which lost bytes, are copies of one entry:
// the same wherever neither lost a byte, and of a day both can be of.
bool CopiesOfOneEntry(const HeldEntry& a, const HeldEntry& b) {
    return SameEntry(a.place.entry, b.place.entry) && a.fromDay <= b.toDay && b.fromDay <= a.toDay;
}

}  // namespace

MergeResult MergeMissingEntries(const StudentTarget& kept, NetworkTimers& timers,
                                const StudentRecord& other) {
    MergeResult result;
    std::vector<HeldEntry> keptEntries, otherEntries;
    if (!CollectEntries(kept.student, kept.extensions, keptEntries) ||
        !CollectEntries(other, kept.extensions, otherEntries))
        return result;

    // An entry both hold counts once: each of the other's entries is matched
    // with one the kept record holds as it stands, else with one the same
    // but where a copy lost a byte (whichever copy it is). What is left of
    // the other's is missing.
    std::map<std::string_view, std::vector<std::size_t>> unmatched;
    for (std::size_t i = keptEntries.size(); i-- > 0;)
        unmatched[keptEntries[i].place.entry].push_back(i);
    std::vector<HeldEntry*> left;
    for (HeldEntry& entry : otherEntries) {
        auto it = unmatched.find(entry.place.entry);
        if (it == unmatched.end() || it->second.empty()) {
            left.push_back(&entry);
            continue;
        }
        keptEntries[it->second.back()].matched = true;
        it->second.pop_back();
    }
    // A kept entry that lost a byte its copy still holds takes the byte back.
    std::vector<HistoryEntryPlace> mended;
    std::vector<std::string> missing;
    for (const HeldEntry* entry : left) {
        HeldEntry* copy = nullptr;
        for (HeldEntry& candidate : keptEntries) {
            if (!candidate.matched && CopiesOfOneEntry(candidate, *entry)) {
                copy = &candidate;
                break;
            }
        }
        if (copy == nullptr) {
            missing.push_back(entry->place.entry);
            continue;
        }
        copy->matched = true;
        if (const std::string joined = JoinedEntry(copy->place.entry, entry->place.entry);
            joined != copy->place.entry)
            mended.push_back({copy->place.record, copy->place.index, joined});
    }
    result.merged = true;
    if (missing.empty() && mended.empty())
        return result;

    // The entries go into a copy, which replaces the caller's record only
    // when all of them are in.
    StudentRecord merged = kept.student;
    const StudentTarget work{merged, kept.recordNumber, kept.students, kept.extensions};
    // Mended where they lie, before entries put in front move the cells.
    for (auto it = mended.begin(); it != mended.end() && result.merged; ++it)
        result.merged = WriteEntryAt(work, *it, it->entry) == kFileOk;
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
