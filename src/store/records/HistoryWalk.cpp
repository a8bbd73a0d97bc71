/*
 * Carries the less frequent steps of a history walk: starting it, following links, checking them
 * and ending it. Next() steps through the cells itself and calls in here at the start, at a link
 * and at the end of a record. A link's target is checked before its record is entered and marked
 * as visited, which is what makes a looping chain end.
 */
#include "store/records/HistoryWalk.h"

#include <algorithm>

namespace varsen {

namespace {
constexpr std::size_t kHistoryOffset = StudentRecord::kHistoryPos - 1;
// The extension-linking repair may leave a link in the slot after the 14
// cells, where a spilled record holds the "/" that starts the owner's name.
constexpr std::size_t kRepairLinkSlot = kExtensionCells;
// The walk reads cells through bare pointers, so these bounds must hold at compile time.
static_assert(kHistoryOffset + kHistoryLength <= StudentRecord::Length());
static_assert((kRepairLinkSlot + 1) * kHistoryCellLength <= kExtensionRecordLength);
}  // namespace

HistoryWalk::HistoryWalk(const StudentRecord& student, const RecordFile& extensions,
                         HistoryWalkOptions options)
    : student_(student), extensions_(extensions), options_(options) {}

void HistoryWalk::StartOrEnterPending() {
    if (!started_) {
        started_ = true;
        cells_ = student_.Bytes().data() + kHistoryOffset;
        cellCount_ = kHistoryCells;
        record_ = kStudentRecord;
        index_ = 0;
        return;
    }
    // Entering waits until this call so that Record() and Index() still described the link while
    // the caller held it. Clearing the pending link lets the next call step on by index again.
    EnterExtension(pendingLink_);
    pendingLink_ = 0;
}

const char* HistoryWalk::RepairSlotLink() const {
    // Index 14 is reached only after the 14 ordinary cells of an extension record.
    if (record_ == kStudentRecord || index_ != kRepairLinkSlot)
        return nullptr;
    const char* slot = cells_ + kRepairLinkSlot * kHistoryCellLength;
    return IsLinkCell(std::string_view(slot, kHistoryCellLength)) ? slot : nullptr;
}

HistoryWalk::LinkStep HistoryWalk::OnLink(std::string_view cell) {
    // Set before the check, so that a damaged link can still be read through Cell().
    cell_ = cell;
    if (options_.followLinks) {
        const long target = ExtensionLinkTarget(cell);
        if (!CheckLink(target))
            return LinkStep::Ended;
        if (options_.yieldLinks) {
            pendingLink_ = target;
            return LinkStep::Yield;
        }
        EnterExtension(target);
        return LinkStep::GoOn;
    }
    if (options_.yieldLinks)
        return LinkStep::Yield;
    ++index_;
    return LinkStep::GoOn;
}

// Returns false so that Next() and CheckLink() can pass it straight on.
bool HistoryWalk::Finish(HistoryWalkEnd end, long badRecord) {
    end_ = end;
    badRecord_ = badRecord;
    return false;
}

bool HistoryWalk::CheckLink(long target) {
    // Record 1 is the counter, and "EXTE" without four digits names no record.
    if (target < 2)
        return Finish(HistoryWalkEnd::LinkTooLow, target);
    // Counted once; later links are measured against the same number.
    if (extensionCount_ < 0)
        extensionCount_ = extensions_.Count();
    if (target > extensionCount_)
        return Finish(HistoryWalkEnd::LinkPastEnd, target);
    // With links 5, 9, 5 the second 5 ends the walk as a loop.
    if (Visited(target))
        return Finish(HistoryWalkEnd::LinkLoop, target);
    return true;
}

void HistoryWalk::EnterExtension(long target) {
    MarkVisited(target);
    const std::string_view record = extensions_.View(target);
    // A short record is never read in place: it is copied and filled up with NULs, since Next()
    // would read past its end.
    if (options_.readInPlace && record.size() >= kExtensionRecordLength) {
        cells_ = record.data();
    } else {
        const std::size_t copied = std::min(record.size(), extension_.size());
        std::copy_n(record.data(), copied, extension_.begin());
        std::fill(extension_.begin() + static_cast<std::ptrdiff_t>(copied), extension_.end(), '\0');
        cells_ = extension_.data();
    }
    cellCount_ = kExtensionCells;
    record_ = target;
    index_ = 0;
}

bool HistoryWalk::Visited(long record) const {
    const long* nearEnd = visitedNear_.data() + visitedNearCount_;
    if (std::find(visitedNear_.data(), nearEnd, record) != nearEnd)
        return true;
    return std::binary_search(visitedFar_.begin(), visitedFar_.end(), record);
}

void HistoryWalk::MarkVisited(long record) {
    if (visitedNearCount_ < visitedNear_.size()) {
        visitedNear_[visitedNearCount_++] = record;
        return;
    }
    // The 17th record is the first to land here. Inserting in order keeps the list sorted, as the
    // binary search in Visited() requires.
    visitedFar_.insert(std::upper_bound(visitedFar_.begin(), visitedFar_.end(), record), record);
}

}  // namespace varsen
