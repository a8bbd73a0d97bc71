#pragma once
// The spare copy of the student file taken at each launch, safeNet.bkp, from
// which a student who vanishes during the day can be brought back.
#include <string>

namespace varsen {

struct Workspace;

struct RecoveryFilesResult {
    bool repairApplied = false;  // a waiting fixdata.dat took the place of the student file
    bool spareWritten = false;
    std::string keptBecause;           // why the old spare was kept rather than renewed
    bool putOff = false;               // the student file is damaged: the spare waits for the mend
    std::string putOffBecause;         // the damage, as "the student file ..."
    bool restartCodesCleared = false;  // a student without events carried a restart code
    int error = 0;                     // the file error that kept the spare from being renewed
};

// First puts a waiting repaired student file (fixdata.dat) in place, so that
// the spare holds the students the repair kept and the close's verification
// does not bring back those it removed. Then renews safeNet.bkp from the
// student file on the workstations that keep one
// (every role but subscriber, contributor and editor, whose spare is
// removed). The spare is written under a temporary name and replaces the old
// one only when whole, so a failed copy leaves the old spare in place. A
// student without events who carries a restart code first has the restart
// codes of every record up to the end marker cleared, at most once a call.
// A student file damaged as the opening finds it (StudentFileDamage) is not
// copied: the spare is put off, and kept as it was, until the opening has
// mended the file. A student file that lost students the newest copy holds
// (the spare, else the newest daily backup) and holds none
// (CopyWouldLoseStudents) does not replace the spare: the trace says why.
RecoveryFilesResult PrepareRecoveryFiles(Workspace& ws);

}  // namespace varsen
