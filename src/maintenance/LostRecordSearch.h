#pragma once
// Looking for a vanished student's number in the daily backups of the
// student file, and bringing the record back.
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/RollBack.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

struct FoundBackupRecord {
    BackupEntry backup;
    long recordNumber = 0;  // in the backup's student file
    StudentRecord record;
    // The backup's caption, " [", the record number with its leading blank, " ]".
    std::string Caption() const;
};

// The first student of each backup (newest backup first) whose number,
// trimmed at both ends, equals `number` trimmed, compared as text. A backup
// whose student file is missing is passed over.
std::vector<FoundBackupRecord> SearchDailyBackups(const Workspace& ws,
                                                  const std::vector<BackupEntry>& backups,
                                                  std::string_view number);

enum class RestoreOutcome { Restored, AlreadyPresent, Failed };

struct RestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Failed;
    long recordNumber = 0;  // the restored student's, or the one already holding the number
    int error = 0;
    bool linksDropped = false;  // its older history, in the backup's extension file, stayed there
};

// What the user is told when a restored record came without its older history.
inline constexpr std::string_view kLinksDroppedText =
    "The student's record was restored with the events it holds itself. Its older events were kept in the "
    "extension file of that backup, which is not the one in use, so they were left out.";

// Appends the record, marked "C", behind the last student unless a student
// with its number (a student without a number: with its name) is in the
// student file already; the next order check puts
// it in its place. Its links into the extension file of the backup it came
// from are dropped: in the extension file in use the same numbers hold other
// students' histories. The student file must be open.
RestoreResult RestoreLostRecord(Workspace& ws, StudentRecord record);

}  // namespace varsen
