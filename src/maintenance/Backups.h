#pragma once
// The start-up's backup steps as the backup subsystem takes them: the daily
// backup, the recovery copy and the reminder to back up onto removable media.
#include "base/BackupServices.h"

namespace varsen {

class MaintenanceBackups final : public BackupServices {
public:
    void DailyBackUp(Workspace& ws) override;
    void PrepareRecoveryFiles(Workspace& ws) override;
    void BackUpTime(Workspace& ws) override;
    void TakePutOffCopies(Workspace& ws) override;

private:
    // What this launch put off until the record files were mended.
    bool dailyBackupPutOff_ = false;
    bool sparePutOff_ = false;
};

}  // namespace varsen
