#include "sharing/SignOff.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/requests/RequestFile.h"
#include "store/EndProgram.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The day from which last year's published copies are cleared: after "DA",
// the 75th day of the school year.
constexpr std::string_view kLastYearCopiesKeptUntil = "DA";

void RemoveQuietly(const std::optional<fs::path>& file) {
    if (file)
        RemoveFile(*file);
}

// Whether this launch took the publisher's role: the log-on says so; without
// a log-on, the start-up or the sharing set-up claimed the shared folder
// (SimplePublisher), or it gave way to a running publisher.
bool PublisherThisLaunch(const Workspace& ws, const std::string& roleWord) {
    if (NetRoleOf(roleWord) != NetRole::Publisher)
        return false;
    if (!ws.paths.NetUserStatus.empty())
        return NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher;
    return ws.paths.SimplePublisher;
}

void SignOffPublisher(Workspace& ws, const fs::path& shared) {
    if (ws.paths.NetUserStatus.empty())
        ws.paths.NetUserStatus = "pub";
    ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
    // Another workstation took the role meanwhile: its markers are its own.
    if (OwnPublisherStanding(ws, shared) != PublisherStanding::Holds)
        return;
    if (ws.paths.UserId.empty()) {
        const std::string id = ReadPublisherId(ws.paths.WorkingDir);
        if (!id.empty()) {
            ws.paths.UserId = id;
            ws.paths.ProfileUserName = id;
        }
        const std::vector<fs::path> was = FilesWithExtension(shared, kLastPublisherExtension);
        if (!was.empty())
            RemoveFile(was.front());
    }
    const std::optional<fs::path> pub = UserFile(shared, ws.paths.UserId, kPublisherMarkerExtension);
    // The marker names the user as the profile knows it; a workstation
    // without a profile name leaves it under its user id.
    const std::string& lastName =
        ws.paths.ProfileUserName.empty() ? ws.paths.UserId : ws.paths.ProfileUserName;
    const std::optional<fs::path> last = UserFile(shared, lastName, kLastPublisherExtension);
    if (pub && last)
        RenameNoReplace(*pub, *last);
}

void SignOffOtherUser(Workspace& ws, const fs::path& shared) {
    // What waits to be sent is sent before this workstation signs off; what
    // still cannot be, waits for the next start, and the user is told.
    SendWaitingRequests(ws, WaitingTold::HowMany);
    // This workstation's own: another one logged on under the same id keeps its markers.
    RemoveQuietly(StationFile(ws, shared, kSignedOnExtension));
    RemoveQuietly(StationFile(ws, shared, kTickleExtension));
    if (FilesWithExtension(shared, kRequestExtension).empty())
        return;
    std::string publisher = "The last publisher";
    const std::vector<fs::path> was = FilesWithExtension(shared, kLastPublisherExtension);
    if (!was.empty()) {
        std::string name = NameOfUserFile(was.front());
        if (!name.empty()) {
            name[0] = UpperAscii(name.substr(0, 1))[0];
            publisher = name;
        }
    }
    Tell(ws.platform,
         publisher +
             " is no longer signed on as publisher. Additions and changes that you have made to some student "
             "records will not appear until a publisher logs on to VRS.\r\r"
             "Make sure you do not repeat these changes if you later think they are missing. To do so will "
             "result in duplicate entries when the publisher logs on again.",
         "VRS", MsgIcon::None);
}

}  // namespace

void SignOffFromSharedFolder(Workspace& ws) {
    if (ws.paths.NetUserStatus == "Network Down")
        EndProgram(ws);
    if (!FileExistsCi(ws.paths.WorkingDir, kSharingFile)) {
        CloseAllFiles(ws);
        ws.platform.prompter->Beep();
        EndProgram(ws);
    }
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk) {
        if (ws.platform.progress)
            ws.platform.progress->Hide();
        Tell(ws.platform, "An attempt to publish your data to a shared directory has failed.",
             FileErrorText(sharing.error), MsgIcon::Exclamation);
        EndProgram(ws);
    }
    const fs::path shared = SharedFolder(ws);
    if (PublisherThisLaunch(ws, sharing.roleWord))
        SignOffPublisher(ws, shared);
    else
        SignOffOtherUser(ws, shared);
    // The station id is free for the next program that works with this folder.
    ReleaseStationClaim(ws, shared);

    if (!shared.empty() && !ws.dates.LastYearFolder.empty() && ws.dates.dj > kLastYearCopiesKeptUntil) {
        for (const fs::path& copy : FilesWithExtension(shared, "." + ws.dates.LastYearFolder))
            RemoveFile(copy);
    }
    // The updater is not started here: no program found in a data or shared
    // folder is ever run.
    EndProgram(ws);
}

}  // namespace varsen
