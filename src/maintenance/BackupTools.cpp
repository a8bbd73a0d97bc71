#include "maintenance/BackupTools.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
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
    int error = kFileOk;
    std::string file;
};

class BackupAction {
public:
    BackupAction(Workspace& ws, const std::string& mainCaption)
        : ws_(ws), caption_(mainCaption), progress_(ws.platform.progress) {}

    BackupRun Run(BackupMedium medium, BackupDirection direction) {
        ws_.Timers().StopNetworkTimers();
        CloseAllFiles(ws_);
        if (direction == BackupDirection::BackUp) {
            medium == BackupMedium::External ? BackUpExternally() : BackUpInternally();
        } else {
            Restore(medium);
        }
        if (failure_.error != kFileOk) {
            run_.fileError = failure_.error;
            // The user is asked to try again: the window comes back for it.
            run_.showWindowAgain = true;
            Hide();
            Tell(ws_.platform, BackupErrorText(failure_.error, failure_.file), kErrorTitle,
                 MsgIcon::Exclamation);
        }
        Hide();
        // Whatever happened, the program goes on with its record files open
        // and its timers running.
        if (!ws_.store.students.IsOpen() && ws_.openFiles)
            ws_.openFiles(ws_, OpenMode::SkipCheck);
        return run_;
    }

private:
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
        std::vector<MediaCopyItem> items;
        const fs::path& folder = ws_.paths.WorkingDir;
        items.push_back({ResolveFileName(folder, kStudentFile), std::string(kStudentFile), students,
                         kStudentRecordLength});
        items.push_back({ResolveFileName(folder, kExtensionFile), std::string(kExtensionFile),
                         MediaCopyKind::Records, kExtensionRecordLength});
        for (const std::string& name : DataFiles(folder)) {
            if (IsOneOf(name, {kStudentFile, kExtensionFile}) || IsOneOf(name, leftOut))
                continue;
            items.push_back({folder / name, name, MediaCopyKind::Lines, 0});
        }
        return items;
    }

    // Copies the items into `folder`; the first error stops the copy and is kept for the message.
    bool Copy(const fs::path& folder, const std::vector<MediaCopyItem>& items) {
        const MediaCopyResult result = CopyToMedia(folder, items, [this](const MediaCopyError& e) {
            failure_ = {e.driveNotReady ? static_cast<int>(kDeviceUnavailable) : e.error, e.file};
            return MediaErrorChoice::Abort;
        });
        if (result.outcome == MediaCopyOutcome::Complete)
            return true;
        if (failure_.error == kFileOk)
            failure_ = {kFileIoError, result.failed.empty() ? std::string() : result.failed.front()};
        return false;
    }

    void WriteDateFile() {
        const bool monthFirst = ws_.platform.clock ? ws_.platform.clock->MonthFirst() : true;
        const std::string today = ShortDateText(Today(ws_), monthFirst);
        if (int error = WriteTextFileAtomic(ws_.WorkFile(kDateFile), {today, today, caption_});
            error != kFileOk)
            failure_ = {error, std::string(kDateFile)};
    }

    void BackUpExternally() {
        Show("Please wait while the computer performs these tasks:");
        Print("Backing up data:");
        const fs::path media = ws_.paths.RemovableFolder;
        if (FileExistsCi(media, kStudentFile) &&
            Ask(ws_.platform,
                {"There is a currently a copy of VRS data on your floppy. It will be overwritten. "
                 "Shall we proceed?",
                 "Previous Backup Exists", MsgButtons::YesNo, MsgIcon::Critical}) != MsgAnswer::Yes) {
            Tell(ws_.platform, "Please insert a new disk and try back up again.", "Back up halted by user",
                 MsgIcon::Question);
            run_.showWindowAgain = true;
            return;
        }
        Print("Backing up Maindata.Dat");
        Print("Backing up Extend.Dat");
        const std::vector<MediaCopyItem> files =
            Items(MediaCopyKind::StudentsToEndMarker, {kCleanExtensionFile, kEventLogFile});
        Print("Backing up supporting files:");
        if (!Copy(media, files))
            return;
        run_.filesCounted = static_cast<long>(files.size());
        run_.summary = std::to_string(run_.filesCounted) + " Files copied to floppy disk.";
        WriteDateFile();
        if (failure_.error != kFileOk)
            return;
        Hide();
        Tell(ws_.platform, run_.summary, "Back Up Completed.");
    }

    void BackUpInternally() {
        Show("Please wait while the computer performs these tasks:");
        const std::string folderName =
            WeekdayBackupFolder(std::chrono::weekday{std::chrono::sys_days{Today(ws_)}});
        const fs::path folder = ws_.WorkFile(folderName);
        std::error_code ec;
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
        WriteDateFile();
    }

    // The weekday folder whose student file was written last; empty when none holds one.
    std::string LatestWeekdayBackup() const {
        std::string latest;
        std::optional<fs::file_time_type> latestTime;
        for (unsigned d = 0; d < 7; ++d) {
            const std::string name = WeekdayBackupFolder(std::chrono::weekday{d});
            const fs::path students = ResolveFileName(ws_.WorkFile(name), kStudentFile);
            std::error_code ec;
            const fs::file_time_type written = fs::last_write_time(students, ec);
            if (!ec && (!latestTime || written > *latestTime)) {
                latest = name;
                latestTime = written;
            }
        }
        return latest;
    }

    // Both restores first store the current files, then the verification
    // window reloads the chosen ones from the backup's folder.
    void Restore(BackupMedium medium) {
        fs::path source = ws_.paths.RemovableFolder;
        if (medium == BackupMedium::Internal) {
            const std::string folderName = LatestWeekdayBackup();
            if (folderName.empty()) {
                Tell(ws_.platform, "There is no back up on your hard drive to restore.", "Restore Data");
                run_.showWindowAgain = true;
                return;
            }
            if (Ask(ws_.platform, {"Restore data from the " + folderName + "?", "Restore Data",
                                   MsgButtons::YesNo, MsgIcon::Question}) != MsgAnswer::Yes) {
                run_.showWindowAgain = true;
                return;
            }
            source = ws_.WorkFile(folderName);
        }
        Show("Please wait while the computer performs these tasks:");
        Print("Storing current files in a Temporary folder that you may delete later. Just in case!");
        const fs::path safety = ws_.WorkFile(kRestoreSafetyFolder);
        std::error_code ec;
        fs::create_directory(safety, ec);
        Print("Storing Maindata.Dat");
        Print("Storing Extend.Dat");
        const std::vector<MediaCopyItem> files = Items(MediaCopyKind::Records, {});
        Print("Storing supporting files");
        if (!Copy(safety, files))
            return;
        run_.filesCounted = static_cast<long>(files.size());
        run_.summary = std::to_string(run_.filesCounted) + " Files stored in temporary folder";
        Hide();
        // The verification window reloads from the removable-media folder:
        // for an internal restore that is the weekday folder meanwhile.
        const fs::path media = ws_.paths.RemovableFolder;
        ws_.paths.RemovableFolder = source;
        struct PutBack {
            Workspace& ws;
            fs::path media;
            ~PutBack() { ws.paths.RemovableFolder = media; }
        } putBack{ws_, media};
        ws_.Windows().ShowVerificationWindow(ws_);
    }

    Workspace& ws_;
    std::string caption_;
    Progress* progress_;
    BackupRun run_;
    Failure failure_;
};

}  // namespace

std::string WeekdayBackupFolder(std::chrono::weekday day) {
    static constexpr std::array<const char*, 7> kDays = {"Sunday",     "a-Monday", "b-Tuesday", "c-Wednesday",
                                                         "d-Thursday", "e-Friday", "Saturday"};
    return std::string(kDays[day.c_encoding()]) + " Backup";
}

std::string BackupErrorText(int error, const std::string& file) {
    switch (error) {
        case kDiskFull:
            return "Please insert another disk and try again.";
        case kDeviceUnavailable:
        case kPathNotFound:
            return "Place a disk in drive a: and try again.";
        case kPermissionDenied:
            return "Error writing file:" + file +
                   ". File is in use or disk is write protected. If the error persists try re-starting your "
                   "computer.";
        default:
            return "The files could not be copied: " + file + " (" + FileErrorText(error) + ").";
    }
}

BackupRun RunBackupAction(Workspace& ws, BackupMedium medium, BackupDirection direction,
                          const std::string& mainCaption) {
    return BackupAction(ws, mainCaption).Run(medium, direction);
}

}  // namespace varsen
