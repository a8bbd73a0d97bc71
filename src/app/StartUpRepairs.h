#pragma once
// The start-up's repairs of the student file, as the start-up makes them
// (app/RecoveredStudents.h, app/DataMerge.h).
#include "base/StartUpRepairs.h"

namespace varsen {

class DroppedFileRepairs : public StartUpRepairs {
public:
    void RemoveRecoveredStudents(Workspace& ws) override;
    void SwapInNewData(Workspace& ws) override;
    void MergeOldStudentFile(Workspace& ws) override;
};

}  // namespace varsen
