/*
 * Reads the shared folder from the sharing file, checks that it stands, and only then writes the
 * dated switch file there.
 */
#include "store/RecoveryOff.h"

#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/WorkFiles.h"
#include "platform/Clock.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace fs = std::filesystem;

bool WriteRecoveryOff(Workspace& ws) {
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    // No trace line is left here, unlike for a folder that is named but not found.
    if (sharing.error != kFileOk || sharing.sharedPath.empty())
        return false;
    const fs::path shared(sharing.sharedPath);
    std::error_code ec;
    // With `ec` passed, a share out of reach gives false instead of throwing.
    if (!fs::is_directory(shared, ec)) {
        Trace(ws, "ddrs.off not written: shared folder not found " + sharing.sharedPath);
        return false;
    }
    // Without a clock the write still goes ahead, from a default date, month first.
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    return WriteTextFileAtomic(ResolveFileName(shared, kRecoveryOffFile),
                               {ShortDateText(now.date, monthFirst)}) == kFileOk;
}

}  // namespace varsen
