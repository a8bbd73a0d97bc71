#pragma once
// One launch of a workstation's program over a shared folder: the folders of
// a Workstation (support/Workstations.h), the real sharing subsystem and
// copy engine, the school year vrs26 on day CK. What the start-up would set
// from the sharing file, the tests set: the shared folder's paths.
#include <filesystem>

#include "base/MainWindowState.h"
#include "sharing/CopyEngine.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/SimpleNetworking.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "support/Fakes.h"
#include "support/Workstations.h"

namespace varsen::test {

// The copy engine without the recovery comparison, which these tests leave alone.
class PlainCopies : public CopyEngine {
public:
    void DDRS(Workspace&) override {}
};

struct SharingStation {
    SharingStation(const Workstation& folders, const std::filesystem::path& shared) {
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.paths.WorkingDir = folders.working;
        ws.paths.BasePath = folders.program;
        ws.paths.SharedPath = shared.string();
        ws.paths.SharingPath = shared.string() + "/";
        ws.dates.VRSDIR = "vrs26";
        ws.dates.dj = "CK";
        ws.sharingStartUp = &sharing;
        ws.downloads = &copies;
        WireOpenFiles(ws);
        // Held as a start holds it, until this launch ends: the next launch
        // of the folder is the same station (sharing/StationClaim.h).
        ws.folderLock.Take(folders.working);
    }
    CopyOutcome Download() {
        return CopyDataSet(ws, std::filesystem::path(ws.paths.SharingPath), ws.paths.WorkingDir, view)
            .outcome;
    }
    // The start-up's sharing step without log-on.
    StartUpRestart Start() { return RunSimpleNetworking(ws, main, {}); }

    FakePlatform fakes;
    Workspace ws;
    SharedFolderSharing sharing;
    PlainCopies copies;
    CopyView view;
    MainWindowState main{"VRS", {}, false, {}};
};

}  // namespace varsen::test
