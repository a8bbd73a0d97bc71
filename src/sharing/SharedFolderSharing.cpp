#include "sharing/SharedFolderSharing.h"

#include "base/NetRole.h"
#include "sharing/Publish.h"
#include "sharing/PublisherRequestCheck.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SignOff.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/StationNotices.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"

namespace varsen {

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
    PublisherCheckForRequests(ws);
}

bool SharedFolderSharing::KnownSender(Workspace& ws, std::string_view userId) {
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(SharedFolder(ws));
    return users && FindUser(*users, userId) != nullptr;
}

void SharedFolderSharing::PublishNow(Workspace& ws, PublishMoment moment) {
    if (applyingRequests_)
        return;
    PublishDataSet(ws, moment, [this, &ws] {
        struct Applying {
            bool& flag;
            explicit Applying(bool& f) : flag(f) { flag = true; }
            ~Applying() { flag = false; }
        } applying(applyingRequests_);
        ws.Sharing().CheckForRequests(ws);
    });
}

void SharedFolderSharing::SignOffSharing(Workspace& ws) {
    SignOffFromSharedFolder(ws);
}

void SharedFolderTimerWork::PublishOnWebTimer(Workspace& ws) {
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
}

void SharedFolderTimerWork::PollSharedFolder(Workspace& ws) {
    if (NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher)
        ws.Sharing().CheckForRequests(ws);
    else
        CheckForAck(ws);
}

}  // namespace varsen
