/*
 * Carries out one backup or restore at the user's request and reports how it went. RunBackupAction
 * builds a BackupAction whose Run stops the timers, closes the files, carries out the chosen step
 * and then sees to it that the files are open again. The steps return nothing: they leave their
 * result in run_ and an error in failure_, and Run turns the error into a message at the end.
 * Items lists what to copy and Copy hands it to CopyToMedia, for backups as well as for the safety
 * copy made before a restore. The restore itself happens in the verification window, which is
 * pointed at the chosen backup for as long as it is open.
 */
#include "maintenance/BackupTools.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupFolder.h"
#include "maintenance/DailyBackup.h"
#include "maintenance/MediaCopy.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr const char* kErrorTitle = "Back Up / Restore Data";
constexpr std::string_view kPublishSequence = "pubseq.dat";

bool SameName(std::string_view a, std::string_view b) {
    return LowerAscii(a) == LowerAscii(b);
}

bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return SameName(name, n); });
}

// The "*.dat" files of the working folder, by name.
std::vector<std::string> DataFiles(const fs::path& folder) {
    // A folder that cannot be opened gives an empty list. The names are sorted because a directory
    // is read in no promised order.
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && LowerAscii(entry.path().extension().string()) == ".dat")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file failed to read or write: which one, and why.
struct Failure {
    // kFileOk stands for no failure, and Run tests for just that value. A step that fails without
    // setting another one would end without a message.
    int error = kFileOk;
    std::string file;
};

// The bytes of each file, as they stand; nullopt for one that cannot be read.
std::vector<std::optional<std::string>> FileBytes(const std::vector<MediaCopyItem>& files) {
    // The result runs parallel to `files`, one entry for each. Two such lists compare equal when
    // the contents are the same and the same files were unreadable, which is how Restore finds out
    // whether the data changed.
    std::vector<std::optional<std::string>> bytes;
    for (const MediaCopyItem& file : files) {
        int error = kFileOk;
        bytes.push_back(ReadFileBytes(file.source, error));
    }
    return bytes;
}

// Serves a single action: the failure fields and run_ are filled along the way and never reset, so
// a second Run on the same object would still see the first one's failure.
class BackupAction {
public:
    BackupAction(Workspace& ws, const std::string& mainCaption)
        : ws_(ws), caption_(mainCaption), progress_(ws.platform.progress) {}

    BackupRun Run(BackupMedium medium, BackupDirection direction) {
        // The timers stop before the files close, so that no timer finds the record files closed
        // while the copy is under way.
        ws_.Timers().StopNetworkTimers();
        CloseAllFiles(ws_);
        if (direction == BackupDirection::BackUp) {
            medium == BackupMedium::External ? BackUpExternally() : BackUpInternally();
        } else {
            Restore(medium);
        }
        // A halt by the user leaves failure_ empty and skips this message; the step has then
        // already asked for the window to come back.
        if (failure_.error != kFileOk) {
            run_.fileError = failure_.error;
            // The user is asked to try again: the window comes back for it.
            run_.showWindowAgain = true;
            Hide();
            Tell(ws_.platform,
                 failureText_.empty() ? BackupErrorText(failure_.error, failure_.file, failureFolder_)
                                      : failureText_,
                 kErrorTitle, MsgIcon::Exclamation);
        }
        Hide();
        // Whatever happened, the program goes on with its record files open
        // and its timers running.
        if (!ws_.store.students.IsOpen() && ws_.openFiles)
            ws_.openFiles(ws_, OpenMode::SkipCheck);
        return run_;
    }

private:
    // This and the two helpers below do nothing without a progress window, so the steps can call
    // them unchecked.
    void Show(const std::string& caption) {
        if (progress_)
            progress_->Show(caption, 0);
    }
    void Print(const std::string& line) {
        if (progress_)
            progress_->PrintLine(line);
    }
    void Hide() {
        if (progress_)
            progress_->Hide();
    }

    // The two record files, as `students` copies the student file, and the
    // other "*.dat" files but `leftOut`, line by line.
    std::vector<MediaCopyItem> Items(MediaCopyKind students,
                                     std::initializer_list<std::string_view> leftOut) {
        // The two record files come first and are listed whether or not they are on the disk;
        // their names are resolved without regard to case.
        std::vector<MediaCopyItem> items;
        const fs::path& folder = ws_.paths.WorkingDir;
        items.push_back({ResolveFileName(folder, kStudentFile), std::string(kStudentFile), students,
                         kStudentRecordLength});
        items.push_back({ResolveFileName(folder, kExtensionFile), std::string(kExtensionFile),
                         MediaCopyKind::Records, kExtensionRecordLength});
        for (const std::string& name : DataFiles(folder)) {
            // The record files were added above and would otherwise be copied twice, the second
            // time as lines. With 12 data files, among them both record files and two left-out
            // names, the list holds 2 + 8 = 10 items.
            if (IsOneOf(name, {kStudentFile, kExtensionFile}) || IsOneOf(name, leftOut))
                continue;
            items.push_back({folder / name, name, MediaCopyKind::Lines, 0});
        }
        return items;
    }

    // Copies the items into `folder`; the first error stops the copy and is kept for the message.
    bool Copy(const fs::path& folder, const std::vector<MediaCopyItem>& items) {
        // Kept because BackupErrorText names the folder, and Run, which builds the message, does
        // not know where the step was writing.
        failureFolder_ = folder;
        SettleBackupSet(folder);
        const MediaCopyResult result = CopyToMedia(folder, items, [this](const MediaCopyError& e) {
            // A drive that is not ready is recorded as kDeviceUnavailable whatever its own error
            // was, so that the user gets the message about inserting the stick.
            failure_ = {e.driveNotReady ? static_cast<int>(kDeviceUnavailable) : e.error, e.file};
            return MediaErrorChoice::Abort;
        });
        if (result.outcome == MediaCopyOutcome::Complete)
            return true;
        // The copy can also end incomplete without the callback having recorded an error. Run
        // would then take it for a success, so a general error is entered with the first failed
        // file, if one is named.
        if (failure_.error == kFileOk)
            failure_ = {kFileIoError, result.failed.empty() ? std::string() : result.failed.front()};
        // When the switch to the new set fails, the error code alone does not tell the state of
        // the folder, so this text takes the place of the usual one.
        if (result.switchFailed)
            failureText_ = IncompleteBackupText(folder, result, true);
        return false;
    }

    // The backup is whole whatever happens here; a date.dat that cannot be
    // written only keeps the reminder from knowing of it, and is told so.
    std::string WriteDateFile() {
        // Both backups call this after Copy has succeeded, so a failed one leaves the old date
        // standing. It also means that a copy of date.dat inside the backup still holds the
        // earlier date. The second line is the one the reminder counts from, and the third is the
        // caption given to RunBackupAction.
        const bool monthFirst = ws_.platform.clock ? ws_.platform.clock->MonthFirst() : true;
        const std::string today = ShortDateText(Today(ws_), monthFirst);
        if (int error = WriteTextFileAtomic(ws_.WorkFile(kDateFile), {today, today, caption_});
            error != kFileOk)
            return "\r\rThe backup is complete, but date.dat could not be written (" + FileErrorText(error) +
                   "), so the reminder to back up does not know of it.";
        return {};
    }

    // The backup folder is there (made with the user's consent when it was not).
    bool BackupFolderReadyForUse() {
        // No failure is recorded here: the user has already been asked about the folder, so Run
        // only brings the window back.
        if (PrepareBackupFolder(ws_) == BackupFolderReady::Ready)
            return true;
        run_.showWindowAgain = true;
        return false;
    }

    void BackUpExternally() {
        if (!BackupFolderReadyForUse())
            return;
        Show("Please wait while the computer performs these tasks:");
        Print("Backing up data:");
        const fs::path media = ws_.paths.RemovableFolder;
        // The question comes up only when a student file is there; other files in the folder do
        // not count as a backup. Any answer but Yes halts before a file is written.
        if (FileExistsCi(media, kStudentFile) &&
            Ask(ws_.platform, {PreviousBackupQuestion(media), "Previous Backup Exists", MsgButtons::YesNo,
                               MsgIcon::Critical}) != MsgAnswer::Yes) {
            Tell(ws_.platform, std::string(kBackupHaltedText), "Back up halted by user", MsgIcon::Question);
            run_.showWindowAgain = true;
            return;
        }
        Print("Backing up Maindata.Dat");
        Print("Backing up Extend.Dat");
        // The student file is copied in its own way here, up to its end marker, whereas the
        // weekday backup and the safety copy take it as plain records.
        const std::vector<MediaCopyItem> files =
            Items(MediaCopyKind::StudentsToEndMarker, {kCleanExtensionFile, kEventLogFile});
        Print("Backing up supporting files:");
        if (!Copy(media, files))
            return;
        run_.filesCounted = static_cast<long>(files.size());
        run_.summary = std::to_string(run_.filesCounted) + " Files copied to " + PathShown(media) + ".";
        const std::string dateNote = WriteDateFile();
        Hide();
        Tell(ws_.platform, run_.summary + dateNote + SameDiskWarning(ws_), "Back Up Completed.");
    }

    void BackUpInternally() {
        Show("Please wait while the computer performs these tasks:");
        // The folder depends on the weekday alone, so a Monday backup goes to "a-Monday Backup"
        // and meets the one of the Monday before. At most seven such folders build up.
        const std::string folderName =
            WeekdayBackupFolder(std::chrono::weekday{std::chrono::sys_days{Today(ws_)}});
        const fs::path folder = ws_.WorkFile(folderName);
        std::error_code ec;
        // An existing folder is enough for the question, even if it is empty. Otherwise it is
        // created here, and a failure to do so ends the backup before anything is copied.
        if (fs::is_directory(folder, ec)) {
            if (Ask(ws_.platform, {"A " + folderName + " already exists. Over write this backup?", folderName,
                                   MsgButtons::YesNo}) != MsgAnswer::Yes) {
                run_.showWindowAgain = true;
                return;
            }
        } else if (fs::create_directory(folder, ec); ec) {
            failure_ = {FileErrorFromErrno(ec.value()), folderName};
            return;
        }
        Print("Backing up data:");
        Print("Backing up Maindata.Dat");
        Print("Backing up Extend.Dat");
        const std::vector<MediaCopyItem> files = Items(MediaCopyKind::Records, {kPublishSequence});
        Print("Backing up supporting files");
        if (!Copy(folder, files))
            return;
        run_.filesCounted = static_cast<long>(DataFiles(ws_.paths.WorkingDir).size());
        run_.summary = std::to_string(run_.filesCounted) + " Files copied to " + folderName;
        const std::string dateNote = WriteDateFile();
        Hide();
        Tell(ws_.platform, run_.summary + "." + dateNote, "Back Up Completed.");
    }

    // The weekday folders that hold a student file, the one written last first.
    std::vector<std::pair<std::string, fs::file_time_type>> WeekdayBackups() const {
        std::vector<std::pair<std::string, fs::file_time_type>> found;
        for (unsigned d = 0; d < 7; ++d) {
            const std::string name = WeekdayBackupFolder(std::chrono::weekday{d});
            const fs::path students = ResolveFileName(ws_.WorkFile(name), kStudentFile);
            std::error_code ec;
            // Asking for the write time doubles as the test for existence: a missing folder or
            // student file sets ec, and that weekday is left out.
            const fs::file_time_type written = fs::last_write_time(students, ec);
            if (!ec)
                found.emplace_back(name, written);
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.second > b.second; });
        return found;
    }

    // When the backup in `folder` was written: the date and time of its student file.
    static std::string WrittenText(const fs::path& folder, bool monthFirst) {
        const std::optional<std::chrono::local_seconds> written =
            LocalWriteTime(ResolveFileName(folder, kStudentFile));
        if (!written)
            return "an unknown date";
        // Splits the moment into a day and the time within it: 1 May 2024 14:30 gives that day and
        // 14:30:00. The day count is carried over as it stands, so the local date is shown without
        // a shift between time zones.
        const auto day = std::chrono::floor<std::chrono::days>(*written);
        const std::chrono::hh_mm_ss<std::chrono::seconds> time{*written - day};
        return ShortDateText(std::chrono::year_month_day{std::chrono::sys_days{day.time_since_epoch()}},
                             monthFirst) +
               " " + MediumTimeText(time);
    }

    // The folder to restore from, chosen by the user; empty when none.
    fs::path ChooseSource(BackupMedium medium) {
        const bool monthFirst = ws_.platform.clock ? ws_.platform.clock->MonthFirst() : true;
        if (medium == BackupMedium::External) {
            const fs::path media = ws_.paths.RemovableFolder;
            // The student file marks a backup here as it does in WeekdayBackups; without it there
            // is nothing to offer.
            if (!FileExistsCi(media, kStudentFile)) {
                Tell(ws_.platform, "There is no backup in " + PathShown(media) + " to restore.",
                     "Restore Data");
                return {};
            }
            if (Ask(ws_.platform, {"Restore data from the backup in " + PathShown(media) + ", made " +
                                       WrittenText(media, monthFirst) + "?",
                                   "Restore Data", MsgButtons::YesNo, MsgIcon::Question}) != MsgAnswer::Yes)
                return {};
            return media;
        }
        const auto backups = WeekdayBackups();
        if (backups.empty()) {
            Tell(ws_.platform, "There is no back up on your hard drive to restore.", "Restore Data");
            return {};
        }
        // Newest first; No passes on to the next older one.
        for (const auto& [name, written] : backups) {
            const fs::path folder = ws_.WorkFile(name);
            if (Ask(ws_.platform, {"Restore data from the " + name + ", made " +
                                       WrittenText(folder, monthFirst) + "? Click No for an older backup.",
                                   "Restore Data", MsgButtons::YesNo, MsgIcon::Question}) == MsgAnswer::Yes)
                return folder;
        }
        // Every backup was turned down. The empty path tells Restore to stop before it makes a
        // safety folder.
        return {};
    }

    // A folder of its own for each restore's safety copy, named for the moment.
    fs::path NewSafetyFolder() const {
        const std::chrono::local_seconds now = LocalNow(ws_);
        const auto day = std::chrono::floor<std::chrono::days>(now);
        const std::chrono::year_month_day date{std::chrono::sys_days{day.time_since_epoch()}};
        const std::chrono::hh_mm_ss<std::chrono::seconds> time{now - day};
        // Room for the widest text the format can give any values (an int,
        // two unsigned and two long), so that nothing is ever cut.
        char stamp[80];
        std::snprintf(stamp, sizeof stamp, " %04d-%02u-%02u %02ld%02ld", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()));
        // A restore on 1 May 2024 at 14:05 gives "Temp Delete Me 2024-05-01 1405". The constant
        // has to stay at the front, since BackupFoldersOf knows these folders by it.
        const std::string base = std::string(kRestoreSafetyFolder) + stamp;
        fs::path folder = ws_.WorkFile(base);
        // The stamp only goes down to the minute, so a second restore within the same minute gets
        // " (2)", the next " (3)", and no earlier safety copy is written over.
        for (int n = 2; PathExists(folder); ++n)
            folder = ws_.WorkFile(base + " (" + std::to_string(n) + ")");
        return folder;
    }

    // Both restores first store the current files, then the verification
    // window reloads the chosen ones from the backup's folder.
    void Restore(BackupMedium medium) {
        // The source is chosen first, so a user who backs out leaves no safety folder behind.
        const fs::path source = ChooseSource(medium);
        if (source.empty()) {
            run_.showWindowAgain = true;
            return;
        }
        Show("Please wait while the computer performs these tasks:");
        Print("Storing current files in a Temporary folder that you may delete later. Just in case!");
        const fs::path safety = NewSafetyFolder();
        std::error_code ec;
        if (fs::create_directory(safety, ec); ec) {
            failure_ = {FileErrorFromErrno(ec.value()), safety.filename().string()};
            return;
        }
        Print("Storing Maindata.Dat");
        Print("Storing Extend.Dat");
        // Nothing is left out, unlike in the backups, because this copy has to be able to stand in
        // for all the data files.
        const std::vector<MediaCopyItem> files = Items(MediaCopyKind::Records, {});
        Print("Storing supporting files");
        // Without a complete safety copy the verification window is not opened, so the current
        // data stays as it is.
        if (!Copy(safety, files))
            return;
        run_.filesCounted = static_cast<long>(files.size());
        run_.summary = std::to_string(run_.filesCounted) + " Files stored in temporary folder " +
                       safety.filename().string();
        Hide();
        // The verification window reloads from the removable-media folder:
        // for an internal restore that is the weekday folder meanwhile.
        const fs::path media = ws_.paths.RemovableFolder;
        // For an external restore the source is the removable folder already, and the change has
        // no effect.
        ws_.paths.RemovableFolder = source;
        struct PutBack {
            Workspace& ws;
            fs::path media;
            // As a destructor this runs however the window is left, by an exception too. Without
            // it, later backups meant for the stick would go into the weekday folder.
            ~PutBack() { ws.paths.RemovableFolder = media; }
        } putBack{ws_, media};
        // A restore that put nothing back (the backup refused, the window
        // closed without a reload, the program ended from it) keeps no
        // safety copy: its files are the working folder's as they stand.
        struct DropUnused {
            BackupAction& action;
            fs::path safety;
            // Only a reference, which holds because `files` is declared earlier and so outlives
            // this object.
            const std::vector<MediaCopyItem>& files;
            std::vector<std::optional<std::string>> before;
            ~DropUnused() {
                // Runs after the window has closed. If the files read the same as before, the
                // safety folder goes and the summary is replaced; if they differ, or the folder
                // cannot be removed, the summary still names the folder. The change reaches the
                // caller because Run returns run_ only after Restore has ended.
                if (FileBytes(files) == before && RemoveFolderTree(safety) == kFileOk)
                    action.run_.summary = "Nothing was restored.";
            }
        } dropUnused{*this, safety, files, FileBytes(files)};
        // `before` was read ahead of this call and the destructors above run after it, so the
        // comparison spans just what happens while the window is open.
        ws_.Windows().ShowVerificationWindow(ws_);
    }

    Workspace& ws_;
    std::string caption_;
    Progress* progress_;
    BackupRun run_;
    Failure failure_;
    fs::path failureFolder_;
    std::string failureText_;  // what is told instead, when the error alone does not say it
};

}  // namespace

std::string WeekdayBackupFolder(std::chrono::weekday day) {
    // Indexed by c_encoding, 0 for Sunday to 6 for Saturday, so 3 gives "c-Wednesday Backup"; the
    // day passed in must be a valid weekday. Backups on the disk are found again by these names,
    // so changing one would hide the folders already made under the old name.
    static constexpr std::array<const char*, 7> kDays = {"Sunday",     "a-Monday", "b-Tuesday", "c-Wednesday",
                                                         "d-Thursday", "e-Friday", "Saturday"};
    return std::string(kDays[day.c_encoding()]) + " Backup";
}

std::vector<fs::path> BackupFoldersOf(const fs::path& workingDir) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (fs::directory_iterator it(workingDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Has its own error code, so that one entry that cannot be examined is skipped instead of
        // ending the loop, which stops on ec.
        std::error_code entryEc;
        if (!it->is_directory(entryEc))
            continue;
        bool weekday = false;
        for (unsigned d = 0; d < 7; ++d)
            weekday |= SameName(name, WeekdayBackupFolder(std::chrono::weekday{d}));
        // Weekday folders must match in full, safety folders only at the start, because a stamp
        // and perhaps a number follow. Case is ignored in both.
        if (weekday || LowerAscii(name).starts_with(LowerAscii(kRestoreSafetyFolder)))
            folders.push_back(it->path());
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::string BackupErrorText(int error, const std::string& file, const fs::path& folder) {
    const std::string name = PathShown(folder);
    // The messages for a full disk and an unreachable folder name only the folder, since the
    // single file does not matter there. The other two also name the file, and the last adds the
    // text of the error.
    switch (error) {
        case kDiskFull:
            return "There is no room left in " + name +
                   ". Please use another USB stick or backup folder and try again.";
        case kDeviceUnavailable:
        case kPathNotFound:
            return "The backup folder " + name +
                   " cannot be reached. Insert the USB stick that holds it (or choose another folder) and "
                   "try "
                   "again.";
        case kPermissionDenied:
            return "Error writing file:" + file + " in " + name +
                   ". File is in use or the folder is write protected. If the error persists try re-starting "
                   "your computer.";
        default:
            return "The files could not be copied into " + name + ": " + file + " (" + FileErrorText(error) +
                   ").";
    }
}

BackupRun RunBackupAction(Workspace& ws, BackupMedium medium, BackupDirection direction,
                          const std::string& mainCaption) {
    // Each call gets a fresh object, so no failure or summary carries over from an earlier action.
    return BackupAction(ws, mainCaption).Run(medium, direction);
}

}  // namespace varsen
