/*
 * Finds a student in the daily copies of the student file and appends the record chosen from them
 * to the file in use. The search reads each copy whole into memory and returns records by value,
 * so the restore needs no backup file open. The restore first looks for the student, then changes
 * the record, then appends it.
 */
#include "maintenance/LostRecordSearch.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RecordMerge.h"
#include "store/Workspace.h"
#include "store/opening/RecordLookup.h"
#include "store/records/StudentAppend.h"

namespace varsen {

namespace {

constexpr std::string_view kRestoredMark = "C";

}  // namespace

std::string FoundBackupRecord::Caption() const {
    return backup.Caption() + " [" + NumberText(recordNumber) + " ]";
}

// Newest first holds only if `backups` is ordered oldest first, for the list is walked from its
// end.
std::vector<FoundBackupRecord> SearchDailyBackups(const Workspace& ws,
                                                  const std::vector<BackupEntry>& backups,
                                                  std::string_view number) {
    const std::string searched = TrimBlanks(number);
    std::vector<FoundBackupRecord> found;
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        const std::string name = SlotFile(it->slot, kDailyStudentBackupSuffix);
        if (!ws.WorkFileExists(name))
            continue;
        const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(name));
        if (!bytes)
            continue;
        // The division drops a cut-off record at the end: a file of two and a half records gives
        // 2.
        const long count = static_cast<long>(bytes->size() / kStudentRecordLength);
        // Only the students before the end marker: behind it lies only what
        // the file held before it was shortened.
        for (long n = 1; n <= count; ++n) {
            StudentRecord record(
                bytes->substr(static_cast<std::size_t>(n - 1) * kStudentRecordLength, kStudentRecordLength));
            if (record.IsEndMarker())
                break;
            // A blank `number` is not refused: it equals a blank stored number. The break below
            // keeps one hit for each backup.
            if (IsStudentName(record.StudentName()) && TrimBlanks(record.StudentNumber()) == searched) {
                found.push_back({*it, n, std::move(record)});
                break;
            }
        }
    }
    return found;
}

RestoreResult RestoreLostRecord(Workspace& ws, StudentRecord record) {
    RestoreResult result;
    // A student without a number is known by the name alone.
    const std::string number = TrimBlanks(record.StudentNumber());
    const long present =
        number.empty() ? FindRecordByName(ws, record.StudentName()) : FindRecordByNumber(ws, number);
    if (present != 0) {
        result.outcome = RestoreOutcome::AlreadyPresent;
        result.recordNumber = present;
        return result;
    }
    record.SetEditMark(kRestoredMark);
    // The mark is set before this copy is made, so a difference between the two comes from the
    // links alone.
    const StudentRecord unlinked = WithoutLinkCells(record);
    result.linksDropped = unlinked.Bytes() != record.Bytes();
    record = unlinked;
    // On failure the outcome keeps its default, Failed, and the flag below stays untouched.
    if (result.error = AppendStudentRecord(ws.store, record); result.error != kFileOk)
        return result;
    ws.store.RecordAddedFlag = true;
    result.outcome = RestoreOutcome::Restored;
    // Read after the append: the new record is the last, so the count is its number.
    result.recordNumber = ws.store.RecordCount;
    return result;
}

}  // namespace varsen
