#pragma once
// The sharing subsystem as the start-up, the windows and the timers reach it
// on a workstation that shares a folder with others. What is not built here
// yet is answered as a stand-alone workstation answers it.
#include "base/SharingStartUp.h"
#include "base/TimerWork.h"
#include "sharing/FullNetworking.h"
#include "sharing/SharingSetUpView.h"

namespace varsen {

class SharedFolderSharing : public SharingStartUp {
public:
    // The networking upgrade is there: a sharing file and a user table to
    // log on with (sharing/FullNetworking.h).
    bool NetworkingActivated(Workspace& ws) override;
    StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState& main) override;
    // The log-on window, then the role's downloads and buttons.
    StartUpRestart FullNetworking(Workspace& ws, MainWindowState& main) override;
    void FullNetworkingRole(Workspace& ws, MainWindowState& main) override;
    // The publisher applies the requests and recovery records other
    // workstations left (sharing/requests/PublisherRequestCheck.h).
    void CheckForRequests(Workspace& ws) override;
    // A user the user table of the shared folder holds, by user name or
    // alternative id; nobody while the table cannot be read.
    bool KnownSender(Workspace& ws, std::string_view userId) override;
    // A user of the table whose level word lets it send a change of `kind`
    // (MaySend of the role table).
    bool SenderMaySend(Workspace& ws, std::string_view userId, ChangeKind kind) override;
    // The judgement of sharing/SharedFolderReach.h on this workstation's
    // shared folder; the user is told once while it is out of reach.
    bool SharedFolderInReach(Workspace& ws) override;
    // The publisher applies the waiting requests and copies its data set
    // into the shared folder (sharing/Publish.h); elsewhere nothing happens.
    void PublishNow(Workspace& ws, PublishMoment moment) override;
    [[noreturn]] void SignOffSharing(Workspace& ws) override;
    // This workstation's own marker, by its stamp (sharing/StationMarkers.h).
    void GiveUpPublisherRole(Workspace& ws) override;
    // The web pages (sharing/WebPublishing.h).
    void PublishWeb(Workspace& ws) override;
    // The seed templates and images copied into the web folder, then the
    // pages published.
    void RefreshWeb(Workspace& ws) override;

    // Opens the sharing set-up window; main() wires it. Unset, the start-up
    // goes on without showing it.
    SharingSetUpOpener openSharingSetUp;
    // Opens the log-on window; main() wires it. Unset, the start-up goes on
    // without a log-on, as a workstation whose network is down.
    LogOnOpener openLogOn;

private:
    // CheckForRequests republishes after it applied requests; while a
    // publication lets it apply them, that publication's own copy follows.
    bool applyingRequests_ = false;
};

// What the timers' ticks do on a sharing workstation.
class SharedFolderTimerWork final : public TimerWork {
public:
    // The data that changed since the last publish are published, the web
    // pages with them.
    void PublishOnWebTimer(Workspace& ws) override;
    // A publisher applies the waiting requests; every other role reads its
    // refusals, sequence requests and tickles (sharing/StationNotices.h).
    // Nothing while the shared folder is out of reach
    // (sharing/SharedFolderReach.h).
    void PollSharedFolder(Workspace& ws) override;
    // The claim of this run's station id is renewed (sharing/StationClaim.h),
    // a publisher bumped off ends (sharing/PublisherBump.h), and changes
    // that wait for no publisher at work are told (sharing/PublisherWatch.h);
    // not while the shared folder is out of reach, where the claim would be
    // posted anew where no other workstation looks.
    void RenewOnClaimTimer(Workspace& ws, bool mayGiveWay) override;
};

}  // namespace varsen
