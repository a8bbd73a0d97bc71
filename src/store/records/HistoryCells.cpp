/*
 * Finds, overwrites and removes single history cells, writing the record at once. A place from
 * FindEntryCell goes to WriteEntryAt or RemoveEntryAt, where its record number chooses between the
 * student buffer and an extension record. The student is changed in its buffer and then written,
 * while an extension record is read afresh, changed as a local copy and written back.
 */
#include "store/records/HistoryCells.h"

#include "base/FileSystem.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

int WriteStudent(const StudentTarget& target) {
    // Record number 0 means the change stays in the buffer, which counts as success.
    if (target.recordNumber == 0)
        return kFileOk;
    return target.students.Write(target.recordNumber, target.student.Bytes());
}

int WriteCurrentStudent(StoreState& store) {
    return WriteStudent(CurrentStudentTarget(store));
}

int WriteExtension(StoreState& store, long record, const ExtensionRecord& extension) {
    const int error = store.extensions.Write(record, extension.Bytes());
    // On an error CurrentExtension keeps what it held before.
    if (error == kFileOk)
        store.CurrentExtension = extension;
    return error;
}

// SetText positions start at 1, so cell 0 begins at 1 and cell 2 at 17.
void SetExtensionCell(ExtensionRecord& extension, std::size_t index, std::string_view cell) {
    extension.SetText(1 + index * kHistoryCellLength, kHistoryCellLength, cell);
}

// The extension record at `place` with `entry` in its cell.
ExtensionRecord WithEntry(const RecordFile& extensions, const HistoryEntryPlace& place,
                          std::string_view entry) {
    ExtensionRecord extension(extensions.Read(place.record));
    SetExtensionCell(extension, place.index, entry);
    return extension;
}

}  // namespace

std::optional<HistoryEntryPlace> FindEntryCell(const StudentRecord& student, const RecordFile& extensions,
                                               std::string_view entry) {
    HistoryWalk walk(student, extensions, {.stop = HistoryStop::Never});
    while (walk.Next()) {
        // The cell is copied into the result because its view ends with the walk.
        if (walk.Cell() == entry)
            return HistoryEntryPlace{walk.Record(), walk.Index(), std::string(walk.Cell())};
    }
    return std::nullopt;
}

int WriteEntryAt(StoreState& store, const HistoryEntryPlace& place, std::string_view entry) {
    // Only the student case can share the target overload, which leaves CurrentExtension alone.
    if (place.record == HistoryWalk::kStudentRecord)
        return WriteEntryAt(CurrentStudentTarget(store), place, entry);
    return WriteExtension(store, place.record, WithEntry(store.extensions, place, entry));
}

int WriteEntryAt(const StudentTarget& target, const HistoryEntryPlace& place, std::string_view entry) {
    if (place.record == HistoryWalk::kStudentRecord) {
        target.student.SetCell(place.index, entry);
        return WriteStudent(target);
    }
    return target.extensions.Write(place.record, WithEntry(target.extensions, place, entry).Bytes());
}

int RemoveEntryAt(StoreState& store, const HistoryEntryPlace& place) {
    if (place.record == HistoryWalk::kStudentRecord) {
        StudentRecord& student = store.CurrentStudent;
        // Ascending order reads each cell before it is overwritten. For index 20 of 22, cell 21
        // moves to 20 and is then emptied; for index 21 only the emptying is left.
        for (std::size_t i = place.index; i + 1 < kHistoryCells; ++i)
            student.SetCell(i, student.Cell(i + 1));
        student.SetCell(kHistoryCells - 1, kEmptyHistoryCell);
        return WriteCurrentStudent(store);
    }
    ExtensionRecord extension(store.extensions.Read(place.record));
    for (std::size_t i = place.index; i + 1 < kExtensionCells; ++i)
        SetExtensionCell(extension, i, extension.Cell(i + 1));
    SetExtensionCell(extension, kExtensionCells - 1, kEmptyHistoryCell);
    return WriteExtension(store, place.record, extension);
}

}  // namespace varsen
