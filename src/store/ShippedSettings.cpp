#include "store/ShippedSettings.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

int InstallShippedSettings(Workspace& ws, const std::filesystem::path& folder) {
    Trace(ws, "Checking to see if a new version of vrs.dat was shipped.");
    if (!FileExistsCi(folder, kShippedSettingsFile))
        return kFileOk;
    // One rename puts the new file over the old one, so there is no moment
    // without a settings file; an old file spelled otherwise goes afterwards.
    const fs::path old = ResolveFileName(folder, kSettingsFile);
    const fs::path target = folder / kSettingsFile;
    std::error_code ec;
    fs::rename(ResolveFileName(folder, kShippedSettingsFile), target, ec);
    if (ec)
        return FileErrorFromErrno(ec.value());
    if (old != target)
        fs::remove(old, ec);
    Trace(ws, "New version of vrs.dat was installed.");
    return kFileOk;
}

}  // namespace varsen
