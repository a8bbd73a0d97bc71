#include "sharing/SharedFolderSharing.h"

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "sharing/Publish.h"
#include "sharing/PublisherBump.h"
#include "sharing/PublisherWatch.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/SignOff.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/StationClaim.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "sharing/WebPageEngine.h"
#include "sharing/WebPublishing.h"
#include "sharing/requests/PublisherRequestCheck.h"
#include "sharing/requests/RequestFile.h"
#include "site/WebEngineSettings.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

StartUpRestart SharedFolderSharing::SimpleNetworking(Workspace& ws, MainWindowState& main) {
    return RunSimpleNetworking(ws, main, openSharingSetUp);
}

bool SharedFolderSharing::NetworkingActivated(Workspace& ws) {
    return NetworkingUpgradePresent(ws);
}

StartUpRestart SharedFolderSharing::FullNetworking(Workspace& ws, MainWindowState& main) {
    if (openLogOn)
        return RunFullNetworking(ws, main, openLogOn, openSharingSetUp);
    return RunFullNetworking(
        ws, main, [](Workspace& w) { w.paths.NetUserStatus = "Network Down"; }, openSharingSetUp);
}

void SharedFolderSharing::FullNetworkingRole(Workspace& ws, MainWindowState& main) {
    ApplyFullNetworkingRole(ws, main, openSharingSetUp);
}

void SharedFolderSharing::CheckForRequests(Workspace& ws) {
    // The requests and recovery records about to be applied reach the others
    // with the check's own publication; a publisher stopped before it
    // publishes them at its next start.
    const fs::path shared = SharedFolder(ws);
    if (RightsOf(ws.paths.NetUserStatus).publishes &&
        (!FilesWithExtension(shared, kRequestExtension).empty() ||
         !FilesWithExtension(shared, kRecoveryRecordExtension).empty()))
        WriteFileAtomic(ws.WorkFile(kNotPublishedFile), "", Flush::Later);
    PublisherCheckForRequests(ws);
}

bool SharedFolderSharing::KnownSender(Workspace& ws, std::string_view userId) {
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(SharedFolder(ws));
    return users && FindSender(*users, userId) != nullptr;
}

bool SharedFolderSharing::SenderMaySend(Workspace& ws, std::string_view userId, ChangeKind kind) {
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(SharedFolder(ws));
    const UserTableLine* user = users ? FindSender(*users, userId) : nullptr;
    return user && MaySend(NetRoleOf(user->level), kind);
}

bool SharedFolderSharing::SharedFolderInReach(Workspace& ws) {
    const fs::path shared = SharedFolder(ws);
    return !shared.empty() && varsen::SharedFolderInReach(ws, shared, ReachTold::User);
}

void SharedFolderSharing::PublishNow(Workspace& ws, PublishMoment moment) {
    if (applyingRequests_)
        return;
    const PublishResult result = PublishDataSet(ws, moment, [this, &ws] {
        struct Applying {
            bool& flag;
            explicit Applying(bool& f) : flag(f) { flag = true; }
            ~Applying() { flag = false; }
        } applying(applyingRequests_);
        ws.Sharing().CheckForRequests(ws);
    });
    // A publication ends with the web pages; where no data set was published
    // (a school that does not share, a publication that failed) the pages
    // are made here, so that every caller asks once.
    if (result != PublishResult::Published && moment != PublishMoment::ShutDown)
        ws.Sharing().PublishWeb(ws);
}

void SharedFolderSharing::SignOffSharing(Workspace& ws) {
    SignOffFromSharedFolder(ws);
}

void SharedFolderSharing::GiveUpPublisherRole(Workspace& ws) {
    const fs::path shared = SharedFolder(ws);
    if (shared.empty() || OwnPublisherStanding(ws, shared) != PublisherStanding::Holds)
        return;
    if (const std::optional<fs::path> marker =
            UserFile(shared, PublisherMarkerName(ws), kPublisherMarkerExtension))
        RemoveFile(*marker);
}

void SharedFolderSharing::PublishWeb(Workspace& ws) {
    PublishWebPages(ws);
}

void SharedFolderSharing::RefreshWeb(Workspace& ws) {
    const SeedCopyResult copied = CopyWebSeedFiles(ws);
    if (copied.outcome == SeedCopyOutcome::NoSeedFolder) {
        Tell(ws.platform, std::string(kNoSeedFilesMessage));
        return;
    }
    if (copied.outcome == SeedCopyOutcome::Copied)
        Tell(ws.platform, std::string(kWebEngineActivatedMessage));
    else
        Tell(ws.platform, std::string(kWebPagesFailedMessage));
    if (!ws.paths.WebPath.empty())
        PublishWeb(ws);
}

void SharedFolderTimerWork::RenewOnClaimTimer(Workspace& ws, bool mayGiveWay) {
    const fs::path shared = SharedFolder(ws);
    if (!shared.empty() && !varsen::SharedFolderInReach(ws, shared, ReachTold::EventLogOnly))
        return;
    RenewStationClaim(ws, shared, mayGiveWay);
    // A publisher bumped off learns of it within the claim's renewal
    // interval, also while a student's record or another window is open
    // (the poll and the publication wait for it to close); not inside
    // another tick's work, which the end would cut short.
    if (mayGiveWay)
        EndIfBumpedOff(ws, shared);
    // Changes that wait for a publisher that does not work are told, once.
    WatchForPublisher(ws, shared, mayGiveWay);
}

void SharedFolderTimerWork::PublishOnWebTimer(Workspace& ws) {
    // A publication ends with the web pages (sharing/Publish.h), so the
    // pages follow the data set without a second run here.
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
}

void SharedFolderTimerWork::PollSharedFolder(Workspace& ws) {
    // A shared folder out of reach is neither read nor written: what waits
    // to be sent or published waits on, and goes at a tick once it is back
    // (a publication waiting for it counts the data as changed, so the tick
    // arms it again).
    const fs::path shared = SharedFolder(ws);
    if (!shared.empty() && !varsen::SharedFolderInReach(ws, shared, ReachTold::EventLogOnly))
        return;
    // The claim timer renews this run's claim of its station id; a poll
    // does too, and gives the id up where another program took it rightly.
    RenewStationClaim(ws, shared, true);
    // Requests that could not be sent before (the shared folder failed)
    // are tried again first.
    if (!ws.paths.SharingPath.empty())
        SendWaitingRequests(ws, WaitingTold::Silently);
    // The publisher reads its notices too: the refusals addressed to its
    // user id (requests it sent under that id from another workstation, or
    // before it took the role).
    if (NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher)
        ws.Sharing().CheckForRequests(ws);
    CheckForAck(ws);
}

}  // namespace varsen
