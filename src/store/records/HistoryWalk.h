#pragma once
// The one walk over a student's history: the 22 cells of the student record,
// newest first, then the extension records its link cells lead to. Every
// reader and writer of a whole history goes through it, so that a damaged
// chain (a loop, a link to the counter record or past the end of the file)
// ends every one of them the same way instead of hanging or reading garbage.
#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// Which cells end a walk before the end of the chain.
enum class HistoryStop {
    // A cell that begins with "/" (the empty fill) or with a byte of code 32
    // or less (a blank, a NUL), as most readers of entries do.
    AtEmpty,
    // Only a cell that begins with "/": a cell that begins with a blank or a
    // lower byte is yielded, for the reader to pass over.
    AtFill,
    // None: every cell is yielded, to the end of each record.
    Never,
};

struct HistoryWalkOptions {
    HistoryStop stop = HistoryStop::AtEmpty;
    // Go on in the extension record a link cell names. When false the walk
    // stays in the student record and passes over the link.
    bool followLinks = true;
    // Yield link cells too (before moving on to the record they name).
    bool yieldLinks = false;
    // Pass over the entries without yielding them, so that, with yieldLinks,
    // a check of the chain itself sees the link cells only.
    bool linksOnly = false;
    // Read the extension records in the file's image rather than copies of
    // them: only for a reader that writes to the extension file neither
    // during the walk nor while it holds a cell.
    bool readInPlace = false;
};

enum class HistoryWalkEnd {
    Walking,      // Next() has not yet returned false
    Complete,     // an empty cell or the last cell of the chain was reached
    LinkLoop,     // a link names a record the walk has already read
    LinkTooLow,   // a link names record 0 or 1 (the counter), or is not four digits
    LinkPastEnd,  // a link names a record past the end of the extension file
};

class HistoryWalk {
public:
    // Where a cell lies: record 0 is the student record, any other number an
    // extension record; index counts cells from 0 within that record.
    static constexpr long kStudentRecord = 0;

    // The walk keeps references: the student record and the file must outlive it.
    HistoryWalk(const StudentRecord& student, const RecordFile& extensions, HistoryWalkOptions options = {});
    HistoryWalk(StudentRecord&&, const RecordFile&, HistoryWalkOptions = {}) = delete;

    // Moves to the next cell. False when the walk has ended; End() says why.
    // After a damaged link, Record(), Index() and Cell() show that link.
    // Defined here, and always inlined, so that a scan's loop over the cells
    // compiles as one.
    [[gnu::always_inline]] bool Next() {
        if (end_ != HistoryWalkEnd::Walking)
            return false;
        if (started_ && pendingLink_ == 0) [[likely]]
            ++index_;
        else
            StartOrEnterPending();
        for (;;) {
            const char* at;
            if (index_ < cellCount_) [[likely]]
                at = cells_ + index_ * kHistoryCellLength;
            else if ((at = RepairSlotLink()) == nullptr)
                return Finish(HistoryWalkEnd::Complete);
            const std::string_view cell(at, kHistoryCellLength);
            if (IsLinkCell(cell)) [[unlikely]] {
                const LinkStep step = OnLink(cell);
                if (step == LinkStep::GoOn)
                    continue;
                return step == LinkStep::Yield;
            }
            const unsigned char first = static_cast<unsigned char>(at[0]);
            if (options_.stop != HistoryStop::Never &&
                (first == '/' || (options_.stop == HistoryStop::AtEmpty && first <= 32)))
                return Finish(HistoryWalkEnd::Complete);
            if (options_.linksOnly) {
                ++index_;
                continue;
            }
            cell_ = cell;
            return true;
        }
    }

    // The current cell's 8 bytes; valid until the next call of Next().
    std::string_view Cell() const { return cell_; }
    long Record() const { return record_; }
    std::size_t Index() const { return index_; }
    bool IsLink() const { return IsLinkCell(cell_); }

    HistoryWalkEnd End() const { return end_; }
    bool ChainDamaged() const { return end_ != HistoryWalkEnd::Walking && end_ != HistoryWalkEnd::Complete; }
    // The record number a damaged link names (0 when the chain is sound).
    long BadRecord() const { return badRecord_; }

    // Calls visit(walk) for every cell; a visit returning false stops the walk
    // early (End() then stays Walking). Returns End().
    template <class Visit>
    HistoryWalkEnd ForEach(Visit&& visit) {
        while (Next()) {
            if constexpr (std::is_void_v<std::invoke_result_t<Visit&, const HistoryWalk&>>) {
                visit(static_cast<const HistoryWalk&>(*this));
            } else if (!visit(static_cast<const HistoryWalk&>(*this))) {
                break;
            }
        }
        return end_;
    }

    static bool IsLinkCell(std::string_view cell) { return HasExtensionLinkMark(cell); }
    static bool IsEmptyCell(std::string_view cell) {
        return cell.empty() || cell[0] == '/' || static_cast<unsigned char>(cell[0]) <= 32;
    }

private:
    enum class LinkStep { Yield, GoOn, Ended };
    // The first call's set-up, or the move into the record a yielded link names.
    void StartOrEnterPending();
    // The link the extension-linking repair may leave in the slot after an
    // extension record's cells, or nullptr when there is none.
    const char* RepairSlotLink() const;
    // What the walk does at a link cell.
    LinkStep OnLink(std::string_view cell);
    bool Finish(HistoryWalkEnd end, long badRecord = 0);
    // Checks a link's target; false (and the walk ended) when it is damaged.
    bool CheckLink(long target);
    void EnterExtension(long target);
    bool Visited(long record) const;
    void MarkVisited(long record);

    const StudentRecord& student_;
    const RecordFile& extensions_;
    HistoryWalkOptions options_;

    const char* cells_ = nullptr;  // the cells of the record being walked
    std::size_t cellCount_ = 0;    // how many of them count as ordinary cells
    long record_ = kStudentRecord;
    std::size_t index_ = 0;
    bool started_ = false;
    std::string_view cell_;
    long pendingLink_ = 0;  // a yielded link whose record is entered next

    HistoryWalkEnd end_ = HistoryWalkEnd::Walking;
    long badRecord_ = 0;
    long extensionCount_ = -1;  // read from the file at the first link

    // The extension record being walked, copied out of the file's image so
    // that a write to the file during the walk cannot pull it away. Left
    // unset until a link is followed: every walk makes one, most never need it.
    std::array<char, kExtensionRecordLength> extension_;
    // Records already read: a chain is a handful of records, so a small list
    // serves, with a spill-over for a long damaged one. Only the first
    // visitedNearCount_ are read.
    std::array<long, 16> visitedNear_;
    std::size_t visitedNearCount_ = 0;
    std::vector<long> visitedFar_;
};

}  // namespace varsen
