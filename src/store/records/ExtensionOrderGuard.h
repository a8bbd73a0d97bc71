#pragma once
// The guard against a stale extension record: the history runs newest
// first, so an extension record whose first entry is later than the last
// entry walked before its link cannot belong where the link puts it. A
// reader that guards passes over that record's entries and follows its own
// link on (a record without one ends the history there).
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
            passing_ = !walk.IsLink() && !last_.empty() && DateLetters(walk.Cell()) > last_;
        }
        return walk.IsLink() || passing_;
    }
    // The entry the reader has walked last; the next record is held to it.
    void Note(std::string_view cell) { last_ = std::string(DateLetters(cell)); }

private:
    static std::string_view DateLetters(std::string_view cell) {
        return cell.size() >= kHistoryCellLength ? cell.substr(kHistoryCellLength - 2, 2)
                                                 : std::string_view{};
    }

    long record_ = HistoryWalk::kStudentRecord;
    bool passing_ = false;
    std::string last_;  // the day code of the last entry noted; empty before any
};

}  // namespace varsen
