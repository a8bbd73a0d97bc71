#include "maintenance/Backups.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupReminder.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RecoveryFiles.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr const char* kBackupTitle = "Daily Backup";

}  // namespace

void MaintenanceBackups::DailyBackUp(Workspace& ws) {
    const DailyBackupResult result = varsen::DailyBackUp(ws);
    dailyBackupPutOff_ = result.outcome == DailyBackupOutcome::PutOff;
    // Told once, at the start whose backup failed; the trace keeps the details.
    if (std::optional<std::string> problem = DailyBackupProblemText(result))
        Tell(ws.platform, *problem, kBackupTitle, MsgIcon::Exclamation);
}

void MaintenanceBackups::PrepareRecoveryFiles(Workspace& ws) {
    const RecoveryFilesResult result = varsen::PrepareRecoveryFiles(ws);
    sparePutOff_ = result.putOff;
    if (!result.keptBecause.empty())
        Tell(ws.platform,
             "The spare copy of the student file (safeNet.bkp) was not renewed: " + result.keptBecause + "." +
                 (ws.WorkFileExists(kSafeNetFile) ? " It was kept as it was." : ""),
             kBackupTitle, MsgIcon::Exclamation);
    else if (result.error != kFileOk)
        Tell(ws.platform,
             "The spare copy of the student file (safeNet.bkp) could not be renewed (" +
                 FileErrorText(result.error) + "). The earlier one was kept.",
             kBackupTitle, MsgIcon::Exclamation);
}

void MaintenanceBackups::BackUpTime(Workspace& ws) {
    RemindOfBackup(ws);
}

void MaintenanceBackups::TakePutOffCopies(Workspace& ws) {
    if (!dailyBackupPutOff_ && !sparePutOff_)
        return;
    // Each is tried once more: a file still damaged puts it off again, quietly.
    if (dailyBackupPutOff_)
        DailyBackUp(ws);
    if (sparePutOff_)
        PrepareRecoveryFiles(ws);
    dailyBackupPutOff_ = sparePutOff_ = false;
    // The copies closed the record files; the opening that mended them has
    // checked them already, so they are opened again as they stand.
    ws.store.students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength);
    ws.store.extensions.Open(ws.WorkFile(kExtensionFile), kExtensionRecordLength);
}

}  // namespace varsen
