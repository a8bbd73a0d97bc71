#include "store/records/HistoryWalk.h"

#include <algorithm>

namespace varsen {

namespace {
constexpr std::size_t kHistoryOffset = StudentRecord::kHistoryPos - 1;
// The extension-linking repair may leave a link in the slot after the 14
// cells, where a spilled record holds the "/" that starts the owner's name.
constexpr std::size_t kRepairLinkSlot = kExtensionCells;
}  // namespace

HistoryWalk::HistoryWalk(const StudentRecord& student, const RecordFile& extensions,
                         HistoryWalkOptions options)
    : student_(student), extensions_(extensions), options_(options) {}

bool HistoryWalk::Next() {
    if (end_ != HistoryWalkEnd::Walking)
        return false;
    if (!started_) {
        started_ = true;
        cells_ = std::string_view(student_.Bytes()).substr(kHistoryOffset, kHistoryLength);
        cellCount_ = kHistoryCells;
        record_ = kStudentRecord;
        index_ = 0;
    } else if (pendingLink_ != 0) {
        EnterExtension(pendingLink_);
        pendingLink_ = 0;
    } else {
        ++index_;
    }

    for (;;) {
        std::string_view cell;
        if (index_ < cellCount_) {
            cell = cells_.substr(index_ * kHistoryCellLength, kHistoryCellLength);
        } else if (record_ != kStudentRecord && index_ == kRepairLinkSlot &&
                   IsLinkCell(cells_.substr(kRepairLinkSlot * kHistoryCellLength, kHistoryCellLength))) {
            cell = cells_.substr(kRepairLinkSlot * kHistoryCellLength, kHistoryCellLength);
        } else {
            return Finish(HistoryWalkEnd::Complete);
        }

        if (IsLinkCell(cell)) {
            cell_ = cell;
            if (options_.followLinks) {
                long target = ExtensionLinkTarget(cell);
                if (!CheckLink(target))
                    return false;
                if (options_.yieldLinks) {
                    pendingLink_ = target;
                    return true;
                }
                EnterExtension(target);
                continue;
            }
            if (options_.yieldLinks)
                return true;
            ++index_;
            continue;
        }
        if ((options_.stop == HistoryStop::AtEmpty && IsEmptyCell(cell)) ||
            (options_.stop == HistoryStop::AtFill && !cell.empty() && cell[0] == '/'))
            return Finish(HistoryWalkEnd::Complete);
        if (options_.linksOnly) {
            ++index_;
            continue;
        }
        cell_ = cell;
        return true;
    }
}

bool HistoryWalk::Finish(HistoryWalkEnd end, long badRecord) {
    end_ = end;
    badRecord_ = badRecord;
    return false;
}

bool HistoryWalk::CheckLink(long target) {
    // Record 1 is the counter, and "EXTE" without four digits names no record.
    if (target < 2)
        return Finish(HistoryWalkEnd::LinkTooLow, target);
    if (extensionCount_ < 0)
        extensionCount_ = extensions_.Count();
    if (target > extensionCount_)
        return Finish(HistoryWalkEnd::LinkPastEnd, target);
    if (Visited(target))
        return Finish(HistoryWalkEnd::LinkLoop, target);
    return true;
}

void HistoryWalk::EnterExtension(long target) {
    MarkVisited(target);
    const std::string_view record = extensions_.View(target);
    const std::size_t copied = std::min(record.size(), extension_.size());
    std::copy_n(record.data(), copied, extension_.begin());
    std::fill(extension_.begin() + static_cast<std::ptrdiff_t>(copied), extension_.end(), '\0');
    cells_ = std::string_view(extension_.data(), extension_.size());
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
    visitedFar_.insert(std::upper_bound(visitedFar_.begin(), visitedFar_.end(), record), record);
}

}  // namespace varsen
