#pragma once
// The guard against a stale extension record: the history runs newest
// first, so an extension record whose first entry is later than the last
// entry walked before its link cannot belong where the link puts it. A
// reader that guards passes over that record's entries and follows its own
// link on (a record without one ends the history there).
#include <algorithm>
#include <string>
#include <string_view>

#include "store/records/HistoryWalk.h"

namespace varsen {

class ExtensionOrderGuard {
public:
    // For every cell of a walk that yields its link cells: true when the
    // cell is not an entry to read (a link, or a cell of a record passed over).
    bool PassOver(const HistoryWalk& walk) {
        if (walk.Record() != record_) {
            record_ = walk.Record();
            passing_ = !walk.IsLink() && lastLength_ != 0 && DateLetters(walk.Cell()) > Last();
        }
        return walk.IsLink() || passing_;
    }
    // The entry the reader has walked last; the next record is held to it.
    // Kept in place, since a scan notes nearly every cell it reads.
    void Note(std::string_view cell) {
        const std::string_view letters = DateLetters(cell);
        lastLength_ = letters.size();
        std::copy_n(letters.data(), lastLength_, last_);
    }

private:
    static std::string_view DateLetters(std::string_view cell) {
        return cell.size() >= kHistoryCellLength ? cell.substr(kHistoryCellLength - 2, 2)
                                                 : std::string_view{};
    }

    long record_ = HistoryWalk::kStudentRecord;
    bool passing_ = false;
    std::string_view Last() const { return std::string_view(last_, lastLength_); }

    // The day code of the last entry noted; empty before any.
    char last_[2] = {};
    std::size_t lastLength_ = 0;
};

}  // namespace varsen
