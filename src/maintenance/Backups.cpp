#include "maintenance/Backups.h"

#include "base/FileSystem.h"
#include "maintenance/BackupReminder.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RecoveryFiles.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr const char* kBackupTitle = "Daily Backup";

}  // namespace

void MaintenanceBackups::DailyBackUp(Workspace& ws) {
    // Told once, at the start whose backup failed; the trace keeps the details.
    if (std::optional<std::string> problem = DailyBackupProblemText(varsen::DailyBackUp(ws)))
        Tell(ws.platform, *problem, kBackupTitle, MsgIcon::Exclamation);
}

void MaintenanceBackups::PrepareRecoveryFiles(Workspace& ws) {
    const RecoveryFilesResult result = varsen::PrepareRecoveryFiles(ws);
    if (!result.keptBecause.empty())
        Tell(ws.platform,
             "The spare copy of the student file (safeNet.bkp) was not renewed: " + result.keptBecause +
                 ". It was kept as it was.",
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

}  // namespace varsen
