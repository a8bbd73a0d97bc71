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

// Told once, at the start whose backup was not made; the trace keeps the details.
void TellDailyBackup(Workspace& ws, const DailyBackupResult& result) {
    if (std::optional<std::string> problem = DailyBackupProblemText(result))
        Tell(ws.platform, *problem, kBackupTitle, MsgIcon::Exclamation);
}

void TellSpare(Workspace& ws, const RecoveryFilesResult& result) {
    if (result.putOff)
        Tell(ws.platform,
             "The spare copy of the student file (safeNet.bkp) was not renewed: " + result.putOffBecause +
                 ". The earlier one was kept; it is renewed at the next start.",
             kBackupTitle, MsgIcon::Exclamation);
    else if (!result.keptBecause.empty())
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

}  // namespace

// A copy put off waits, untold, for the opening that follows to mend the file.
void MaintenanceBackups::DailyBackUp(Workspace& ws) {
    const DailyBackupResult result = varsen::DailyBackUp(ws);
    dailyBackupPutOff_ = result.outcome == DailyBackupOutcome::PutOff;
    if (!dailyBackupPutOff_)
        TellDailyBackup(ws, result);
}

void MaintenanceBackups::PrepareRecoveryFiles(Workspace& ws) {
    const RecoveryFilesResult result = varsen::PrepareRecoveryFiles(ws);
    sparePutOff_ = result.putOff;
    if (!sparePutOff_)
        TellSpare(ws, result);
}

void MaintenanceBackups::BackUpTime(Workspace& ws) {
    RemindOfBackup(ws);
}

void MaintenanceBackups::TakePutOffCopies(Workspace& ws) {
    if (!dailyBackupPutOff_ && !sparePutOff_)
        return;
    // Each is tried once more: one put off again, by damage the opening
    // could not mend, is told with why.
    if (dailyBackupPutOff_)
        TellDailyBackup(ws, varsen::DailyBackUp(ws));
    if (sparePutOff_)
        TellSpare(ws, varsen::PrepareRecoveryFiles(ws));
    dailyBackupPutOff_ = sparePutOff_ = false;
    // The copies closed the record files; the opening that mended them has
    // checked them already, so they are opened again as they stand.
    ws.store.students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength);
    ws.store.extensions.Open(ws.WorkFile(kExtensionFile), kExtensionRecordLength);
}

}  // namespace varsen
