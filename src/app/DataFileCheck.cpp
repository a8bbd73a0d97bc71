#include "app/DataFileCheck.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupCheck.h"
#include "maintenance/MediaCopy.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/opening/OpenFiles.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOkMark = "[ok]";
// The first five files cannot be done without; the program makes the others
// again the first time it needs them.
constexpr std::size_t kEssentialFiles = 5;
// The line of kRebuildMarkerFile that the new-year check of the next start
// reads: rebuild the settings.
constexpr std::string_view kRebuildLine = "recover";

std::string MessageTitle() {
    return "VRS" + std::string(28, ' ');
}

std::optional<std::size_t> DataFileIndex(std::string_view file) {
    const std::string lower = LowerAscii(file);
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        if (kDataFileNames[i] == lower)
            return i;
    }
    return std::nullopt;
}

// The result of a file that was copied but not put back, since another of
// the set could not be: not a file error.
constexpr int kHeldBack = -1;

// The name a restorable support file takes in the working folder.
std::optional<std::string> SupportFileName(std::string_view file) {
    for (std::string_view name : kRestoredSupportFiles) {
        if (LowerAscii(name) == LowerAscii(file))
            return std::string(name);
    }
    return std::nullopt;
}

// Copies one file of the backup into `staged`, a new file of the working
// folder; the record files are laid over a copy of the current ones, as the
// reload of one file lays them over the file itself.
LoadResult StageFromMedia(Workspace& ws, const std::string& name, const fs::path& staged) {
    const fs::path source = ResolveFileName(ws.paths.RemovableFolder, name);
    Progress* wait = ws.platform.progress;
    const bool records = name == kStudentFile || name == kExtensionFile;
    if (records && ws.WorkFileExists(name)) {
        int error = kFileOk;
        const std::optional<std::string> current = ReadFileBytes(ws.WorkFile(name), error);
        if (!current || (error = WriteFileAtomic(staged, *current, Flush::Later)) != kFileOk)
            return {name, LoadOutcome::Failed, error};
    }
    if (name == kStudentFile)
        return LoadStudentFile(source, staged, StudentCopyEnd::OverOldStudents, ws.store.RecordCount, wait)
            .result;
    if (name == kExtensionFile) {
        LoadResult result = LoadExtensionFile(source, staged, wait);
        if (result.outcome == LoadOutcome::Failed && result.error == kFileNotFound) {
            RemoveFile(staged);
            Tell(ws.platform,
                 "Extend.dat is not found in " + PathShown(ws.paths.RemovableFolder) +
                     ". Insert the USB stick that holds the backup and try again.",
                 "File not found", MsgIcon::Information);
            EndProgram(ws);
        }
        return result;
    }
    return LoadTextFile(ws.store, name, source, staged, wait);
}

std::string ListOf(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& file : files)
        text += (text.empty() ? "" : ", ") + file;
    return text + ".";
}

// A backup copy becomes the missing file; the rename never replaces a file.
void RestoreWeekdayBackup(Workspace& ws, std::string_view file, std::string_view tuesdayCopy,
                          std::string_view thursdayCopy, bool tuesdayOrWednesday) {
    if (FileExistsCi(ws.paths.WorkingDir, file))
        return;
    const std::string_view backup = tuesdayOrWednesday ? tuesdayCopy : thursdayCopy;
    if (FileExistsCi(ws.paths.WorkingDir, backup))
        RenameNoReplace(ws.WorkFile(backup), ws.paths.WorkingDir / std::string(file));
}

}  // namespace

FileBoxes InitialFileBoxes() {
    FileBoxes boxes;
    for (std::size_t i = 0; i < kDataFileCount; ++i)
        boxes[i] = {std::string(kDataFileNames[i]), true};
    return boxes;
}

void testFiles(const Workspace& ws, FileBoxes& boxes) {
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        if (!FileExistsCi(ws.paths.WorkingDir, kDataFileNames[i]))
            continue;
        FileBox& box = boxes[i];
        box.ticked = false;
        if (box.caption.find(kOkMark) == std::string::npos)
            box.caption += " " + std::string(kOkMark);
    }
}

namespace {

// Whether the media folder holds `name`, after asking for another disk while
// an essential file is missing; a missing file that the program makes again
// is told.
bool FoundOnMedia(Workspace& ws, const std::string& name, std::optional<std::size_t> index) {
    for (;;) {
        if (FileExistsCi(ws.paths.RemovableFolder, name))
            return true;
        if (!index)
            return false;
        if (*index >= kEssentialFiles) {
            Tell(ws.platform,
                 "File " + name +
                     " is not found, but your software will create it automatically the first time it is "
                     "needed.",
                 "VRS", MsgIcon::None);
            return false;
        }
        // OK: the user has put in another disk (filled the folder) and it is looked at again.
        if (Ask(ws.platform, {"File " + name + " is not found in " + PathShown(ws.paths.RemovableFolder) +
                                  ". Insert the USB stick that holds the backup, or click CANCEL",
                              "Error loading file", MsgButtons::OkCancel, MsgIcon::None, 0}) != MsgAnswer::Ok)
            return false;
    }
}

}  // namespace

LoadResult LoadFile(Workspace& ws, std::string_view file) {
    const ReloadReport report = ReloadFiles(ws, {std::string(file)});
    LoadResult result = report.results.front();
    if (!report.problem.empty())
        result.outcome = LoadOutcome::Failed;
    return result;
}

bool ReloadReport::AllCopied() const {
    return std::all_of(results.begin(), results.end(),
                       [](const LoadResult& r) { return r.outcome == LoadOutcome::Copied; });
}

std::vector<std::string> ReloadReport::Files(LoadOutcome outcome) const {
    std::vector<std::string> files;
    for (const LoadResult& r : results) {
        if (r.outcome == outcome)
            files.push_back(r.file);
    }
    return files;
}

std::vector<std::string> AllRestoredFiles(const Workspace& ws) {
    const fs::path& media = ws.paths.RemovableFolder;
    const std::vector<std::string> named = BackupSetNames(media);
    auto namedBySet = [&named](std::string_view file) {
        return std::any_of(named.begin(), named.end(),
                           [file](const std::string& name) { return LowerAscii(name) == LowerAscii(file); });
    };
    std::vector<std::string> files;
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
        const std::string_view name = kDataFileNames[i];
        // A file the school never had is not missing from its backup.
        if (i < kEssentialFiles || FileExistsCi(media, name) || FileExistsCi(ws.paths.WorkingDir, name) ||
            namedBySet(name))
            files.emplace_back(name);
    }
    for (std::string_view name : kRestoredSupportFiles) {
        if (FileExistsCi(ws.paths.RemovableFolder, name))
            files.emplace_back(name);
    }
    return files;
}

ReloadReport ReloadFiles(Workspace& ws, const std::vector<std::string>& files,
                         const std::function<void()>& pause) {
    ReloadReport report;
    // The record files are replaced under their open handles otherwise.
    CloseAllFiles(ws);
    std::vector<std::size_t> found;  // indices into report.results
    for (const std::string& file : files) {
        const std::optional<std::size_t> index = DataFileIndex(file);
        const std::optional<std::string> support = index ? std::nullopt : SupportFileName(file);
        // Only the data files the backups hold are ever fetched into the working folder.
        if (!index && !support) {
            report.results.push_back({file, LoadOutcome::Failed, kFileNotFound});
            continue;
        }
        const std::string name = index ? std::string(kDataFileNames[*index]) : *support;
        report.results.push_back({name, LoadOutcome::Missing, 0});
        if (FoundOnMedia(ws, name, index))
            found.push_back(report.results.size() - 1);
    }
    auto hideWait = [&ws] {
        if (Progress* wait = ws.platform.progress)
            wait->Hide();
    };
    const fs::path& media = ws.paths.RemovableFolder;
    BackupSetFiles set;
    for (std::size_t i : found) {
        const std::string& name = report.results[i].file;
        fs::path* slot = name == kStudentFile        ? &set.students
                         : name == kExtensionFile    ? &set.extensions
                         : name == kStaffFile        ? &set.staff
                         : name == kSettingsFile     ? &set.settings
                         : name == kSiteFile         ? &set.site
                         : name == kRatingTitlesFile ? &set.ratingTitles
                                                     : nullptr;
        if (slot)
            *slot = ResolveFileName(media, name);
    }
    // The student file put back alone leads into the extension file in use;
    // asked for with it, only into the backup's own.
    const bool extensionsAsked = std::any_of(report.results.begin(), report.results.end(),
                                             [](const LoadResult& r) { return r.file == kExtensionFile; });
    if (!extensionsAsked && ws.WorkFileExists(kExtensionFile))
        set.extensionsBeside = ws.WorkFile(kExtensionFile);
    std::optional<std::string> problem;
    const BackupSetState state = SettleBackupSet(media);
    if (state == BackupSetState::Broken)
        problem = "its last backup was stopped while its files were put in place, so it mixes two backups";
    else if (state == BackupSetState::Damaged)
        problem =
            "its mark " + std::string(kBackupSetMarkFile) + " is damaged (it names files outside the folder)";
    else
        problem = BackupSetProblem(set);
    if (problem) {
        report.problem = *problem;
        hideWait();
        return report;
    }

    JournalledChange change(ws, "Restore of the data files from " + FolderText(media));
    change.TellWhenFinished("The program was stopped while it restored your data files from " +
                            PathShown(media) + ". The restore has now been finished.");
    std::vector<fs::path> staged;
    std::vector<std::size_t> copied;
    for (std::size_t i : found) {
        LoadResult& result = report.results[i];
        const std::string stagedName = StagedFileName(result.file);
        staged.push_back(ws.paths.WorkingDir / stagedName);
        result = StageFromMedia(ws, result.file, staged.back());
        if (result.outcome == LoadOutcome::Copied) {
            change.Replace(result.file, stagedName);
            copied.push_back(i);
        }
        if (pause)
            pause();
    }
    // A file that could not be copied keeps the others out too: the data
    // files are put back as one set or not at all.
    const bool whole = copied.size() == found.size();
    const int error = copied.empty() ? kFileOk : whole ? change.Commit() : kHeldBack;
    if (error != kFileOk) {
        for (std::size_t i : copied)
            report.results[i] = {report.results[i].file, LoadOutcome::Failed, error};
    }
    // What no change took: copies that failed, or a change that could not be written.
    for (const fs::path& path : staged)
        RemoveFile(path);
    CloseAllFiles(ws);
    hideWait();
    return report;
}

MessageRequest ReloadMessage(const Workspace& ws, const ReloadReport& report, ReloadKind kind) {
    if (!report.problem.empty())
        return {"The backup in " + PathShown(ws.paths.RemovableFolder) +
                    " cannot be used: " + report.problem + ". Nothing was changed.",
                MessageTitle(), MsgButtons::Ok, MsgIcon::Exclamation, 0};
    if (report.results.empty())
        return {"No file was checked, so no data were copied.", MessageTitle(), MsgButtons::Ok,
                MsgIcon::Information, 0};
    if (report.AllCopied()) {
        if (kind == ReloadKind::Checked)
            return {"Data copied.", MessageTitle(), MsgButtons::Ok, MsgIcon::Information, 0};
        return {"Data copied. ", MessageTitle(), MsgButtons::Ok, MsgIcon::None, 0};
    }
    const std::vector<std::string> copied = report.Files(LoadOutcome::Copied);
    const std::vector<std::string> missing = report.Files(LoadOutcome::Missing);
    const std::vector<std::string> empty = report.Files(LoadOutcome::Empty);
    std::string text = copied.empty() ? "No data were copied." : "Only part of the data was copied.";
    if (!copied.empty())
        text += "\nCopied: " + ListOf(copied);
    if (!missing.empty())
        text += "\nNot found in " + PathShown(ws.paths.RemovableFolder) + ": " + ListOf(missing);
    if (!empty.empty())
        text += "\nNot copied, because the copy there holds no records: " + ListOf(empty);
    std::vector<std::string> heldBack;
    for (const LoadResult& r : report.results) {
        if (r.outcome == LoadOutcome::Failed && r.error == kHeldBack)
            heldBack.push_back(r.file);
        else if (r.outcome == LoadOutcome::Failed)
            text += "\nNot copied (" + FileErrorText(r.error) + "): " + r.file + ".";
    }
    if (!heldBack.empty())
        text += "\nNot copied either, so that your data files stay one whole set: " + ListOf(heldBack);
    return {text, MessageTitle(), MsgButtons::Ok, MsgIcon::Exclamation, 0};
}

void CancelVerification(Workspace& ws, bool hidden, const std::vector<std::string>& reloaded) {
    if (hidden) {
        // Only a file missing is taken from the backup, each by itself.
        const WriteKindForTesting installed(WriteKind::InstallFromSource);
        CloseAllFiles(ws);
        bool tuesdayOrWednesday = false;
        if (Clock* clock = ws.platform.clock) {
            const std::chrono::weekday day{std::chrono::sys_days{clock->Now().date}};
            tuesdayOrWednesday = day == std::chrono::Tuesday || day == std::chrono::Wednesday;
        }
        RestoreWeekdayBackup(ws, kExtensionFile, kTuesdayExtensionBackup, kThursdayExtensionBackup,
                             tuesdayOrWednesday);
        RestoreWeekdayBackup(ws, kStaffFile, kTuesdayStaffBackup, kThursdayStaffBackup, tuesdayOrWednesday);
        if (!FileExistsCi(ws.paths.WorkingDir, kDataFileNames[0]) ||
            !FileExistsCi(ws.paths.WorkingDir, kDataFileNames[1]))
            WriteTextFileAtomic(ws.WorkFile(kRebuildMarkerFile), {std::string(kRebuildLine)});
    }
    const std::string closing = " The program closes now; start it again to go on.";
    Tell(ws.platform,
         reloaded.empty()
             ? "No data file was reloaded from the backup: your data files are as they were." + closing
             : "Your data files were reloaded from the backup in " + PathShown(ws.paths.RemovableFolder) +
                   ": " + ListOf(reloaded) + closing,
         MessageTitle(), MsgIcon::Information);
    EndProgram(ws);
}

int ReopenAfterVerification(Workspace& ws) {
    // Without either record file the opening shows this window again, and
    // again at each close: the files stay closed, and the user hears why.
    for (std::string_view file : {kStudentFile, kExtensionFile}) {
        if (!ws.WorkFileExists(file)) {
            Tell(ws.platform,
                 "The data files were not opened: " + std::string(file) + " is missing from " +
                     PathShown(ws.paths.WorkingDir) + ".",
                 MessageTitle(), MsgIcon::Exclamation);
            return kFileNotFound;
        }
    }
    return ws.openFiles ? ws.openFiles(ws, OpenMode::SkipCheck) : OpenFiles(ws, OpenMode::SkipCheck);
}

}  // namespace varsen
