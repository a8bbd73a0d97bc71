#include "app/DataFileCheck.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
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

LoadResult CopyFromMedia(Workspace& ws, const std::string& name) {
    // The record files are rewritten under their open handles otherwise.
    CloseAllFiles(ws);
    const fs::path source = ResolveFileName(ws.paths.RemovableFolder, name);
    const fs::path target = ws.WorkFile(name);
    Progress* wait = ws.platform.progress;
    if (name == kStudentFile)
        return LoadStudentFile(source, target, StudentCopyEnd::OverOldStudents, ws.store.RecordCount, wait)
            .result;
    if (name == kExtensionFile) {
        LoadResult result = LoadExtensionFile(source, target, wait);
        if (result.outcome == LoadOutcome::Failed && result.error == kFileNotFound) {
            Tell(ws.platform, "Extend.dat not found. Insert another disk and try again.", "File not found",
                 MsgIcon::Information);
            EndProgram(ws);
        }
        return result;
    }
    return LoadTextFile(ws.store, name, source, target, wait);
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

LoadResult LoadFile(Workspace& ws, std::string_view file) {
    const std::optional<std::size_t> index = DataFileIndex(file);
    // Only the ten data files are ever fetched into the working folder.
    if (!index)
        return {std::string(file), LoadOutcome::Failed, kFileNotFound};
    const std::string name(kDataFileNames[*index]);
    LoadResult result{name, LoadOutcome::Missing, 0};
    for (;;) {
        if (FileExistsCi(ws.paths.RemovableFolder, name)) {
            result = CopyFromMedia(ws, name);
            break;
        }
        if (*index >= kEssentialFiles) {
            Tell(ws.platform,
                 "File " + name +
                     " is not found, but your software will create it automatically the first time it is "
                     "needed.",
                 "VRS", MsgIcon::None);
            break;
        }
        // OK: the user has put in another disk (filled the folder) and it is looked at again.
        if (Ask(ws.platform, {"File " + name + " is not found. Insert another disk or click CANCEL",
                              "Error loading file", MsgButtons::OkCancel, MsgIcon::None, 0}) != MsgAnswer::Ok)
            break;
    }
    CloseAllFiles(ws);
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

ReloadReport ReloadFiles(Workspace& ws, const std::vector<std::string>& files,
                         const std::function<void()>& pause) {
    ReloadReport report;
    for (const std::string& file : files) {
        report.results.push_back(LoadFile(ws, file));
        if (pause)
            pause();
    }
    if (Progress* wait = ws.platform.progress)
        wait->Hide();
    return report;
}

MessageRequest ReloadMessage(const Workspace& ws, const ReloadReport& report, ReloadKind kind) {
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
        text += "\nNot found in " + FolderText(ws.paths.RemovableFolder) + ": " + ListOf(missing);
    if (!empty.empty())
        text += "\nNot copied, because the copy there holds no records: " + ListOf(empty);
    for (const LoadResult& r : report.results) {
        if (r.outcome == LoadOutcome::Failed)
            text += "\nNot copied (" + FileErrorText(r.error) + "): " + r.file + ".";
    }
    return {text, MessageTitle(), MsgButtons::Ok, MsgIcon::Exclamation, 0};
}

void CancelVerification(Workspace& ws, bool hidden) {
    if (hidden) {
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
    EndProgram(ws);
}

int ReopenAfterVerification(Workspace& ws) {
    return ws.openFiles ? ws.openFiles(ws, OpenMode::SkipCheck) : OpenFiles(ws, OpenMode::SkipCheck);
}

}  // namespace varsen
