/*
 * Sets and lifts the recovery switch in a shared folder. A caller may pass the folder itself or
 * have it taken from the sharing file; both ways of setting it end in the same check, trace and
 * write.
 */
#include "store/RecoverySwitch.h"

#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace fs = std::filesystem;

bool WriteRecoveryOffIn(Workspace& ws, const fs::path& shared) {
    std::error_code ec;
    // The error code keeps a failed lookup from throwing, so it counts as a missing folder.
    if (shared.empty() || !fs::is_directory(shared, ec)) {
        Trace(ws, "ddrs.off not written: shared folder not found " + FolderText(shared));
        return false;
    }
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    return WriteTextFileAtomic(ResolveFileName(shared, kRecoveryOffFile),
                               {ShortDateText(now.date, monthFirst)}) == kFileOk;
}

bool WriteRecoveryOff(Workspace& ws) {
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return false;
    return WriteRecoveryOffIn(ws, fs::path(sharing.sharedPath));
}

bool RemoveRecoveryOffIn(const fs::path& shared) {
    if (shared.empty())
        return false;
    RemoveFile(ResolveFileName(shared, kRecoveryOffFile));
    // The answer comes from looking again, not from the removal's result, so a switch that was
    // already gone counts as removed.
    return !FileExistsCi(shared, kRecoveryOffFile);
}

}  // namespace varsen
