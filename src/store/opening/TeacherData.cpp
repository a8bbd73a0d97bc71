/*
 * Tries the rewrite of the staff file once, tells the user whether it succeeded, and ends the
 * program.
 */
#include "store/opening/TeacherData.h"

#include <string>

#include "base/FileSystem.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/formats/StaffTable.h"

namespace varsen {

void RepairTeacherData(Workspace& ws) {
    // Closed first so that no handle of the program's own hinders the rewrite.
    CloseAllFiles(ws);
    const int error = RepairTeacherFile(ws.paths.WorkingDir);
    if (error == kFileOk) {
        Tell(ws.platform, "Your teacher data file needed to be repaired. Please restart your program", "VRS",
             MsgIcon::None);
    } else {
        Tell(ws.platform,
             "Your teacher data file needs to be repaired, but it could not be rewritten (" +
                 FileErrorText(error) + "). Please restart your program",
             "VRS", MsgIcon::Critical);
    }
    // Reached after a failed repair too, so control never returns to the caller.
    EndProgram(ws);
}

}  // namespace varsen
