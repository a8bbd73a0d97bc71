// The Close button's steps: publish, stop the timers, give back the pointer
// file of an open archive, verify the data files, trim and hand on the
// exceptions file, and sign off, which ends the run.
#include "app/StartUp.h"
#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/SafeNet.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// Opening an archive set the pointer file aside as "X" + its name. Putting
// it back ends the run; without it, closing goes on in the pointer file's
// folder.
void GiveBackPointerFile(Workspace& ws) {
    const PointerFileContents pointer = ReadPointerFile(ws);
    CloseAllFiles(ws);
    ws.paths.WorkingDir = pointer.file.parent_path();
    switch (GiveBackSavedPointer(pointer)) {
        case GiveBackResult::NoSavedCopy:
            return;
        case GiveBackResult::Failed:
            Trace(ws, "pointer file not given back");
            break;
        case GiveBackResult::GivenBack:
            break;
    }
    EndProgram(ws);
}

// Only the publisher, or a workstation that keeps its own data, owns the
// exceptions file: it trims it and hands it to the shared folder, while that
// folder is in reach.
void HandOnExceptions(Workspace& ws) {
    if (!RightsOf(ws.paths.NetUserStatus).keepsChanges)
        return;
    if (!FileExistsCi(ws.paths.WorkingDir, kExceptionsFile))
        return;
    PruneExceptions(ws.paths.WorkingDir, ws.dates.dj);
    if (ws.paths.SharingPath.empty() || !ws.Sharing().SharedFolderInReach(ws))
        return;
    // The copy may fail (the shared folder gone); the sign-off still runs.
    const WriteKindForTesting copy(WriteKind::SharedCopy);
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
