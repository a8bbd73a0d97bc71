#include "sharing/LogOn.h"

#include <algorithm>
#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/NotesSync.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/UserTable.h"
#include "sharing/requests/RequestFile.h"
#include "sharing/requests/SharedFolderRequests.h"
#include "store/EndProgram.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/changes/Requests.h"
#include "store/formats/CsvFields.h"
#include "store/formats/SharingFile.h"
#include "store/formats/SiteFile.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The whole name of a marker, without its extension: a user id may hold a
// "." of its own.
std::string MarkerName(const fs::path& marker) {
    return marker.stem().string();
}

fs::path SharedFolderOf(const Workspace& ws) {
    return fs::path(ws.paths.SharingPath);
}

// "VrsProfile" read as fields separated by commas or line ends.
std::optional<std::vector<std::string>> ProfileFields(const fs::path& basePath) {
    const fs::path path = ResolveFileName(basePath, kProfileFile);
    if (!IsFile(path))
        return std::nullopt;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(path);
    if (!lines)
        return std::nullopt;
    std::vector<std::string> fields;
    for (const std::string& line : *lines) {
        for (std::string& field : ReadCsvLine(line))
            fields.push_back(std::move(field));
    }
    return fields;
}

// The profile word of the second form for an option.
std::string ProfileWord(RoleOption option) {
    switch (option) {
        case RoleOption::Publisher:
            return "publisher";
        case RoleOption::Editor:
            return "editor";
        case RoleOption::Contributor:
            return "contributor";
        case RoleOption::Subscriber:
        case RoleOption::Staff:
            return "subscriber";
        case RoleOption::None:
            break;
    }
    return {};
}

void WriteProfile(Workspace& ws, const LogOnForm& form, const UserTableLine& user) {
    const fs::path path = ResolveFileName(ws.paths.BasePath, kProfileFile);
    if (IsFile(path)) {
        if (!form.setAsDefault)
            return;
        Trace(ws, "User has checked the reset profile box");
        std::vector<std::string> lines{form.userId, ProfileWord(form.role)};
        if (ws.paths.ProfileRole == "staff") {
            const std::optional<Profile> old = ReadProfile(ws.paths.BasePath);
            lines.push_back(old ? old->staffCode : std::string());
            lines.push_back(old ? old->team : std::string());
        }
        WriteTextFileAtomic(path, lines);
        return;
    }
    WriteTextFileAtomic(path, {CsvLine({user.userName, user.level})});
    Trace(ws, "We just created the VRSProfile file");
}

void Warn(Workspace& ws, std::string_view text, std::string_view title = kLogOnSetUpTitle) {
    Tell(ws.platform, std::string(text), std::string(title), MsgIcon::Exclamation);
}

// The first-time path: the window is made ready for a first password.
LogOnOutcome FirstTimeUser(Workspace& ws, const UserTableLine& user) {
    Trace(ws, "First time user needs to set password.");
    const RoleOption option = RoleOptionOf(user.level);
    if (option == RoleOption::None) {
        Warn(ws,
             "Your network sharing file contains an error. Please notifiy your VRS sharing manager or refer "
             "to "
             "your VRS sharing documentation.",
             "VRS Sharing Error - " + user.level);
        Trace(ws, "cmdLogOn thinks something is wrong and is throwing this back.");
        return {LogOnResult::Stopped, RoleOption::None};
    }
    Ask(ws.platform, {"Welcome to VRS Sharing. You need to set up your password.\n\nClick 'OK' here and then "
                      "enter your password twice on the Log On window.",
                      std::string(kLogOnSetUpTitle), MsgButtons::Ok, MsgIcon::Question, 0});
    // The next log-on writes the profile anew.
    if (const std::optional<Profile> profile = ReadProfile(ws.paths.BasePath);
        profile && LowerAscii(profile->userName) == LowerAscii(user.userName))
        RemoveFile(ResolveFileName(ws.paths.BasePath, kProfileFile));
    Trace(ws, "cmdLogOn is bailing out search on this text");
    return {LogOnResult::FirstPassword, option};
}

// Only one publisher signs on: the marker of another user, or of this
// user's id posted by another workstation, downgrades this user to Editor.
// A leftover "tempPub.pub" counts as none and is deleted; the markers after
// it are still looked at.
RoleOption OnePublisher(Workspace& ws, const fs::path& shared, const std::string& userId) {
    const std::optional<std::string> own = SafeName(userId);
    for (const fs::path& marker : FilesWithExtension(shared, kPublisherMarkerExtension)) {
        if (LowerAscii(marker.filename().string()) == LowerAscii(kLeftoverPublisherMarker)) {
            RemoveFile(marker);
            continue;
        }
        const std::string other = MarkerName(marker);
        if (own && LowerAscii(other) == LowerAscii(*own) && OwnPublisherMarker(ws, marker))
            continue;
        const std::string text =
            NameFromSafeName(other) +
            " is already signed on as the Publisher. You are being downgraded \nto Editor "
            "status. Click on Utilities to bump this Publisher off.";
        Warn(ws, text, "Network Sharing");
        Trace(ws, "MsgBox:" + text);
        Trace(ws, "User knocked down to Editor");
        return RoleOption::Editor;
    }
    return RoleOption::Publisher;
}

// The publisher's own data set against the one published: a newer
// publication is fetched (unless the user chose not to), an older one is
// published once more by the start-up.
void ComparePublications(Workspace& ws, const fs::path& shared, bool skipNetData) {
    std::optional<std::string> localLine;
    if (ws.WorkFileExists(kPublishSequenceFile)) {
        const std::optional<PublishSequenceLines> read =
            ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
        localLine = read ? read->sequence : std::string();
    } else {
        WritePublishSequenceFile(ws.paths.WorkingDir / std::string(kPublishSequenceFile),
                                 {std::string(kNeverPublished), std::string(kNewLocalVersionDate)});
        Trace(ws, "New pubseq.dat file has been created");
    }
    Trace(ws, "The LocalSequence = " + localLine.value_or(""));
    Trace(ws, "The LocalVersion = " + std::string(kVersionDate));
    const PublishSequence local = localLine ? TrustedSequence(*localLine) : PublishSequence{};
    const std::optional<PublishedStudentFile> file = FindPublishedStudentFile(shared, ws.dates.VRSDIR);
    const PublishSequence published = file ? file->sequence : PublishSequence{};
    if (file)
        Trace(ws, file->path.filename().string());

    // A roll back here is a new start of the line: it is published, never
    // replaced (sharing/LineOfDescent.h).
    const bool startOfLine = ws.WorkFileExists(kStartOfLineFile);
    if (startOfLine) {
        ws.paths.BeSureToPublish = true;
    } else if (PublishedBefore(local, published) && !skipNetData) {
        Trace(ws, "We are going for a fresh copy of the files");
        Trace(ws, "cmdLogOn is calling frmCopyDataFiles");
        CloseAllFiles(ws);
        ws.Fetch().CopyDataFiles(ws, shared, ws.paths.WorkingDir);
        if (ws.openFiles)
            ws.openFiles(ws, OpenMode::SkipCheck);
        Trace(ws, "Returning to cmdLogOn from frmCopyDataFiles");
        // A copy that failed or was refused left the working folder's
        // sequence as it was: it must stay so, or this publisher would
        // publish its older data over the newer publication.
        const std::optional<PublishSequenceLines> after =
            ReadPublishSequenceFile(ws.WorkFile(kPublishSequenceFile));
        if (after && TrustedSequence(after->sequence) == published) {
            WritePublishSequenceFile(ws.WorkFile(kPublishSequenceFile),
                                     {published.Text(), std::string(kVersionDate)});
            Trace(ws, "LocalVersion=" + std::string(kVersionDate));
        } else {
            Trace(ws, "The published data set was not copied; pubseq.dat is left as it was");
        }
    } else if (PublishedBefore(published, local) && local.number > 0) {
        ws.paths.BeSureToPublish = true;
    }
    RemoveFile(ResolveFileName(ws.paths.WorkingDir, kSafeNetFile));
}

// A publisher after another one first merges the notes.
void AfterLastPublisher(Workspace& ws, const fs::path& shared, const std::string& userId) {
    const std::vector<fs::path> was = FilesWithExtension(shared, kLastPublisherExtension);
    if (was.empty())
        return;
    Trace(ws, "The LastPublisher = " + was.front().filename().string());
    const std::optional<std::string> own = SafeName(userId);
    if (!own || LowerAscii(MarkerName(was.front())) != LowerAscii(*own)) {
        Trace(ws, "cmdLogOn is calling sub SynchComments");
        SynchComments(ws);
        Trace(ws, "Returned to cmdLogOn from sub SynchComments");
    }
    RemoveFile(was.front());
}

// A user whose requests still wait for the publisher is warned not to make
// the same changes again. All that is known is that they wait: whether a
// publisher is signed on says nothing of when it polls.
void WarnOfWaitingRequests(Workspace& ws, const fs::path& shared, const std::string& userId) {
    if (!RequestsWait(shared, userId))
        return;
    Tell(ws.platform,
         "Additions and changes that you have made to some student records the last time you ran VRS still "
         "wait for the publisher and will appear once it has applied them.\n\nMake sure you DO NOT repeat "
         "these changes. To do so will result in duplicate entries when the publisher applies them.",
         "");
}

void TellAccessError(Workspace& ws, int error) {
    const std::string description = FileErrorText(error);
    const std::string text = error == kPathFileAccessError
                                 ? "Error writing to " + ws.paths.SharingPath + std::string(kUserTableFile) +
                                       "\n\nClose down all other applications and try again. If the problem "
                                       "continues, try relaunching your computer."
                                 : " " + std::to_string(error) + " - " + description;
    Warn(ws, text, "VRS Sharing Access Error - " + description);
}

}  // namespace

RoleOption RoleOptionOf(std::string_view word) {
    const std::string letters = LowerAscii(word.substr(0, 3));
    if (letters == "pub")
        return RoleOption::Publisher;
    if (letters == "edi")
        return RoleOption::Editor;
    if (letters == "con")
        return RoleOption::Contributor;
    if (letters == "sub")
        return RoleOption::Subscriber;
    if (letters == "sta")
        return RoleOption::Staff;
    return RoleOption::None;
}

std::string RoleWord(RoleOption option) {
    switch (option) {
        case RoleOption::Publisher:
            return "Publish";
        case RoleOption::Editor:
            return "Edit";
        case RoleOption::Contributor:
            return "Contribute";
        case RoleOption::Subscriber:
            return "Subscribe";
        case RoleOption::Staff:
            return "Staff";
        case RoleOption::None:
            break;
    }
    return {};
}

RoleOption LimitRole(RoleOption selected, std::string_view level) {
    if (selected == RoleOption::None)
        return RoleOption::None;
    RoleOption ceiling = RoleOption::Staff;
    switch (RoleOptionOf(level)) {
        case RoleOption::Publisher:
        case RoleOption::Editor:
            ceiling = RoleOption::Publisher;
            break;
        case RoleOption::Contributor:
            ceiling = RoleOption::Contributor;
            break;
        case RoleOption::Subscriber:
            ceiling = RoleOption::Subscriber;
            break;
        default:
            break;
    }
    // The options stand in order from the highest role to the lowest.
    return std::max(selected, ceiling);
}

std::optional<Profile> ReadProfile(const fs::path& basePath) {
    std::optional<std::vector<std::string>> fields = ProfileFields(basePath);
    if (!fields)
        return std::nullopt;
    fields->resize(std::max<std::size_t>(fields->size(), 4));
    return Profile{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]};
}

LogOnStart LoadLogOn(Workspace& ws) {
    LogOnStart start;
    Trace(ws, "Checking to see if VRSNetAdmin.exe exists");
    start.netAdminPresent = FileExistsCi(ws.paths.BasePath, kNetAdminProgram);
    Trace(ws, "Checking UserProfile");
    const std::optional<Profile> profile = ReadProfile(ws.paths.BasePath);
    if (!profile) {
        Warn(ws,
             "The VRS sharing profile is missing or not yet set up on this computer.\nIf you have not yet "
             "set up "
             "a password, enter one now.");
        ws.paths.ProfileUserName = kNoProfileUser;
        Trace(ws, "Profile is missing ... defauling to subscriber for now");
        return start;
    }
    start.hasProfile = true;
    ws.paths.ProfileUserName = profile->userName;
    ws.paths.ProfileRole = profile->role;
    start.userId = profile->userName;
    if (ws.paths.NetUserStatus == "staff") {
        ws.paths.ProfileRole = "staff";
        start.staffMode = true;
    }
    Trace(ws, "This MachineID = " + ws.paths.ProfileUserName);
    Trace(ws, "This MachineStatus = " + ws.paths.ProfileRole);
    start.role = RoleOptionOf(ws.paths.ProfileRole);
    if (start.role == RoleOption::None)
        Warn(ws,
             "There is an error in your sharing profile. Try deleting the file " +
                 ShownName((ws.paths.BasePath / std::string(kProfileFile)).string()) +
                 " and relaunching the program.",
             "Sharing Setup Error - " + ws.paths.NetUserStatus);
    return start;
}

LogOnOutcome LogOn(Workspace& ws, const LogOnForm& form, HashCost cost) {
    Trace(ws, "User has clicked cmdLogOn");
    if (form.userId.empty()) {
        Ask(ws.platform, {"Please enter your user ID" + std::string(22, ' '), "VRS Sharing", MsgButtons::Ok,
                          MsgIcon::Question, 0});
        return {};
    }
    if (form.role == RoleOption::None) {
        Warn(ws, "Please choose your status before you log on.");
        return {};
    }
    const fs::path shared = SharedFolderOf(ws);
    Trace(ws, "cmdLogOn is Calling sub TestCntrlHLd");
    UserTableLock lock = TestCntrlHld(ws, shared);
    if (!lock.Held()) {
        Warn(ws, kNoLockMessage);
        return {};
    }
    // The table is read once, under the lock; every message comes after the
    // lock is let go.
    Trace(ws, "Opening the control file, searching for: " + form.userId);
    std::optional<std::vector<UserTableLine>> table = lock.Read();
    const UserTableLine* found = table ? FindUser(*table, form.userId) : nullptr;
    if (!found) {
        lock.Release();
        Warn(ws, table ? kUnknownUserMessage : kNoLockMessage);
        Trace(ws, "UserID was not found");
        return {};
    }
    const UserTableLine user = *found;
    if (PasswordKindOf(user) == PasswordKind::NotSet) {
        lock.Release();
        return FirstTimeUser(ws, user);
    }
    // Checks the password, and replaces an old digest by a hash; the lock is
    // released on every path. Only a verified password goes on.
    switch (CheckLogOnPassword(lock, std::move(*table), form.userId, form.password, cost)) {
        case PasswordOutcome::Done:
            break;
        case PasswordOutcome::VerifiedNotStored:
            Warn(ws, kPasswordNotUpdatedMessage);
            Trace(ws, "The password could not be stored as a hash this time");
            break;
        case PasswordOutcome::Refused:
        case PasswordOutcome::UnknownUser: {
            std::string text(kWrongPasswordMessage);
            if (form.password == UpperAscii(form.password))
                text += kCapsLockHint;
            Warn(ws, text);
            Trace(ws, "cmdLogOn is bailing out: wrong password");
            return {};
        }
        case PasswordOutcome::NotHeld:
        case PasswordOutcome::Failed:
            Warn(ws, kNoLockMessage);
            Trace(ws, "cmdLogOn is bailing out: the password could not be checked");
            return {};
    }

    WriteProfile(ws, form, user);

    // Only a publisher- or editor-level user may update the administration
    // program, and this system never installs or starts it.
    RemoveFile(ResolveFileName(ws.paths.BasePath, kNetAdminUpdate));

    // The station id is this run's before any marker names it: a copy of
    // a running workstation's folder takes one of its own here.
    ClaimStation(ws, shared);
    RoleOption role = LimitRole(form.role, user.level);
    if (role == RoleOption::Publisher)
        role = OnePublisher(ws, shared, user.userName);
    Trace(ws, "We are " + RoleWord(role));
    // The publisher's marker is the user's; the sign-on marker and the
    // notice of new data are this workstation's under the user's id.
    ws.paths.UserId = user.userName;
    if (const std::optional<fs::path> tickle = StationFile(ws, shared, kTickleExtension))
        RemoveFile(*tickle);
    if (role == RoleOption::Publisher) {
        if (const std::optional<fs::path> marker = UserFile(shared, user.userName, kPublisherMarkerExtension))
            PostPublisherMarker(ws, *marker);
    } else if (const std::optional<fs::path> marker = StationFile(ws, shared, kSignedOnExtension)) {
        if (!IsFile(*marker) || !RenewStamp(*marker))
            WriteTextFileAtomic(*marker, {});
    }
    // A send of an earlier run that was cut short left its requests under
    // the name of an append under way: they wait for the publisher again.
    PutBackOwnLeftRequests(ws, shared, user.userName);
    // Requests an earlier run made and could not send (it was stopped, or
    // the shared folder failed) go now, before anything is downloaded. A
    // publisher's check skips those its data holds (its memory notes them
    // with their changes) and applies those a download took away.
    SendWaitingRequests(ws, WaitingTold::HowMany);

    std::string sharedPath = ws.paths.SharingPath;
    while (sharedPath.size() > 1 && (sharedPath.back() == '/' || sharedPath.back() == '\\'))
        sharedPath.pop_back();
    ws.paths.SharedPath = sharedPath;
    WriteSharingFile(ws.paths.WorkingDir, RoleWord(role), sharedPath);
    ws.paths.NetUserStatus = RoleWord(role);

    if (role == RoleOption::Publisher) {
        AfterLastPublisher(ws, shared, user.userName);
        ComparePublications(ws, shared, form.skipNetData);
    } else {
        WarnOfWaitingRequests(ws, shared, user.userName);
    }
    return {LogOnResult::LoggedOn, role};
}

PasswordSetResult SetPassword(Workspace& ws, const LogOnForm& form, HashCost cost) {
    if (TrimBlanks(form.password).size() < 5) {
        Warn(ws, kShortPasswordMessage);
        return PasswordSetResult::TryAgain;
    }
    if (form.password != form.password2) {
        Warn(ws, kPasswordMismatchMessage);
        return PasswordSetResult::TryAgain;
    }
    const fs::path shared = SharedFolderOf(ws);
    // Which question to ask is decided on the table as the log-on reads it,
    // under the lock: the table moves between its names as workstations
    // take it and let it go, and the lock waits for it, or gives it its name
    // back, where one look may find it under none. The lock is let go before
    // the question; the answer is checked again under the lock.
    std::optional<UserTableLine> user;
    {
        UserTableLock lock = TestCntrlHld(ws, shared);
        const std::optional<std::vector<UserTableLine>> table = lock.Read();
        lock.Release();
        if (!table) {
            Warn(ws, kNoLockMessage);
            return PasswordSetResult::Failed;
        }
        if (const UserTableLine* found = FindUser(*table, form.userId))
            user = *found;
    }
    if (!user) {
        Warn(ws, kUnknownUserToChangeMessage);
        EndProgram(ws);
    }
    const bool first = PasswordKindOf(*user) == PasswordKind::NotSet;
    std::optional<std::string> answer;
    SiteState site;
    if (first) {
        // A first password is set only with the site's verification code:
        // knowing a user's id is not enough to claim the account.
        if (LoadSiteFile(ws.paths, site).status != SiteLoadStatus::Loaded) {
            Warn(ws, kFirstPasswordRefusedMessage);
            return PasswordSetResult::Refused;
        }
        answer = AskText(ws.platform, {std::string(kFirstPasswordCodePrompt), "Verification Code", "", true});
    } else {
        answer = AskText(ws.platform, {"Enter your old password now", "Verify Old Password", "", true});
    }
    if (!answer)
        return PasswordSetResult::Cancelled;

    CloseAllFiles(ws);
    UserTableLock lock = TestCntrlHld(ws, shared);
    if (!lock.Held()) {
        Warn(ws, kNoLockMessage);
        return PasswordSetResult::Failed;
    }
    const PasswordOutcome outcome =
        first ? SetFirstPassword(lock, site, form.userId, form.password, *answer, cost)
              : ChangePassword(lock, form.userId, *answer, form.password, cost);
    switch (outcome) {
        case PasswordOutcome::Done:
            RegisterSharing(ws, form.role);
            return PasswordSetResult::Set;
        case PasswordOutcome::Refused:
            if (first) {
                Warn(ws, kFirstPasswordRefusedMessage);
            } else {
                Warn(ws, kWrongOldPasswordMessage);
                // Under the user's name: the publisher knows a sender by no other.
                SendRequest(ws, kLogRequestCode, user->userName, {"Failed attempt to change password"});
            }
            return PasswordSetResult::Refused;
        case PasswordOutcome::UnknownUser:
            Warn(ws, kUnknownUserToChangeMessage);
            EndProgram(ws);
        case PasswordOutcome::NotHeld:
        case PasswordOutcome::Failed:
        case PasswordOutcome::VerifiedNotStored:
            break;
    }
    TellAccessError(ws, kPathFileAccessError);
    return PasswordSetResult::Failed;
}

int RegisterSharing(Workspace& ws, RoleOption option) {
    CloseAllFiles(ws);
    return WriteSharingFile(ws.paths.WorkingDir, LowerAscii(RoleWord(option)), ws.paths.SharingPath);
}

void TurnOffNetworking(Workspace& ws) {
    if (Ask(ws.platform, {"Disable all networking features?", "Dr. VRS", MsgButtons::YesNo, MsgIcon::Question,
                          0}) != MsgAnswer::Yes)
        return;
    CloseAllFiles(ws);
    RemoveFile(ResolveFileName(ws.paths.WorkingDir, kSharingFile));
    Tell(ws.platform, "No please re-launch VRS");
    EndProgram(ws);
}

void NetworkAdmin(Workspace& ws) {
    Warn(ws, kNetAdminNotAvailable, "Network Admin");
}

}  // namespace varsen
