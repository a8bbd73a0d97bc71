#include "maintenance/Backups.h"

#include "maintenance/BackupReminder.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/RecoveryFiles.h"

namespace varsen {

void MaintenanceBackups::DailyBackUp(Workspace& ws) {
    varsen::DailyBackUp(ws);
}

void MaintenanceBackups::PrepareRecoveryFiles(Workspace& ws) {
    varsen::PrepareRecoveryFiles(ws);
}

void MaintenanceBackups::BackUpTime(Workspace& ws) {
    RemindOfBackup(ws);
}

}  // namespace varsen
