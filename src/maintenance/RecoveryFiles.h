#pragma once
// The spare copy of the student file taken at each launch, safeNet.bkp, from
// which a student who vanishes during the day can be brought back.
namespace varsen {

struct Workspace;

struct RecoveryFilesResult {
    bool spareWritten = false;
    bool restartCodesCleared = false;  // a student without events carried a restart code
    int error = 0;                     // the file error that kept the spare from being renewed
};

// Renews safeNet.bkp from the student file on the workstations that keep one
// (every role but subscriber, contributor and editor, whose spare is
// removed). The spare is written under a temporary name and replaces the old
// one only when whole, so a failed copy leaves the old spare in place. A
// student without events who carries a restart code first has the restart
// codes of every record up to the end marker cleared, at most once a call.
RecoveryFilesResult PrepareRecoveryFiles(Workspace& ws);

}  // namespace varsen
