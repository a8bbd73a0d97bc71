#include "sharing/SimpleNetworking.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/FolderRights.h"
#include "sharing/LineOfDescent.h"
#include "sharing/NotesSync.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "store/EndProgram.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/SharingFile.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNetAdminLeftover = "VRSNetAdmin.tmp";
constexpr std::string_view kSubscribeRoleWord = "Subscribe";

void TraceRule(Workspace& ws, char c, std::size_t n) {
    Trace(ws, std::string(n, c));
}

void RemoveLeftover(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

// The data set published in the shared folder, fetched over the working
// folder's own before this publisher publishes anew.
void FetchNewerPublication(Workspace& ws) {
    Trace(ws, "Sub frmCopyDataFiles is called");
    CloseAllFiles(ws);
    ws.Fetch().CopyDataFiles(ws, fs::path(ws.paths.SharingPath), ws.paths.WorkingDir);
    if (ws.openFiles)
        ws.openFiles(ws, OpenMode::SkipCheck);
    Trace(ws, "Returned from frmCopyDataFiles");
}

// The publisher's name: from "myID.txt", or asked for and written there.
std::string PublisherName(Workspace& ws) {
    Trace(ws, "Testing for myID.txt");
    std::string name = ReadPublisherId(ws.paths.WorkingDir);
    if (!name.empty() && CheckWorkstationName(name) == WorkstationNameCheck::Ok) {
        Trace(ws, "File found. myID=" + name);
        return name;
    }
    const std::optional<std::string> typed = AskWorkstationName(ws);
    if (!typed) {
        // Without a name the publisher cannot announce itself; the user may
        // launch again, or set the workstation up as another user.
        Trace(ws, "No workstation name given; halting program");
        EndProgram(ws);
    }
    WritePublisherId(ws.paths.WorkingDir, *typed);
    Trace(ws, "File created. myID=" + *typed);
    return *typed;
}

// The publisher's part; false when another publisher runs and this
// workstation goes on as a subscriber.
bool RunAsPublisher(Workspace& ws, MainWindowState& main) {
    Trace(ws, "Yes we are a publisher");
    const std::string name = PublisherName(ws);
    const fs::path shared(ws.paths.SharedPath);
    // The station id is this run's before its marker is looked at: a copy
    // of a running publisher's folder takes one of its own here.
    ClaimStation(ws, shared);
    Trace(ws, "Checking to see if there is another publisher running");
    if (const std::optional<std::string> other = OtherPublisher(ws, shared, name)) {
        Trace(ws, "Pub file found: " + *other + std::string(kPublisherMarkerExtension));
        Tell(ws.platform, "Someone at " + NameFromSafeName(*other) +
                              " is currently running VRS as a Publisher, you will be logged on as a "
                              "subscriber for now.");
        WriteTextFileAtomic(ws.WorkFile(kBumperFile), {});
        Trace(ws, "bumper.txt file has been planted to turn on pub publisher button");
        return false;
    }

    main.caption += " - Publisher";
    ws.paths.SimplePublisher = true;
    // Left by an earlier launch that gave way: this one took the role.
    if (FileExistsCi(ws.paths.WorkingDir, kBumperFile))
        RemoveFile(ws.WorkFile(kBumperFile));
    const std::vector<fs::path> was = FilesWithExtension(shared, kLastPublisherExtension);
    if (!was.empty()) {
        Trace(ws, "LastPublisher=" + was.front().filename().string());
        if (NameOfUserFile(was.front()) != name) {
            Trace(ws, "Sub SynchComments called because user wasn't last publisher");
            SynchComments(ws);
            Trace(ws, "Returned from sub SynchComments");
        }
    }

    if (!FileExistsCi(ws.paths.WorkingDir, kPublishSequenceFile)) {
        WritePublishSequenceFile(ws.WorkFile(kPublishSequenceFile),
                                 {std::string(kNeverPublished), std::string(kNewLocalVersionDate)});
    }

    // Stamped by this run, also where an earlier run of this workstation left it.
    if (const std::optional<fs::path> marker = UserFile(shared, name, kPublisherMarkerExtension)) {
        PostPublisherMarker(ws, *marker);
        Trace(ws, ".pub file has been posted for " + name);
    }
    if (!DataFollowsLatestPublication(ws, shared))
        FetchNewerPublication(ws);
    return true;
}

// Every workstation but the publisher: its caption and buttons, then the
// published data set fetched (with the recovery comparison first).
void RunAsOtherUser(Workspace& ws, MainWindowState& main, const std::string& roleWord) {
    Trace(ws, "   NO we are not a publisher");
    // The published data set replaces this workstation's at every start, and
    // nothing made here is sent: the role table refuses its changes when
    // they are made, rather than let them vanish at the next start.
    ws.paths.NetUserStatus = std::string(kSubscribeRoleWord);
    const std::size_t publisher = main.caption.find("Publisher");
    if (roleWord == "sub") {
        if (publisher != std::string::npos)
            main.caption = main.caption.substr(0, publisher) + " Editor";
    } else if (roleWord == "alt") {
        Trace(ws, "Sub DDRS has been called when Select Case was 'alt'");
        if (publisher != std::string::npos)
            main.caption = main.caption.substr(0, publisher) + " Alternate";
    } else {
        Trace(ws, "<><><><><><><><><><><><>");
        Trace(ws, "Calling DDRS when Select Case was else");
        main.caption += " - Subscriber";
        for (const char* button : {"Command6", "TimeOuts", "Infractions"})
            main.disabledButtons.emplace_back(button);
    }
    // Requests an earlier run under full networking could not send go
    // before the published data set replaces this workstation's.
    SendWaitingRequests(ws, WaitingTold::HowMany);
    TraceRule(ws, '=', 18);
    Trace(ws, "Calling frmCopyDataFiles");
    // The recovery comparison (DDRS) runs first, then the copy, and the
    // record files are opened again.
    ReloadAfterCopy(ws);
    Trace(ws, "Returned from DDRS");
    Trace(ws, "Returning from frmCopyDataFiles");
    main.showWorkstationNotice = true;
}

}  // namespace

std::optional<std::string> OtherPublisher(const Workspace& ws, const fs::path& shared,
                                          std::string_view name) {
    const std::vector<fs::path> markers = FilesWithExtension(shared, kPublisherMarkerExtension);
    if (markers.empty())
        return std::nullopt;
    // The whole name: a logged-on publisher's user id may hold a ".".
    const std::string found = markers.front().stem().string();
    const std::optional<std::string> own = SafeName(name);
    if (own && LowerAscii(found) == LowerAscii(*own) && OwnPublisherMarker(ws, markers.front()))
        return std::nullopt;
    return found;
}

bool SharedPublicationIsNewer(const std::optional<std::string>& localSequenceLine, const fs::path& shared,
                              std::string_view vrsdir) {
    const std::optional<PublishedStudentFile> published = FindPublishedStudentFile(shared, vrsdir);
    if (!published)
        return false;
    const PublishSequence local = localSequenceLine ? TrustedSequence(*localSequenceLine) : PublishSequence{};
    return PublishedBefore(local, published->sequence);
}

std::optional<std::string> AskWorkstationName(Workspace& ws, const std::string& defaultName) {
    for (;;) {
        const std::optional<std::string> typed = AskText(
            ws.platform, {"Please enter a name for this workstation so we can identify it to the others as "
                          "VRS Publisher.",
                          "VRS Networking Setup.", defaultName, false});
        if (!typed)
            return std::nullopt;
        switch (CheckWorkstationName(*typed)) {
            case WorkstationNameCheck::Ok:
                return TrimBlanks(*typed);
            case WorkstationNameCheck::Empty:
                break;
            case WorkstationNameCheck::Punctuation:
                Tell(ws.platform, "Please do not use that punctuation mark in your workstation name.");
                break;
        }
    }
}

StartUpRestart AnswerUnreachableSharedFolder(Workspace& ws, int error, const SharingSetUpOpener& openSetUp) {
    if (error == kDeviceUnavailable) {
        const MsgAnswer answer = Ask(
            ws.platform,
            {"Unable to locate drive " + ws.paths.SharedPath.substr(0, 2) +
                 " Perhaps your network is down or you are not logged on to your computer correctly. Click "
                 "'Ignore' and we will attempt to launch vrs with data on your local hard drive. You might "
                 "try "
                 "restarting your computer.",
             FileErrorText(error), MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation, 0});
        if (answer == MsgAnswer::Retry)
            return StartUpRestart::FromTheTop;
        if (answer == MsgAnswer::Ignore) {
            Tell(ws.platform, "The data you are about to view may not be current.");
            return StartUpRestart::LoadSiteData;
        }
        EndProgram(ws);
    }
    if (error == kFileNotFound) {
        Trace(ws, "Message Box: Path to shared directory is not found");
        const MsgAnswer answer =
            Ask(ws.platform, {"Path to shared directory is not found", ws.paths.SharedPath,
                              MsgButtons::OkCancel, MsgIcon::None, 0});
        if (answer == MsgAnswer::Ok) {
            RemoveFile(ws.WorkFile(kOldSharingFile));
            RenameNoReplace(ws.WorkFile(kSharingFile), ws.paths.WorkingDir / std::string(kOldSharingFile));
        }
    } else {
        Ask(ws.platform, {"Can't get to " + ws.paths.SharingPath, FileErrorText(error), MsgButtons::OkCancel,
                          MsgIcon::None, 0});
    }
    ws.paths.SharingPath.clear();
    Trace(ws, "Calling SetSharingPath");
    Trace(ws, "Calling frmWorkingDirectoryFixed");
    if (openSetUp)
        openSetUp(ws, false);
    Trace(ws, "GOTO FromTheTop");
    TraceRule(ws, '^', 15);
    return StartUpRestart::FromTheTop;
}

StartUpRestart RunSimpleNetworking(Workspace& ws, MainWindowState& main,
                                   const SharingSetUpOpener& openSetUp) {
    Trace(ws, "   NOT fullnetworking");
    ws.paths.SimplePublisher = false;
    if (FileExistsCi(ws.paths.BasePath, kNetAdminLeftover)) {
        RemoveLeftover(ws.BaseFile(kNetAdminLeftover));
        TraceIndented(ws, "VRSNetAdmin.tmp was deleted");
    }
    Trace(ws, "Testing for sharing.txt");
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error == kFileNotFound)
        return StartUpRestart::None;
    Trace(ws, "   sharing.txt exists");
    if (sharing.error != kFileOk) {
        Trace(ws, "sharing.txt could not be read: " + FileErrorText(sharing.error));
        return StartUpRestart::None;
    }
    std::string roleWord = sharing.roleWord;
    ws.paths.SharedPath = sharing.sharedPath;
    ws.paths.SharingPath = SharingPathOf(sharing.sharedPath);
    TraceIndented(ws, roleWord);
    TraceIndented(ws, "sharedPath=" + ws.paths.SharedPath);
    TraceRule(ws, '.', 32);
    Trace(ws, "Testing Shared Folder Privileges");
    Trace(ws, "*** Using: Simple Networking ***");
    TestFolderPrivileges(ws);
    Trace(ws, "Finished testing Shared Folder Privileges");
    TraceRule(ws, '=', 32);

    std::error_code ec;
    const bool found = !ws.paths.SharedPath.empty() && fs::is_directory(ws.paths.SharedPath, ec);
    if (!found) {
        int error = ec ? FileErrorFromErrno(ec.value()) : kFileNotFound;
        if (error == kPathNotFound)
            error = kFileNotFound;
        return AnswerUnreachableSharedFolder(ws, error, openSetUp);
    }

    // A shared folder that is the working folder itself is refused by the
    // start-up's next step; nothing is claimed or copied onto itself first.
    if (SameFolder(ws.paths.WorkingDir, fs::path(ws.paths.SharedPath)))
        return StartUpRestart::None;

    Trace(ws, "Checking to see if we are a publisher");
    if (NetRoleOf(roleWord) == NetRole::Publisher) {
        if (RunAsPublisher(ws, main))
            return StartUpRestart::None;
        roleWord = "xxx";  // a subscriber for this launch only
    }
    RunAsOtherUser(ws, main, roleWord);
    return StartUpRestart::None;
}

}  // namespace varsen
