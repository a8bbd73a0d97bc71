#pragma once
// The sharing subsystem as the start-up, the windows and the timers reach it
// on a workstation that shares a folder with others. What is not built here
// yet is answered as a stand-alone workstation answers it.
#include "base/SharingStartUp.h"
#include "base/TimerWork.h"
#include "store/StandAloneSharing.h"

namespace varsen {

class SharedFolderSharing : public SharingStartUp {
public:
    StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState& main) override;
    StartUpRestart FullNetworking(Workspace& ws, MainWindowState& main) override;
    // The publisher applies the requests and recovery records other
    // workstations left (sharing/PublisherRequestCheck.h).
    void CheckForRequests(Workspace& ws) override;
    // A user the user table of the shared folder holds, by user name or
    // alternative id; nobody while the table cannot be read.
    bool KnownSender(Workspace& ws, std::string_view userId) override;
    [[noreturn]] void SignOffSharing(Workspace& ws) override;

private:
    StandAloneSharing standAlone_;
};

// What the timers' ticks do on a sharing workstation.
class SharedFolderTimerWork final : public TimerWork {
public:
    // A publisher applies the waiting requests.
    void PollSharedFolder(Workspace& ws) override;
};

}  // namespace varsen
