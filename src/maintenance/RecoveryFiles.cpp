#include "maintenance/RecoveryFiles.h"

#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NumberText.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupCheck.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/OpenFiles.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

// A student with no events whose restart code says otherwise: the codes no
// longer fit the histories.
bool RestartCodeWithoutEvents(const StudentRecord& record) {
    return record.History().front() == '/' && record.RestartCode() != kNoRestart &&
           IsStudentName(record.StudentName());
}

// Clears the restart code of every record up to and including the first end
// marker (every record when there is none). Returns 0 or a file error. The
// records whose codes do not fit their histories are cleared last: a stop
// part-way leaves one of them, and the next start clears every code again.
int ClearRestartCodes(RecordFile& students) {
    const WriteKindForTesting cleared(WriteKind::RecordState);
    const long count = students.Count();
    std::vector<long> misfits;
    for (long n = 1; n <= count; ++n) {
        StudentRecord record(students.Read(n));
        const bool last = record.IsEndMarker();
        if (RestartCodeWithoutEvents(record)) {
            misfits.push_back(n);
        } else {
            record.SetRestartCode(kNoRestart);
            if (int rc = students.WriteChanged(n, record.Bytes()); rc != kFileOk)
                return rc;
        }
        if (last)
            break;
    }
    for (const long n : misfits) {
        StudentRecord record(students.Read(n));
        record.SetRestartCode(kNoRestart);
        if (int rc = students.WriteChanged(n, record.Bytes()); rc != kFileOk)
            return rc;
    }
    return kFileOk;
}

bool KeepsNoSpare(const std::string& netUserStatus) {
    const NetRole role = NetRoleOf(netUserStatus);
    return role == NetRole::Subscriber || role == NetRole::Contributor || role == NetRole::Editor;
}

}  // namespace

RecoveryFilesResult PrepareRecoveryFiles(Workspace& ws) {
    RecoveryFilesResult result;
    Trace(ws, "<><><><><><><><><><>");
    Trace(ws, "Sub - PrepareRecoveryFiles called");
    // The record files are read and written here by a file of their own.
    CloseAllFiles(ws);
    // A repair's draft is only ever left by a repair that was stopped.
    if (ws.WorkFileExists(kFixedDataDraftFile))
        RemoveFile(ws.WorkFile(kFixedDataDraftFile));
    result.repairApplied = PutRebuiltFileInPlace(ws);
    if (!ws.WorkFileExists(kStudentFile)) {
        ws.store.RecordCount = 0;
        return result;
    }
    RecordFile students;
    if (int rc = students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); rc != kFileOk) {
        result.error = rc;
        return result;
    }
    const long count = students.Count();
    ws.store.RecordCount = count;
    ws.store.CurrentRecordNumber = 0;
    Trace(ws, "Number of records in maindata.dat:" + NumberText(count));
    if (KeepsNoSpare(ws.paths.NetUserStatus)) {
        RemoveFile(ws.WorkFile(kSafeNetFile));
        return result;
    }
    // The spare of a damaged file would hold the damage: it waits until the
    // opening has mended the file.
    if (std::optional<std::string> damage = StudentFileDamage(students)) {
        result.putOff = true;
        result.putOffBecause = "the student file " + *damage;
        Trace(ws, "safeNet.bkp put off until the student file is mended: it " + *damage);
        return result;
    }

    for (long n = 1; n <= count; ++n) {
        if (RestartCodeWithoutEvents(StudentRecord(students.Read(n)))) {
            if (int rc = ClearRestartCodes(students); rc != kFileOk) {
                result.error = rc;
                return result;
            }
            result.restartCodesCleared = true;
            break;
        }
    }
    // Held against the newest copy: without a spare, the newest daily
    // backup may hold the students this file lost.
    if (std::optional<std::string> why =
            CopyWouldLoseStudents(students, NewestStudentFileCopy(ws), ws.paths.WorkingDir)) {
        result.keptBecause = *why;
        Trace(ws, "safeNet.bkp kept as it was: " + *why);
        return result;
    }
    const std::string spare(students.WholeRecords());
    students.Close();
    // Through a temporary file: the old spare stays until the new one is whole.
    result.error = WriteFileAtomic(ws.WorkFile(kSafeNetFile), spare);
    result.spareWritten = result.error == kFileOk;
    TestBenchLine(ws, "Exit PrepRecovFiles");
    return result;
}

}  // namespace varsen
