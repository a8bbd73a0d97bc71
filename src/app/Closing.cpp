// The Close button's steps: publish, stop the timers, give back the pointer
// file of an open archive, verify the data files, trim and hand on the
// exceptions file, and sign off, which ends the run.
#include "app/PointerFile.h"
#include "app/StartUp.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/SafeNet.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSavedPointerPrefix = "X";

// Opening an archive set the pointer file aside as "X" + its name. Putting
// it back ends the run; without it, closing goes on in the pointer file's
// folder.
void GiveBackPointerFile(Workspace& ws) {
    fs::path pointer = ws.BaseFile(kDataPathFile);
    auto lines = ReadTextLines(pointer);
    if (lines && !lines->empty() && (*lines)[0] == kRedirectWord)
        pointer = lines->size() > 1 ? fs::path((*lines)[1]) : fs::path();
    const fs::path folder = pointer.parent_path();
    const std::string name = pointer.filename().string();
    CloseAllFiles(ws);
    ws.paths.WorkingDir = folder;
    if (name.empty() || !FileExistsCi(folder, kSavedPointerPrefix + name))
        return;
    // One rename over the archive's pointer file, so a pointer file always stands.
    std::error_code ec;
    fs::path target = ResolveFileName(folder, name);
    fs::rename(ResolveFileName(folder, kSavedPointerPrefix + name), target, ec);
    if (ec)
        Trace(ws, "pointer file not given back: " + ec.message());
    EndProgram(ws);
}

// Only the publisher, or a workstation that keeps its own data, owns the
// exceptions file: it trims it and hands it to the shared folder.
void HandOnExceptions(Workspace& ws) {
    if (!RightsOf(ws.paths.NetUserStatus).keepsChanges)
        return;
    if (!FileExistsCi(ws.paths.WorkingDir, kExceptionsFile))
        return;
    PruneExceptions(ws.paths.WorkingDir, ws.dates.dj);
    if (ws.paths.SharingPath.empty())
        return;
    // The copy may fail (the shared folder gone); the sign-off still runs.
    CopyExceptionsTo(ws.paths.WorkingDir, fs::path(ws.paths.SharingPath));
}

}  // namespace

void CloseProgram(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    std::error_code ec;
    fs::remove(ws.BaseFile(kRefreshWebFile), ec);
    ws.store.CurrentRecordNumber = ws.store.RecordCount + 1;
    ws.Sharing().PublishWeb(ws);
    TestBenchLine(ws, "HomeClose Clicked");
    ws.Timers().StopNetworkTimers();

    if (ws.dates.Archive != "current")
        GiveBackPointerFile(ws);
    VerifyDataFiles(ws, VerifyMode::ShutDown, StoreRecordSearch());
    HandOnExceptions(ws);

    ws.Sharing().SignOffSharing(ws);
    EndProgram(ws);
}

}  // namespace varsen
