#pragma once
// One history entry by its place along the current student's history and
// extension chain: the record and cell that hold it, and the two ways a
// writer changes it there, overwriting the cell or taking it out so that the
// cells behind it close up. The record the entry lies in is written at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/RecordFile.h"
#include "store/records/StoreState.h"
#include "store/records/StudentRecord.h"
#include "store/records/StudentTarget.h"

namespace varsen {

struct HistoryEntryPlace {
    long record = 0;        // 0 = the student record, else the extension record
    std::size_t index = 0;  // the cell within that record, from 0
    std::string entry;      // its 8 characters
};

// The first cell along the student's history and the extension records its
// links lead to that holds exactly `entry`, compared cell by cell (never as
// text that could run across two cells). Every cell of each record is
// looked at, empty ones and those behind them too; link cells are followed,
// never matched. nullopt when no cell holds it.
std::optional<HistoryEntryPlace> FindEntryCell(const StudentRecord& student, const RecordFile& extensions,
                                               std::string_view entry);

// Writes `entry` into the cell where `place` lies: into CurrentStudent,
// which is then written at CurrentRecordNumber (unless that is 0), or into
// the extension record, which is written and becomes CurrentExtension.
// Returns 0 or the file error.
int WriteEntryAt(StoreState& store, const HistoryEntryPlace& place, std::string_view entry);
// The same into the target's record, which is written at the target's
// record number unless that is 0, or into the extension record, written at
// once. The store's current extension is left as it is.
int WriteEntryAt(const StudentTarget& target, const HistoryEntryPlace& place, std::string_view entry);

// Takes the entry at `place` out of its record: the cells behind it move up
// one place and the last cell becomes empty; an extension record keeps its
// separator, name and line end where they are. Written as WriteEntryAt
// writes. Returns 0 or the file error.
int RemoveEntryAt(StoreState& store, const HistoryEntryPlace& place);

}  // namespace varsen
