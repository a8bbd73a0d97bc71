/*
 * Decides from date.dat whether the last backup is old enough to ask about, and runs the quick
 * backup that renews that date. BackupReminderDue takes the file's second item as the day of the
 * last backup, RemindOfBackup puts the question, and FloppyBackUp does the copying. The two ends
 * meet in date.dat: FloppyBackUp writes today's date there only after a complete copy, and the
 * next check counts from it. CopyToMedia drives the copy itself and calls back here for the
 * progress bar and for the user's choice after a failed file.
 */
#include "maintenance/BackupReminder.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/MediaCopy.h"
#include "maintenance/UtilitiesLoad.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// A file with only this line holds a single item, which BackupReminderDue takes to mean that no
// backup day is known yet.
constexpr const char* kNewDateFileLine = "VRS";
constexpr int kReminderAfterDays = 7;

// Without a clock in the platform the answer is false, day before month. Writing and parsing both
// ask here, so a date goes into date.dat in the order it is read back in.
bool MonthFirst(const Workspace& ws) {
    return ws.platform.clock && ws.platform.clock->MonthFirst();
}

std::string TodayText(const Workspace& ws) {
    return ShortDateText(Today(ws), MonthFirst(ws));
}

// The comma-separated items of the file, as a sequential read takes them:
// items of every line in turn, enclosing quotes and outer blanks removed.
std::vector<std::string> Items(const std::vector<std::string>& lines) {
    std::vector<std::string> items;
    for (const std::string& line : lines) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = line.find(',', start);
            std::string item =
                TrimBlanks(line.substr(start, comma == std::string::npos ? comma : comma - start));
            // The size check keeps a lone quote character from counting as both the opening and
            // the closing one.
            if (item.size() >= 2 && item.front() == '"' && item.back() == '"')
                item = item.substr(1, item.size() - 2);
            items.push_back(item);
            if (comma == std::string::npos)
                break;
            // A comma at the end of a line still yields one more, empty item: for "a," the next
            // search starts at the end of the text, finds nothing and stores "". An empty line
            // likewise counts as one empty item.
            start = comma + 1;
        }
    }
    return items;
}

// A date text as a calendar day; nullopt when it is none or has no year.
std::optional<std::chrono::sys_days> DayOf(const std::string& text, bool monthFirst) {
    const std::optional<ParsedDate> parsed = ParseDateText(text, monthFirst);
    if (!parsed || !parsed->year)
        return std::nullopt;
    const std::chrono::year_month_day date{*parsed->year, parsed->month, parsed->day};
    // sys_days accepts impossible dates and rolls them over (30 February 2023 would become 2
    // March), so they are turned away before the conversion.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days{date};
}

MediaErrorChoice AskAboutFailure(Workspace& ws, const MediaCopyError& error) {
    const std::string folder = PathShown(ws.paths.RemovableFolder);
    const std::string text =
        "An error has occured while attempting to copy " + error.file + " into " + folder + " (" +
        FileErrorText(error.error) + "). Be sure the USB stick that holds " + folder +
        " is inserted and can be written. If this error persists, try relaunching your computer.";
    // An answer other than Retry or Ignore ends the copy, so Abort is also the result of a box
    // closed without a choice.
    switch (
        Ask(ws.platform, {text, "Back Up Error", MsgButtons::AbortRetryIgnore, MsgIcon::Exclamation, 0})) {
        case MsgAnswer::Retry:
            return MediaErrorChoice::Retry;
        case MsgAnswer::Ignore:
            return MediaErrorChoice::Ignore;
        default:
            return MediaErrorChoice::Abort;
    }
}

// The working folder's "*.dat" files in name order.
std::vector<std::string> DataFilesToCopy(const Workspace& ws) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ws.paths.WorkingDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length check leaves out a file named just ".dat". The suffix is compared in lower
        // case, so "NOTES.DAT" is taken too, and the name is kept as it is spelled on disk.
        if (name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == ".dat" && it->is_regular_file(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::optional<std::string> BackupReminderDue(Workspace& ws) {
    if (FileExistsCi(ws.paths.BasePath, kMaintenanceMarkerFile) || ws.dates.Archive != "current" ||
        ws.WorkFileExists(kSharingFile))
        return std::nullopt;
    const fs::path dateFile = ws.WorkFile(kDateFile);
    if (!ws.WorkFileExists(kDateFile))
        WriteTextFileAtomic(dateFile, {kNewDateFileLine});
    // A file that cannot be read gives no items and so takes the same path as one holding only
    // "VRS".
    const std::vector<std::string> items =
        Items(ReadTextLines(dateFile).value_or(std::vector<std::string>{}));
    if (items.size() < 2) {
        WriteTextFileAtomic(dateFile, {kNewDateFileLine});
        return std::nullopt;
    }
    const bool monthFirst = MonthFirst(ws);
    const std::chrono::sys_days today{Today(ws)};
    const std::optional<std::chrono::sys_days> backupDay = DayOf(items[1], monthFirst);
    // With a backup on 1 May, 7 May counts 6 days and stays quiet, while 8 May counts 7 and is
    // due. A backup date in the future gives a negative count and is never due.
    if (!backupDay || (today - *backupDay).count() < kReminderAfterDays)
        return std::nullopt;
    const auto settings = ReadTextLines(ws.WorkFile(kSettingsFile));
    if (settings && settings->size() > 1 && (*settings)[1].find(kNoReminderOption) != std::string::npos)
        return std::nullopt;
    return items[1];
}

void RemindOfBackup(Workspace& ws) {
    const std::optional<std::string> backupDate = BackupReminderDue(ws);
    if (!backupDate || ws.WorkFileExists(kSharingFile))
        return;
    const MsgAnswer answer =
        Ask(ws.platform,
            {"Your data has not been backed up since: " + *backupDate + ". Would you like to back it up now?",
             std::string(kReminderTitle), MsgButtons::YesNo, MsgIcon::None, 0});
    if (answer == MsgAnswer::Yes)
        FloppyBackUp(ws);
}

QuickBackupOutcome FloppyBackUp(Workspace& ws) {
    // A folder that is not there (a stick not inserted, a first backup):
    // made with the user's consent, or another one chosen.
    while (PrepareBackupFolder(ws) != BackupFolderReady::Ready) {
        // A refused folder and one that could not be made are handled alike: the user picks
        // another, and the loop prepares that one in turn. Only a ready folder or a cancelled
        // choice ends it.
        if (!AskForBackupFolder(ws))
            return QuickBackupOutcome::Halted;
    }
    const fs::path media = ws.paths.RemovableFolder;
    const std::string folder = PathShown(media);
    // This comes before the look for a student file, so that the overwrite question is decided on
    // the folder as this call leaves it.
    SettleBackupSet(media);
    const bool earlier = FileExistsCi(media, kStudentFile);
    Progress* wait = ws.platform.progress;
    if (wait) {
        wait->Show("Backing up data:", 0);
        wait->PrintLine("Backing up data:");
    }
    auto hideWait = [wait] {
        if (wait)
            wait->Hide();
    };
    if (earlier) {
        const MsgAnswer overwrite = Ask(ws.platform, {PreviousBackupQuestion(media), "Previous Backup Exists",
                                                      MsgButtons::YesNo, MsgIcon::Critical, 0});
        // Only a clear Yes goes on. At this point no file has been copied and date.dat is
        // untouched.
        if (overwrite != MsgAnswer::Yes) {
            Tell(ws.platform, std::string(kBackupHaltedText), "Back up halted by user", MsgIcon::Question);
            hideWait();
            return QuickBackupOutcome::Halted;
        }
    }

    const std::vector<std::string> names = DataFilesToCopy(ws);
    std::vector<MediaCopyItem> items;
    for (const std::string& name : names) {
        const std::string lower = LowerAscii(name);
        MediaCopyItem item{ws.paths.WorkingDir / name, lower, MediaCopyKind::Lines, 0};
        // The names are compared in lower case, so both constants must be lower case to match. The
        // two record files are stored under their constant names, while other files keep their own
        // spelling: "Notes.DAT" stays "Notes.DAT".
        if (lower == kStudentFile)
            item = {ws.paths.WorkingDir / name, std::string(kStudentFile), MediaCopyKind::Records,
                    kStudentRecordLength};
        else if (lower == kExtensionFile)
            item = {ws.paths.WorkingDir / name, std::string(kExtensionFile), MediaCopyKind::Records,
                    kExtensionRecordLength};
        else
            item.targetName = name;
        items.push_back(std::move(item));
    }
    if (wait)
        wait->Show("Backing up supporting files", static_cast<int>(items.size()));
    // The second callback gets a zero-based index. With 12 items, index 0 shows 1 and index 11
    // shows 12, the maximum set above.
    const MediaCopyResult copied = CopyToMedia(
        media, items, [&ws](const MediaCopyError& error) { return AskAboutFailure(ws, error); },
        [wait](std::size_t i) {
            if (wait)
                wait->SetValue(static_cast<int>(i + 1));
        });
    hideWait();
    switch (copied.outcome) {
        case MediaCopyOutcome::Complete:
            // The second of these lines is the one BackupReminderDue reads, so the seven days
            // start again from today.
            WriteTextFileAtomic(ws.WorkFile(kDateFile), {TodayText(ws), TodayText(ws)});
            Tell(ws.platform,
                 std::to_string(items.size()) + " Files copied to " + folder + "." + SameDiskWarning(ws),
                 "Back Up Completed." + std::string(27, ' '), MsgIcon::None);
            return QuickBackupOutcome::Completed;
        case MediaCopyOutcome::Incomplete:
            Tell(ws.platform, IncompleteBackupText(media, copied, earlier), "Back Up Incomplete",
                 MsgIcon::Exclamation);
            return QuickBackupOutcome::Incomplete;
        // An aborted copy ends without a further message, and the old date in date.dat keeps the
        // reminder due.
        case MediaCopyOutcome::Aborted:
            break;
    }
    return QuickBackupOutcome::Aborted;
}

}  // namespace varsen
