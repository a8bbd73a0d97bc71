#include "sharing/PublisherWatch.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/LogOn.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The roles that send their changes to the publisher as requests.
bool SendsRequests(const Workspace& ws) {
    switch (NetRoleOf(ws.paths.NetUserStatus)) {
        case NetRole::Editor:
        case NetRole::Contributor:
        case NetRole::Subscriber:
            return !ws.paths.UserId.empty();
        default:
            return false;
    }
}

bool OwnChangesWait(const Workspace& ws, const fs::path& shared) {
    return !WaitingRequests(ws).empty() || RequestsWait(shared, ws.paths.UserId);
}

}  // namespace

bool PublisherWorks(const fs::path& shared) {
    for (const fs::path& marker : FilesWithExtension(shared, kPublisherMarkerExtension)) {
        // Left by a set-up of an earlier version: the log-on removes it.
        if (LowerAscii(marker.filename().string()) == LowerAscii(kLeftoverPublisherMarker))
            continue;
        const std::optional<std::string> station = PublisherMarkerStation(marker);
        if (!station)
            return true;
        const fs::path claim = ResolveFileName(shared, *station + std::string(kStationClaimExtension));
        if (!PathExists(claim))
            continue;  // signed off, or its claim gone with its program
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(claim, FileStamp::Written);
        if (!age || *age <= kClaimGoneAge)
            return true;
    }
    return false;
}

void WatchForPublisher(Workspace& ws, const fs::path& shared, bool mayTell) {
    PublisherWatchState& watch = ws.publisherWatch;
    // Nothing waits: whatever waited was taken by a publisher at work.
    if (shared.empty() || !SendsRequests(ws) || !OwnChangesWait(ws, shared)) {
        watch = {};
        return;
    }
    // A shared folder out of reach tells nothing of its publisher.
    std::error_code ec;
    if (!fs::is_directory(shared, ec))
        return;
    if (PublisherWorks(shared)) {
        watch = {};
        return;
    }
    ++watch.looksWithout;
    if (watch.told || watch.looksWithout < kLooksWithoutPublisher || !mayTell)
        return;
    watch.told = true;
    AppendEvent(ws, "Changes made here wait, and no publisher works in the shared folder: the user was told");
    Tell(ws.platform, std::string(kNoPublisherMessage), std::string(kNetworkSharingTitle),
         MsgIcon::Exclamation);
}

}  // namespace varsen
