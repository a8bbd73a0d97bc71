#include "base/StartUpRepairs.h"

#include "app/DataMerge.h"
#include "app/RecoveredStudents.h"

namespace varsen {

void StartUpRepairs::RemoveRecoveredStudents(Workspace& ws) {
    varsen::RemoveRecoveredStudents(ws);
}

void StartUpRepairs::SwapInNewData(Workspace& ws) {
    varsen::SwapInNewData(ws);
}

void StartUpRepairs::MergeOldStudentFile(Workspace& ws) {
    varsen::MergeOldStudentFile(ws);
}

}  // namespace varsen
