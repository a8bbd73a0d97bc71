#include "sharing/SharingSetUp.h"

#include <algorithm>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/SharingTools.h"
#include "sharing/Publish.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "site/WebEngineSettings.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Secrets.h"
#include "store/formats/SharingFile.h"

namespace varsen {

namespace {

constexpr std::string_view kMultiDirList = "multidir.txt";
constexpr std::size_t kLogRuleWidth = 40;

// The file name of the first "*.pub" sign-on marker of `shared`, by name
// order (letter case ignored).
std::optional<std::string> FirstPublisherMarker(const std::filesystem::path& shared) {
    const std::vector<std::filesystem::path> markers = FilesWithExtension(shared, kPublisherMarkerExtension);
    if (markers.empty())
        return std::nullopt;
    return markers.front().filename().string();
}

// What the questions settled, before anything is written.
struct SetUpAnswers {
    std::optional<std::string> newName;       // the name typed for "myID.txt"
    std::optional<std::string> bumpedMarker;  // the other publisher's marker to bump off
    // The publisher that runs and stays: this workstation takes part as
    // another user, and neither takes the role nor names itself publisher.
    std::optional<std::string> runningPublisher;
    bool allDataFolders = false;  // the same for every data folder
};

// Asks the publisher's questions; nullopt when one was cancelled.
std::optional<SetUpAnswers> AskPublisherQuestions(Workspace& ws, const std::filesystem::path& folder,
                                                  const std::filesystem::path& shared) {
    SetUpAnswers answers;
    const std::optional<std::string> marker = FirstPublisherMarker(shared);
    // Whose the marker is, its stamp says (sharing/StationMarkers.h): the name
    // it bears may be any workstation's.
    const bool ownMarker = marker && OwnPublisherMarker(ws, shared / *marker);
    if (!FileExistsCi(folder, kPublisherIdFile)) {
        // This workstation's own marker offers back the name it bears (made
        // safe for a file name); another workstation's name is not offered.
        const std::string suggested =
            ownMarker ? NameFromSafeName(marker->substr(0, marker->size() - kPublisherMarkerExtension.size()))
                      : std::string();
        answers.newName = AskWorkstationName(ws, suggested);
        if (!answers.newName)
            return std::nullopt;
    }
    if (marker && answers.newName && !ownMarker) {
        const std::string other =
            NameFromSafeName(marker->substr(0, marker->size() - kPublisherMarkerExtension.size()));
        const MsgAnswer bump =
            Ask(ws.platform, {other + " is currently logged on as publisher. Would you like to "
                                      "bump this publisher off?",
                              "Sharing Set-Up", MsgButtons::YesNoCancel, MsgIcon::Question, 1});
        if (bump == MsgAnswer::Cancel)
            return std::nullopt;
        if (bump == MsgAnswer::Yes) {
            const CodeAnswer code =
                AskVerificationCode(ws.platform, ws.site, "Enter your verification code.", "VRS");
            if (code == CodeAnswer::Cancelled)
                return std::nullopt;
            if (code == CodeAnswer::Accepted)
                answers.bumpedMarker = *marker;
        }
    }
    if (marker && !ownMarker && !answers.bumpedMarker) {
        answers.runningPublisher =
            NameFromSafeName(marker->substr(0, marker->size() - kPublisherMarkerExtension.size()));
        answers.newName.reset();
    }
    if (!answers.runningPublisher && !ws.paths.DataPath.empty()) {
        const MsgAnswer all =
            Ask(ws.platform, {"Would you like to do the same for all of your multiple directories?",
                              "Sharing Set Up Wizard", MsgButtons::YesNoCancel, MsgIcon::Question, 1});
        if (all == MsgAnswer::Cancel)
            return std::nullopt;
        answers.allDataFolders = all == MsgAnswer::Yes;
    }
    return answers;
}

// The name of the workstation whose publisher marker is `marker`.
std::string MarkerStation(const std::string& marker) {
    return NameFromSafeName(marker.substr(0, marker.size() - kPublisherMarkerExtension.size()));
}

// A file of the set-up's own could not be written, and the set-up stops.
// After a bump (`bumpedMarker`) that is no longer nothing: the other
// publisher is gone and none has taken its place, so the user hears that
// too, and what gives the shared folder a publisher again. None stands, so
// a set-up again asks for no bump; and a workstation set up as publisher
// takes the role at its next start where no marker stands, the bumped one
// too. The set-up claims nothing for this workstation: with its files not
// written it would not start as publisher, and its marker would keep every
// other from the role.
void TellNotWritten(Workspace& ws, const std::string& what, int error,
                    const std::optional<std::string>& bumpedMarker) {
    const std::string failed = what + " could not be written (" + FileErrorText(error) + ").";
    if (!bumpedMarker) {
        Tell(ws.platform, failed, "VRS", MsgIcon::Exclamation);
        return;
    }
    const std::string other = MarkerStation(*bumpedMarker);
    AppendEvent(ws, "Sharing Set Up: " + other + " was bumped off as publisher, and then " + what +
                        " could not be written (file error " + std::to_string(error) +
                        "); no workstation publishes in the shared folder");
    Tell(ws.platform,
         failed + " " + other +
             " had already been bumped off as publisher, so no workstation publishes in this shared folder "
             "now. Once the file can be written, set sharing up again as Publisher here: no bump is asked "
             "for then. Or start VRS as Publisher at " +
             other + " again, which takes the role back.",
         "Sharing Set-Up", MsgIcon::Exclamation);
}

// Publishes once as the publisher, whatever role this run has.
void PublishOnce(Workspace& ws) {
    ws.paths.NetUserStatus = "pub";
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    ws.paths.NetUserStatus.clear();
}

// The workstation set up as publisher claims the shared folder with its
// marker, as its next start would, and publishes once; while another
// publisher's marker stands it publishes nothing. True when it published.
bool ClaimAndPublish(Workspace& ws, const std::filesystem::path& shared) {
    ClaimStation(ws, shared);
    const std::optional<std::filesystem::path> marker =
        UserFile(shared, PublisherMarkerName(ws), kPublisherMarkerExtension);
    if (!marker)
        return false;
    // A marker under this name that another workstation stamped is another publisher's.
    if (IsFile(*marker) ? !OwnPublisherMarker(ws, *marker) : FirstPublisherMarker(shared).has_value())
        return false;
    if (PostPublisherMarker(ws, *marker) != kFileOk)
        return false;
    // This launch holds the role from now on, though it gave way at its start.
    RemoveFile(ws.WorkFile(kBumperFile));
    ws.paths.SimplePublisher = true;
    PublishOnce(ws);
    return true;
}

// A former publisher set up as another user hands over: the data set is
// published once more, and then its marker goes. A marker of its name that
// another workstation stamped is that workstation's, and stays.
void HandOver(Workspace& ws, const std::filesystem::path& folder, const std::filesystem::path& shared) {
    const std::string name = ReadPublisherId(folder);
    if (name.empty())
        return;
    const std::optional<std::filesystem::path> marker = UserFile(shared, name, kPublisherMarkerExtension);
    std::error_code ec;
    if (!marker || !std::filesystem::is_regular_file(*marker, ec) || !OwnPublisherMarker(ws, *marker))
        return;
    PublishOnce(ws);
    RemoveFile(*marker);
}

// The web engine set up before this workstation shared its data goes on
// making the pages of the publisher it becomes: its setting is carried into
// the shared folder, where a sharing workstation looks for it. One the
// shared folder keeps, or one that cannot be carried, is told: the pages
// would otherwise stop without a word.
void CarryWebEngine(Workspace& ws, const std::filesystem::path& folder, const std::filesystem::path& shared) {
    const WebEngineCarried carried = CarryWebEngineSetting(folder, shared);
    const std::string again =
        " To post them there again, set the web directory on the Web Engine tab of the Site "
        "Editor.";
    switch (carried.outcome) {
        case WebEngineCarried::Outcome::Nothing:
            return;
        case WebEngineCarried::Outcome::Carried:
            AppendEvent(ws, "The web engine's setting (web pages in " + carried.folder +
                                ") was carried into the shared folder");
            return;
        case WebEngineCarried::Outcome::SharedKeepsItsOwn:
            Tell(ws.platform,
                 carried.sharedFolder ? "This workstation made its web pages in " + carried.folder +
                                            ". The shared folder has a web engine setting of its own, which "
                                            "stays: from now on the "
                                            "pages are made in " +
                                            *carried.sharedFolder + "." + again
                                      : "This workstation made its web pages in " + carried.folder +
                                            ". The web engine is switched off in the shared folder, so they "
                                            "are no longer made." +
                                            again,
                 "Sharing Set-Up", MsgIcon::Information);
            return;
        case WebEngineCarried::Outcome::Failed:
            Tell(ws.platform,
                 "The web engine's setting could not be carried into the shared folder (" +
                     FileErrorText(carried.error) + "), so the web pages in " + carried.folder +
                     " are no longer made." + again,
                 "Sharing Set-Up", MsgIcon::Exclamation);
            return;
    }
}

void LogSetUp(Workspace& ws, const std::filesystem::path& folder, const std::string& sharingLine) {
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool mf = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    AppendEventLines(
        {folder, ws.platform.clock},
        {RuleLine(kLogRuleWidth),
         PrintZoneLine({ShortDateText(now.date, mf), LongTimeText(now.time, mf), "Sharing Set Up"}),
         sharingLine, RuleLine(kLogRuleWidth)});
}

// Sets every data folder of the installation up as publisher to a folder of
// its own beside `shared`, copying its data set there, and ends the program.
[[noreturn]] void SetUpAllDataFolders(Workspace& ws, const std::filesystem::path& shared) {
    const std::filesystem::path sharedParent = shared.lexically_normal().parent_path();
    const std::filesystem::path dataPath = std::filesystem::path(ws.paths.DataPath).lexically_normal();
    const std::filesystem::path yearFolder =
        ResolveFileName(dataPath.parent_path().parent_path(), ws.dates.VRSDIR);
    const std::vector<std::string> lines =
        ReadTextLines(ResolveFileName(yearFolder, kMultiDirList)).value_or(std::vector<std::string>{});
    CloseAllFiles(ws);
    for (const std::string& line : lines) {
        const std::size_t hash = line.find('#');
        const std::string dataFolder = hash == std::string::npos ? line : line.substr(hash + 1);
        // The school folder is the one that holds the data folder's year folder.
        const std::size_t year = dataFolder.find(ws.dates.VRSDIR);
        if (year == std::string::npos || year == 0)
            continue;
        const std::filesystem::path school =
            std::filesystem::path(dataFolder.substr(0, year - 1)).lexically_normal().filename();
        const std::optional<std::filesystem::path> target = JoinInside(sharedParent, school.string());
        if (school.empty() || !target)
            continue;
        std::error_code ec;
        std::filesystem::create_directories(*target, ec);
        ws.Fetch().CopyDataFiles(ws, dataFolder, *target);
        WriteSharingFile(dataFolder, "Publish", FolderText(*target));
    }
    Tell(ws.platform, "Now please relaunch your VRS program");
    EndProgram(ws);
}

}  // namespace

std::filesystem::path SharingSetUpFolder(const Workspace& ws) {
    return ws.paths.DataPath.empty() ? ws.paths.WorkingDir : std::filesystem::path(ws.paths.DataPath);
}

std::string MissingRightText(const Workspace& ws, FolderRight right) {
    const char* what = "delete";
    switch (right) {
        case FolderRight::Delete:
            what = "delete";
            break;
        case FolderRight::Write:
            what = "write";
            break;
        case FolderRight::Rename:
            what = "rename";
            break;
        case FolderRight::Overwrite:
            what = "overwrite";
            break;
    }
    return std::string("You have not been given rights to ") + what + " files in this folder. Please call " +
           ws.support.Phone + " for more information.";
}

SharingSetUpResult SetUpSharing(Workspace& ws, const std::filesystem::path& shared, ShareAs role,
                                bool publishWhenDone) {
    SharingSetUpResult result;
    const std::filesystem::path folder = SharingSetUpFolder(ws);
    const std::string sharedText = FolderText(shared);
    if (SameFolder(folder, shared)) {
        Tell(ws.platform, "Please do not set the sharing path to the same folder as your working directory.",
             "Incorrect Setting, please try again.", MsgIcon::None);
        return result;
    }
    // The running workstation keeps its shared folder until the new one is
    // written: a refused or cancelled set-up changes nothing.
    static std::minstd_rand numbers{std::random_device{}()};
    if (const std::optional<FolderRight> missing =
            TestFolderRights(shared, ws.dates.dj, static_cast<int>(numbers() % 20))) {
        Tell(ws.platform, MissingRightText(ws, *missing), "VRS", MsgIcon::None);
        return result;
    }
    if (Ask(ws.platform,
            {"This button may alter your VRS sharing capabilities. Are you sure you want to do this?",
             "Proceed with Caution", MsgButtons::YesNo, MsgIcon::None, 1}) != MsgAnswer::Yes)
        return result;

    SetUpAnswers answers;
    if (role == ShareAs::Publisher) {
        const std::optional<SetUpAnswers> asked = AskPublisherQuestions(ws, folder, shared);
        if (!asked)
            return result;
        answers = *asked;
    }

    // Another publisher runs and stays: this workstation is set up as the
    // other user it is, and says so.
    if (answers.runningPublisher)
        role = ShareAs::OtherUser;

    // Every question is answered: the files are written now. The bump first,
    // through the notice the bumped publisher heeds: without it, its next
    // look would take the marker's loss for an accident and post it again,
    // and the bump would be undone before this workstation starts as
    // publisher. A bump that fails leaves every file as it was; a write of
    // the set-up's own that fails after it says so (TellNotWritten).
    if (answers.bumpedMarker) {
        const std::string other = MarkerStation(*answers.bumpedMarker);
        const BumpOff bumped = BumpPublisherOff(ResolveFileName(shared, *answers.bumpedMarker),
                                                ws.paths.UserId.empty() ? *answers.newName : ws.paths.UserId);
        if (bumped.outcome != BumpOff::Outcome::Done) {
            Tell(ws.platform,
                 other + " could not be bumped off (" + FileErrorText(bumped.error) +
                     "). Nothing was set up: please try again.",
                 "Sharing Set-Up", MsgIcon::Exclamation);
            return result;
        }
    }
    if (answers.newName) {
        if (const int error = WritePublisherId(folder, *answers.newName); error != kFileOk) {
            TellNotWritten(ws, "The workstation name", error, answers.bumpedMarker);
            return result;
        }
    }
    const std::string roleWord = role == ShareAs::Publisher ? "Publish" : "Subscribe";
    if (const int error = WriteSharingFile(folder, roleWord, sharedText); error != kFileOk) {
        TellNotWritten(ws, std::string(kSharingFile), error, answers.bumpedMarker);
        return result;
    }
    result.written = true;
    ws.paths.SharingPath = SharingPathOf(sharedText);
    if (role == ShareAs::OtherUser)
        HandOver(ws, folder, shared);
    LogSetUp(ws, folder, roleWord + "," + sharedText);
    if (answers.runningPublisher) {
        Tell(ws.platform,
             *answers.runningPublisher +
                 " is the publisher in this shared folder, so this workstation was not set up as "
                 "Publisher: it is set up as Other User and takes a fresh copy of the published data at "
                 "each start. To publish from here, bump the publisher off first (Utilities, Bump "
                 "Publisher) and set sharing up again.",
             "Sharing Set-Up", MsgIcon::Information);
    }
    if (role == ShareAs::Publisher)
        CarryWebEngine(ws, folder, shared);
    Tell(ws.platform, roleWord + " path written to sharing.txt", sharedText, MsgIcon::None);
    if (answers.allDataFolders)
        SetUpAllDataFolders(ws, shared);
    if (publishWhenDone && role == ShareAs::Publisher)
        result.publishedAsPublisher = ClaimAndPublish(ws, shared);
    return result;
}

bool TurnSharingOff(Workspace& ws) {
    const std::filesystem::path folder = SharingSetUpFolder(ws);
    if (!FileExistsCi(folder, kSharingFile))
        return false;
    if (Ask(ws.platform, {"This will turn sharing off at this computer only.", "VRS Sharing Setup",
                          MsgButtons::OkCancel, MsgIcon::Information, 0}) != MsgAnswer::Ok)
        return false;
    if (const int error = RemoveFile(ResolveFileName(folder, kSharingFile)); error != kFileOk) {
        Tell(ws.platform, std::string(kSharingFile) + " could not be removed (" + FileErrorText(error) + ").",
             "VRS", MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void RunSharingSetUp(Workspace& ws, const std::function<void()>& openWindow) {
    const auto sharingFile = [&ws] {
        return ReadFileBytes(ResolveFileName(SharingSetUpFolder(ws), kSharingFile));
    };
    const std::optional<std::string> before = sharingFile();
    openWindow();
    if (sharingFile() != before)
        Tell(ws.platform, std::string(kSharingRelaunchHint), "VRS Sharing Setup", MsgIcon::Information);
}

}  // namespace varsen
