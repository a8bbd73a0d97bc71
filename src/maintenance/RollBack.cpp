#include "maintenance/RollBack.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupCheck.h"
#include "maintenance/DailyBackup.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

// The data a roll back (or its undo) leaves at the publisher is a new start
// of the line of publications: it is published as the successor of the
// latest publication whatever its pubseq.dat names, and not replaced by the
// latest publication before then; the next start publishes it.
void MarkNewStartOfLine(const Workspace& ws, JournalledChange& change) {
    if (!RightsOf(ws.paths.NetUserStatus).publishes)
        return;
    change.RewriteBytes(kStartOfLineFile, "");
    change.RewriteBytes(kNotPublishedFile, "");
}

namespace fs = std::filesystem;

// The data files a roll back replaces, and the ending of each one's backup.
struct RolledFile {
    std::string_view file;
    std::string_view backupSuffix;
    bool studentData;  // left alone by a roll back of the support files only
};
constexpr std::array<RolledFile, 5> kRolledFiles{{
    {kStudentFile, kDailyStudentBackupSuffix, true},
    {kExtensionFile, kDailyExtensionBackupSuffix, true},
    {kStaffFile, kDailyStaffBackupSuffix, false},
    {kSettingsFile, kDailySettingsBackupSuffix, false},
    {kSiteFile, kDailySiteBackupSuffix, false},
}};

std::string KeptName(std::string_view file, std::string_view suffix) {
    const std::string name(file);
    return name.substr(0, name.find('.')) + std::string(suffix);
}

// The undo markers of the working folder (normally one).
std::vector<std::string> UndoMarkers(const Workspace& ws) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ws.paths.WorkingDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == kUndoMarkerPrefix.size() + 2 && StartsWithNoCase(name, kUndoMarkerPrefix))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The student file from a backup of it: its whole records, closed by an end
// marker unless the backup's last record is one already.
std::string StudentFileFrom(const std::string& backup) {
    const std::size_t whole = backup.size() / kStudentRecordLength * kStudentRecordLength;
    std::string file = backup.substr(0, whole);
    StudentRecord last =
        whole == 0 ? StudentRecord() : StudentRecord(file.substr(whole - kStudentRecordLength));
    if (whole == 0 || !last.IsEndMarker()) {
        last.MakeEndMarker();
        file += last.Bytes();
    }
    return file;
}

// Writes the staged files of a change. They are removed only when the
// change is given up before its journal: once the journal is written they
// are its files, also when the program ends inside the change.
class Staging {
public:
    explicit Staging(Workspace& ws) : ws_(ws) {}
    void Discard() {
        for (const std::string& name : staged_)
            RemoveFile(ws_.WorkFile(name));
        staged_.clear();
    }
    // `file`'s new bytes under its staged name; the name, or "" on a failure (`error` set).
    std::string Stage(std::string_view file, const std::string& bytes, int& error) {
        const std::string name = StagedFileName(file);
        error = WriteFileAtomic(ws_.paths.WorkingDir / name, bytes, Flush::Later);
        if (error != kFileOk)
            return {};
        staged_.push_back(name);
        return name;
    }

private:
    Workspace& ws_;
    std::vector<std::string> staged_;
};

}  // namespace

std::optional<UndoPoint> FindUndoPoint(Workspace& ws) {
    std::optional<UndoPoint> newest;
    std::optional<MarkerStamp> newestStamp;
    for (const std::string& marker : UndoMarkers(ws)) {
        const std::string code = marker.substr(marker.size() - 2);
        const std::optional<MarkerStamp> stamp = ReadMarkerStamp(ws, marker, code);
        if (newest && stamp <= newestStamp)
            continue;
        newest = UndoPoint{
            code, stamp ? DayText(stamp->date, ws.dates.USA) : ConvertDateCode(ws.dates, code, Today(ws))};
        newestStamp = stamp;
    }
    return newest;
}

RollBackResult RollBackData(Workspace& ws, std::string_view slot, bool supportFilesOnly,
                            const std::optional<RolledBackMemory>& memory) {
    RollBackResult result;
    const bool slotKnown = std::find(kBackupSlots.begin(), kBackupSlots.end(), slot) != kBackupSlots.end();
    if (!slotKnown || !ws.WorkFileExists(SlotFile(slot, kDailyStudentBackupSuffix))) {
        result.outcome = RollBackOutcome::MissingBackup;
        return result;
    }
    if (!supportFilesOnly && !ws.WorkFileExists(SlotFile(slot, kDailyExtensionBackupSuffix))) {
        result.outcome = RollBackOutcome::MissingBackup;
        result.failedFile = SlotFile(slot, kDailyExtensionBackupSuffix);
        return result;
    }
    auto backupOf = [&](std::string_view suffix) {
        const std::string name = SlotFile(slot, suffix);
        return ws.WorkFileExists(name) ? ws.WorkFile(name) : fs::path();
    };
    BackupSetFiles set;
    set.staff = backupOf(kDailyStaffBackupSuffix);
    set.settings = backupOf(kDailySettingsBackupSuffix);
    set.site = backupOf(kDailySiteBackupSuffix);
    if (!supportFilesOnly) {
        set.students = backupOf(kDailyStudentBackupSuffix);
        set.extensions = backupOf(kDailyExtensionBackupSuffix);
    }
    if (std::optional<std::string> problem = BackupSetProblem(set)) {
        result.outcome = RollBackOutcome::Unusable;
        result.problem = *problem;
        return result;
    }
    CloseAllFiles(ws);

    // The files of before the day's first roll back stay kept for the undo;
    // a further roll back that day keeps the files it replaces beside them.
    // The marker holds the date and time of the roll back, which tell its
    // day: before the school year begins every day has the code of its first.
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock && ws.platform.clock->MonthFirst();
    const std::string todaysMarker = std::string(kUndoMarkerPrefix) + ws.dates.dj;
    const std::vector<std::string> undoMarkers = UndoMarkers(ws);
    const bool rolledBackToday =
        !ws.dates.dj.empty() &&
        std::any_of(undoMarkers.begin(), undoMarkers.end(), [&](const std::string& m) {
            const std::optional<MarkerStamp> stamp = ReadMarkerStamp(ws, m, m.substr(m.size() - 2));
            return stamp && stamp->date == now.date;
        });
    const std::string_view keepAs = rolledBackToday ? kRolledBackAgainSuffix : kRolledBackSuffix;

    Staging staging(ws);
    JournalledChange change(ws, "Roll back to the " + std::string(slot) + " backup");
    const bool withMemory = memory && !supportFilesOnly;
    change.TellWhenFinished(
        "The program was stopped while it rolled your data back to the " + std::string(slot) +
        " backup. The roll back has now been finished." +
        (withMemory && !memory->toldIfStopped.empty() ? " " + memory->toldIfStopped : ""));
    auto fail = [&](std::string_view file, int error) {
        staging.Discard();
        result.outcome = RollBackOutcome::Failed;
        result.failedFile = std::string(file);
        result.error = error;
        return result;
    };
    if (!rolledBackToday) {
        for (const std::string& marker : undoMarkers) {
            if (UpperAscii(marker) != UpperAscii(todaysMarker))
                change.Remove(marker);
        }
        for (const RolledFile& rolled : kRolledFiles)
            change.Remove(KeptName(rolled.file, kRolledBackAgainSuffix));
        // A memory kept by an earlier day's roll back goes with that day's
        // data: an undo of this one leaves the memory as it is unless this
        // one keeps it.
        for (const RequestsMemoryBackup& kept : kRequestsMemoryBackups) {
            change.Remove(std::string(kept.stem) + std::string(kRolledBackAgainSuffix));
            if (!withMemory)
                change.Remove(std::string(kept.stem) + std::string(kRolledBackSuffix));
        }
    }
    for (const RolledFile& rolled : kRolledFiles) {
        const std::string kept = KeptName(rolled.file, keepAs);
        const bool present = ws.WorkFileExists(rolled.file);
        int error = kFileOk;
        if (rolled.studentData && supportFilesOnly) {
            // Left in place; kept all the same, so that an undo brings back the whole set.
            if (!present)
                continue;
            const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(rolled.file), error);
            const std::string staged = bytes ? staging.Stage(kept, *bytes, error) : std::string();
            if (staged.empty())
                return fail(rolled.file, error);
            change.Replace(kept, staged);
            continue;
        }
        const std::string backup = SlotFile(slot, rolled.backupSuffix);
        if (!ws.WorkFileExists(backup)) {
            result.skipped.push_back(std::string(rolled.file));
            continue;
        }
        std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(backup), error);
        if (bytes && rolled.file == kStudentFile)
            bytes = StudentFileFrom(*bytes);
        else if (bytes && rolled.file != kExtensionFile)
            bytes = JoinCrlf(ReadTextLines(ws.WorkFile(backup)).value_or(std::vector<std::string>{}));
        const std::string staged = bytes ? staging.Stage(rolled.file, *bytes, error) : std::string();
        if (staged.empty())
            return fail(rolled.file, error);
        if (!present)
            change.Remove(kept);  // a kept file of an earlier roll back must not come back with an undo
        change.Replace(rolled.file, staged, present ? std::string_view(kept) : std::string_view());
    }
    // The memory names what the data rolled back to hold: the year's file
    // holds it whole, the recent one nothing, an earlier version's file goes.
    // What stands now is kept for the undo, as an empty file where nothing does.
    for (const RequestsMemoryBackup& file : kRequestsMemoryBackups) {
        if (!withMemory)
            break;
        const std::string kept = std::string(file.stem) + std::string(keepAs);
        const bool present = ws.WorkFileExists(file.file);
        int error = kFileOk;
        if (!present) {
            const std::string staged = staging.Stage(kept, std::string(), error);
            if (staged.empty())
                return fail(file.file, error);
            change.Replace(kept, staged);
        }
        if (file.file == kOldRequestsSeenFile) {
            if (present)
                change.Remove(file.file, kept);
            continue;
        }
        const bool year = file.file == kRequestsSeenFile || file.file == kRequestsSeenCopyFile;
        const std::string staged =
            staging.Stage(file.file, JoinCrlf(year ? memory->year : memory->recent), error);
        if (staged.empty())
            return fail(file.file, error);
        change.Replace(file.file, staged, present ? std::string_view(kept) : std::string_view());
    }
    if (!rolledBackToday) {
        int error = kFileOk;
        const std::string staged = staging.Stage(
            todaysMarker, JoinCrlf({ShortDateText(now.date, monthFirst), MediumTimeText(now.time)}), error);
        if (staged.empty())
            return fail(todaysMarker, error);
        change.Replace(todaysMarker, staged);
    }
    change.Remove(kSafeNetFile);
    MarkNewStartOfLine(ws, change);
    if (int error = change.Commit(); error != kFileOk)
        return fail(kChangeJournalFile, error);

    ws.DataChanged = true;
    if (!ws.paths.SharingPath.empty()) {
        WriteTextFileAtomic(ResolveFileName(ws.paths.SharingPath, kRecoveryOffFile),
                            {ShortDateText(Today(ws), monthFirst)});
    }
    result.outcome = RollBackOutcome::Done;
    return result;
}

MessageRequest RollBackMessage(const RollBackResult& result, std::string_view slot) {
    switch (result.outcome) {
        case RollBackOutcome::MissingBackup:
            // The student file's backup, unless another is named.
            if (!result.failedFile.empty())
                return {"The extension file for this date is missing (" + result.failedFile + ").",
                        "Roll Back Aborted"};
            return {"The main data file for this date is missing.", "Roll Back Aborted"};
        case RollBackOutcome::Unusable:
            return {"The " + std::string(slot) + " backup cannot be used: " + result.problem +
                        ". Nothing was changed.",
                    "Roll Back Aborted", MsgButtons::Ok, MsgIcon::Exclamation};
        case RollBackOutcome::Failed:
            return {"The roll back could not be made: " + result.failedFile + " could not be written (" +
                        FileErrorText(result.error) + "). Nothing was changed.",
                    "Roll Back Aborted", MsgButtons::Ok, MsgIcon::Exclamation};
        case RollBackOutcome::Done:
            break;
    }
    std::string text = "Your data has been rolled back.";
    if (!result.skipped.empty()) {
        std::string files;
        for (const std::string& file : result.skipped)
            files += (files.empty() ? "" : ", ") + file;
        text += " The backup does not hold " + files + ", which " +
                (result.skipped.size() == 1 ? "was" : "were") + " left as " +
                (result.skipped.size() == 1 ? "it was." : "they were.");
    }
    return {text, "Data Roll Back"};
}

UndoResult UndoRollBack(Workspace& ws) {
    UndoResult result;
    const std::optional<UndoPoint> point = FindUndoPoint(ws);
    if (!point)
        return result;
    result.dateText = point->dateText;
    if (Ask(ws.platform, {"Undo Roll Back puts back your data as they were on " + point->dateText +
                              ", before the roll back. All changes since " + point->dateText +
                              " will be lost; the files it replaces are kept with the ending \"" +
                              std::string(kUndoneSuffix) + "\". Undo the roll back?",
                          "Undo Data Roll Back", MsgButtons::YesNo, MsgIcon::Exclamation, 1}) !=
        MsgAnswer::Yes) {
        result.outcome = UndoOutcome::Declined;
        return result;
    }
    CloseAllFiles(ws);
    JournalledChange change(ws, "Undo of the roll back of " + point->dateText);
    change.TellWhenFinished(
        "The program was stopped while it undid a roll back. The undo has now been finished.");
    for (const RolledFile& rolled : kRolledFiles) {
        const std::string kept = KeptName(rolled.file, kRolledBackSuffix);
        if (ws.WorkFileExists(kept))
            change.Replace(rolled.file, kept, KeptName(rolled.file, kUndoneSuffix));
    }
    for (const RequestsMemoryBackup& file : kRequestsMemoryBackups) {
        const std::string kept = std::string(file.stem) + std::string(kRolledBackSuffix);
        const std::string undone = std::string(file.stem) + std::string(kUndoneSuffix);
        std::error_code ec;
        if (!ws.WorkFileExists(kept))
            continue;
        if (fs::file_size(ws.WorkFile(kept), ec) != 0 || ec) {
            change.Replace(file.file, kept, undone);
            continue;
        }
        // Kept empty: the file was not there before the roll back.
        if (ws.WorkFileExists(file.file))
            change.Remove(file.file, undone);
        change.Remove(kept);
    }
    for (const std::string& marker : UndoMarkers(ws))
        change.Remove(marker);
    change.Remove(kSafeNetFile);
    MarkNewStartOfLine(ws, change);
    if (int error = change.Commit(); error != kFileOk) {
        result.outcome = UndoOutcome::Failed;
        result.failedFile = std::string(kChangeJournalFile);
        result.error = error;
        return result;
    }
    ws.DataChanged = true;
    result.outcome = UndoOutcome::Done;
    return result;
}

}  // namespace varsen
