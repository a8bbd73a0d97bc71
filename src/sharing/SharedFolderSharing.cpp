#include "sharing/SharedFolderSharing.h"

#include "base/NetRole.h"
#include "sharing/PublisherRequestCheck.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"

namespace varsen {

StartUpRestart SharedFolderSharing::SimpleNetworking(Workspace& ws, MainWindowState& main) {
    return standAlone_.SimpleNetworking(ws, main);
}

StartUpRestart SharedFolderSharing::FullNetworking(Workspace& ws, MainWindowState& main) {
    return standAlone_.FullNetworking(ws, main);
}

void SharedFolderSharing::CheckForRequests(Workspace& ws) {
    PublisherCheckForRequests(ws);
}

bool SharedFolderSharing::KnownSender(Workspace& ws, std::string_view userId) {
    const std::optional<std::vector<UserTableLine>> users = ReadUserTable(SharedFolder(ws));
    return users && FindUser(*users, userId) != nullptr;
}

void SharedFolderSharing::SignOffSharing(Workspace& ws) {
    standAlone_.SignOffSharing(ws);
}

void SharedFolderTimerWork::PollSharedFolder(Workspace& ws) {
    if (NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher)
        ws.Sharing().CheckForRequests(ws);
}

}  // namespace varsen
