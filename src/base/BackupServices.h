#pragma once
// The backup and recovery routines the start-up calls. Until the backup
// subsystem is wired in, they take no backup, prepare no recovery copy and
// remind of nothing.
namespace varsen {

struct Workspace;

class BackupServices {
public:
    virtual ~BackupServices() = default;
    // The weekday copies of the data files, once per day.
    virtual void DailyBackUp(Workspace&) {}
    // Puts a waiting rebuilt student file in place and keeps the recovery
    // copy of the student records.
    virtual void PrepareRecoveryFiles(Workspace&) {}
    // The reminder to back up to removable media.
    virtual void BackUpTime(Workspace&) {}
    // The daily backup and the recovery copy that this launch put off
    // because a record file was damaged, taken once the opening has mended
    // it; the record files are open again afterwards.
    virtual void TakePutOffCopies(Workspace&) {}
};

}  // namespace varsen
