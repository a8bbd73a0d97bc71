#include "store/records/HistoryMerge.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "store/records/History.h"
#include "store/records/HistoryCells.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentRecord.h"
#include "store/records/SynchDates.h"

namespace varsen {

namespace {

// Day codes below and above every day a cell can hold.
constexpr std::string_view kBeforeEveryDay = "";
constexpr std::string_view kAfterEveryDay = "\xff\xff";

// One entry of a history as the merge reads it: the cell as it stands (a
// byte lost to damage below 32, or a blank once the cell was written again),
// where it lies, and the days it can be of: its own, or, when its day code
// lost a byte, those between the entries around it whose day codes are whole
// (a history stands in date order).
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

bool HoldsLostByte(std::string_view cell) {
    return std::any_of(cell.begin(), cell.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

// How sure a match of two copies is: first the places where both hold a
// byte that cannot have been lost (a blank may be one written for a lost
// byte), then those where either does, so that of two matches as sure the
// one that makes the entry whole goes first.
int Sureness(std::string_view a, std::string_view b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const bool inA = static_cast<unsigned char>(a[i]) > ' ', inB = static_cast<unsigned char>(b[i]) > ' ';
        both += inA && inB ? 1 : 0;
        either += inA || inB ? 1 : 0;
    }
    return both * static_cast<int>(kHistoryCellLength + 1) + either;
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
    // but where a copy lost a byte (whichever copy it is). Two cells that
    // lost the same byte may have been two entries: they are matched only
    // as copies, after the whole ones. What is left of the other's is missing.
    std::map<std::string_view, std::vector<std::size_t>> unmatched;
    for (std::size_t i = keptEntries.size(); i-- > 0;) {
        if (!HoldsLostByte(keptEntries[i].place.entry))
            unmatched[keptEntries[i].place.entry].push_back(i);
    }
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
    // The copies where one lost bytes, the surest first, so that a copy is
    // never taken for a weaker match while a stronger one waits. A kept entry
    // that lost a byte its copy still holds takes the byte back.
    struct Copies {
        int sureness;
        HeldEntry* other;
        HeldEntry* kept;
    };
    std::vector<Copies> copies;
    for (HeldEntry* entry : left) {
        for (HeldEntry& candidate : keptEntries) {
            if (!candidate.matched && CopiesOfOneEntry(candidate, *entry))
                copies.push_back({Sureness(candidate.place.entry, entry->place.entry), entry, &candidate});
        }
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copies& a, const Copies& b) { return a.sureness > b.sureness; });
    std::vector<HistoryEntryPlace> mended;
    for (const Copies& copy : copies) {
        if (copy.other->matched || copy.kept->matched)
            continue;
        copy.other->matched = copy.kept->matched = true;
        if (const std::string joined = JoinedEntry(copy.kept->place.entry, copy.other->place.entry);
            joined != copy.kept->place.entry)
            mended.push_back({copy.kept->place.record, copy.kept->place.index, joined});
    }
    std::vector<std::string> missing;
    for (const HeldEntry* entry : left) {
        if (!entry->matched)
            missing.push_back(entry->place.entry);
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
