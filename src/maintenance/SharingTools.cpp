/*
 * Looks after this workstation's part in data sharing and its upkeep: bumping off the publisher,
 * forcing a download, switching the recovery system, starting an update and clearing the event
 * log. The steps talk to other workstations and to the next start-up through small files, in the
 * shared folder or among the work files, so the order in which these are written and removed
 * matters. Actions that need a relaunch write their file first and call EndProgram last, and a
 * failed write keeps the program running. Results come back as outcomes, mostly after the user has
 * been told.
 */
#include "maintenance/SharingTools.h"

#include <algorithm>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/RecoverySwitch.h"
#include "store/Workspace.h"
#include "store/formats/Secrets.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpdateTitle = "Varsen Update";

// An unset SharingPath gives an empty path, which BumpPublisher tests before it searches.
fs::path SharingFolder(const Workspace& ws) {
    return fs::path(ws.paths.SharingPath);
}

// Appends `bumper` to the bump-off notice beside the publisher's marker
// (the marker's name with ".off") and reads it back: 0 once the notice's
// last line names the bumper, else a file error.
int AppendBumpOffNotice(const fs::path& shared, const std::string& markerName, const std::string& bumper) {
    // The extension is added to the whole marker name rather than replacing a part of it: for
    // "a.b" the notice is "a.b.off", not "a.off".
    const fs::path notice = ResolveFileName(shared, markerName + std::string(kBumpOffExtension));
    // Appending keeps the lines of earlier notices, so the newest bumper is the last one.
    if (const int error = AppendTextLines(notice, {bumper}); error != kFileOk)
        return error;
    int error = kFileOk;
    const std::optional<std::string> written = ReadFileBytes(notice, error);
    if (!written)
        return error;
    // The check relies on AppendTextLines ending a line with CR LF: for bumper "ann" the file must
    // end in "ann\r\n". If that line ending changed, a good write would be reported as
    // kFileIoError.
    return written->ends_with(bumper + "\r\n") ? kFileOk : kFileIoError;
}

}  // namespace

// Finds marker files by their extension, whatever its letter case; a name made of the extension
// alone does not count. An error while listing ends the loop and is left in `ec`, while markers
// found before it are still considered.
std::optional<fs::path> FirstPublisherMarker(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> markers;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kPublisherMarkerExtension.size() &&
            LowerAscii(name.substr(name.size() - kPublisherMarkerExtension.size())) ==
                kPublisherMarkerExtension)
            markers.push_back(it->path());
    }
    if (markers.empty())
        return std::nullopt;
    // Directory order is not specified, so the smallest path is taken: the same set of markers
    // gives the same choice on each call.
    return *std::min_element(markers.begin(), markers.end());
}

BumpOff BumpPublisherOff(const fs::path& marker, const std::string& bumper) {
    // The bumped publisher finds who bumped it when it next looks: the
    // notice stands before the marker goes.
    const fs::path shared = marker.parent_path();
    if (const int error = AppendBumpOffNotice(shared, marker.stem().string(), bumper); error != kFileOk)
        return {BumpOff::Outcome::NoticeNotWritten, error};
    std::error_code ec;
    // Removal is believed only when the marker is really gone. If RemoveFile reports success but
    // the file is still there, kPermissionDenied is returned so that the caller has an error to
    // show.
    if (const int error = RemoveFile(marker); error != kFileOk || fs::exists(marker, ec))
        return {BumpOff::Outcome::NotRemoved, error != kFileOk ? error : kPermissionDenied};
    return {};
}

// Changes nothing until the user has agreed and the verification code was accepted. Without a
// sharing path no search is made and the outcome is NoPublisher.
BumpOutcome BumpPublisher(Workspace& ws) {
    const fs::path shared = SharingFolder(ws);
    std::error_code ec;
    const std::optional<fs::path> marker = shared.empty() ? std::nullopt : FirstPublisherMarker(shared, ec);
    if (!marker)
        return BumpOutcome::NoPublisher;
    // The marker bears the whole user id or workstation name, made safe for a
    // file name: an id may hold a "." of its own.
    const std::string markerName = marker->stem().string();
    // Turns the safe file name back into the name for the messages. It is for display only;
    // BumpPublisherOff derives its file names from the marker path.
    const std::string station = PrintableExcerpt(NameFromSafeName(markerName));

    const std::string title = "Remove current Publisher";
    if (Ask(ws.platform, {"Would you like to bump the user at " + station + " off as the current publisher?",
                          title, MsgButtons::YesNoCancel, MsgIcon::Question, 0}) != MsgAnswer::Yes)
        return BumpOutcome::Declined;
    // A cancelled code box also ends here as WrongCode, since only Accepted goes on.
    if (AskVerificationCode(ws.platform, ws.site, "Enter your verification code", "") !=
        CodeAnswer::Accepted) {
        Tell(ws.platform, "That was not the correct code.", "VRS", MsgIcon::None);
        return BumpOutcome::WrongCode;
    }

    const BumpOff bumped = BumpPublisherOff(*marker, ws.paths.UserId);
    // This failure means the marker was never touched, so the message can say that the user is
    // still the publisher.
    if (bumped.outcome == BumpOff::Outcome::NoticeNotWritten) {
        Tell(ws.platform,
             "The notice to the user at " + station + " could not be written (" +
                 FileErrorText(bumped.error) + "). The user is still the publisher.",
             title, MsgIcon::Exclamation);
        return BumpOutcome::NoticeNotWritten;
    }
    if (bumped.outcome == BumpOff::Outcome::NotRemoved) {
        Tell(ws.platform,
             "The user at " + station + " could not be bumped off (" + FileErrorText(bumped.error) + ").",
             title, MsgIcon::Exclamation);
        return BumpOutcome::NotRemoved;
    }
    Tell(ws.platform,
         "The user at " + station + " has been bumped off. You may now relaunch VRS as a Publisher.", "VRS",
         MsgIcon::None);
    EndProgram(ws);
}

int ForceDownload(Workspace& ws) {
    // The file is written without lines, so its presence alone carries the request to the next
    // start. It must be on the disk before the user is told to relaunch.
    if (const int error = WriteTextFileAtomic(ws.WorkFile(kDownloadAnywayFile), {}); error != kFileOk) {
        Tell(ws.platform, "The next download could not be prepared (" + FileErrorText(error) + ").", "VRS",
             MsgIcon::Exclamation);
        return error;
    }
    Tell(ws.platform, "Relaunch your program to download the data.", "VRS", MsgIcon::None);
    EndProgram(ws);
}

RecoverySwitchOutcome SwitchRecoveryRecords(Workspace& ws, bool off) {
    const NetRole role = NetRoleOf(ws.paths.NetUserStatus);
    // Only a publisher or a subscriber may flip the switch; another role leaves without a message,
    // so the caller has to deal with NotThisRole.
    if (role != NetRole::Publisher && role != NetRole::Subscriber)
        return RecoverySwitchOutcome::NotThisRole;
    const fs::path shared = SharingFolder(ws);
    const std::string system = "Distributed Data Recovery System ";
    // Both helpers return true on success, and the negation picks out the failure of whichever one
    // `off` selects.
    if (off ? !WriteRecoveryOffIn(ws, shared) : !RemoveRecoveryOffIn(shared)) {
        Tell(ws.platform, system + "could not be turned " + (off ? "off." : "on."), "VRS",
             MsgIcon::Exclamation);
        return RecoverySwitchOutcome::Failed;
    }
    Tell(ws.platform, system + (off ? "is turned off" : "is turned on"), "VRS", MsgIcon::None);
    return off ? RecoverySwitchOutcome::TurnedOff : RecoverySwitchOutcome::TurnedOn;
}

std::string CaptionVersionDate(std::string_view caption) {
    const std::size_t at = caption.find("date:");
    // "date:" has five characters and one more is skipped, so the bound is checked before substr,
    // which throws when it starts past the end. In "VRS date: 01/02/24" the tag is at 4 and the
    // eight characters from 10 give "01/02/24"; a caption ending in "date:" gives an empty string.
    if (at == std::string_view::npos || at + 6 > caption.size())
        return {};
    return std::string(caption.substr(at + 6, 8));
}

UpdateOutcome UpdateSoftware(Workspace& ws, std::string_view mainCaption) {
    if (Ask(ws.platform,
            {"The Varsen Program must close down before updating your software. Do you wish to do "
             "that now?",
             kUpdateTitle, MsgButtons::YesNo, MsgIcon::Question, 0}) != MsgAnswer::Yes)
        return UpdateOutcome::Declined;

    // The next start-up compares this with the version it runs.
    if (const int error =
            WriteTextFileAtomic(ws.BaseFile(kUpdateAttemptFile), {CaptionVersionDate(mainCaption)});
        error != kFileOk) {
        Tell(ws.platform, "The update could not be prepared (" + FileErrorText(error) + ").", kUpdateTitle,
             MsgIcon::Exclamation);
        return UpdateOutcome::AttemptNotWritten;
    }
    // Removed only after the attempt was recorded, so a failed write above leaves the due file in
    // place.
    RemoveFile(ws.BaseFile(kUpdateDueFile));
    // Publishing has to come before the test below, which reads DataChanged and the not-published
    // file as this call leaves them.
    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    // Another workstation may take the publisher's role while this one
    // updates, unless this one's work did not reach the shared folder: the
    // new publisher would publish without it.
    const bool unpublished = ws.DataChanged || ws.WorkFileExists(kNotPublishedFile);
    // The role is given up only by a publisher with a sharing path whose work is all published;
    // otherwise it is kept during the update.
    if (NetRoleOf(ws.paths.NetUserStatus) == NetRole::Publisher && !ws.paths.SharingPath.empty() &&
        !unpublished)
        ws.Sharing().GiveUpPublisherRole(ws);

    const std::string& page = ws.paths.UpdatePage;
    // Without a launcher, or when the page does not open, the program stays running and the user
    // is given the page to visit.
    if (ws.platform.launcher && ws.platform.launcher->OpenUrl(page)) {
        EndProgram(ws);
    }
    Tell(ws.platform,
         "VRS was not able to launch your web browser. Please got to " + page + " to update your program.",
         "VRS", MsgIcon::None);
    return UpdateOutcome::PageNotOpened;
}

// False covers both a refusal and a failed write; only the failed write brings a message.
bool ClearEventLog(Workspace& ws) {
    if (Ask(ws.platform,
            {"This log may be needed to diagnose errors in your data files. Are you sure you want to "
             "clear it at this time?",
             std::string(kNoticeTitle), MsgButtons::YesNo, MsgIcon::Exclamation, 0}) != MsgAnswer::Yes)
        return false;
    // Without a clock the record carries a default date and time in month-first form, so the log
    // can still be cleared.
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    // The log starts again with this one record; it is replaced whole, so it
    // is never half written.
    const std::vector<std::string> lines = {
        PrintZoneLine(
            {ShortDateText(now.date, monthFirst), LongTimeText(now.time, monthFirst), "Log Cleared by User"}),
        RuleLine(47)};
    if (const int error = WriteTextFileAtomic(ws.WorkFile(kEventLogFile), lines); error != kFileOk) {
        Tell(ws.platform, "The log could not be cleared (" + FileErrorText(error) + ").",
             std::string(kNoticeTitle), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

}  // namespace varsen
