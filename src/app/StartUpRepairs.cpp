/*
 * Passes each start-up repair on to the free function of the same name.
 */
#include "app/StartUpRepairs.h"

#include "app/DataMerge.h"
#include "app/RecoveredStudents.h"

namespace varsen {

void DroppedFileRepairs::RemoveRecoveredStudents(Workspace& ws) {
    // Without varsen:: the name would find this member and recurse endlessly.
    varsen::RemoveRecoveredStudents(ws);
}

void DroppedFileRepairs::SwapInNewData(Workspace& ws) {
    varsen::SwapInNewData(ws);
}

void DroppedFileRepairs::MergeOldStudentFile(Workspace& ws) {
    varsen::MergeOldStudentFile(ws);
}

}  // namespace varsen
