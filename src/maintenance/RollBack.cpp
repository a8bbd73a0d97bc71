#include "maintenance/RollBack.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/DailyBackup.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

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

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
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

std::string Unquoted(std::string text) {
    text = TrimBlanks(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// Copies each existing data file to its kept name. Returns the name that
// failed, or "" when all are kept.
std::string KeepFiles(Workspace& ws, std::string_view suffix, int& error) {
    for (const RolledFile& rolled : kRolledFiles) {
        if (!ws.WorkFileExists(rolled.file))
            continue;
        const std::string kept = KeptName(rolled.file, suffix);
        const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(rolled.file), error);
        if (!bytes)
            return std::string(rolled.file);
        if (error = WriteFileAtomic(ws.WorkFile(kept), *bytes, Flush::Later); error != kFileOk)
            return kept;
    }
    error = FlushFileSystem(ws.paths.WorkingDir);
    return error == kFileOk ? std::string() : std::string(kStudentFile);
}

// The student file from a backup of it: its whole records, then an end
// marker made of the last of them.
int RestoreStudentFile(Workspace& ws, const fs::path& backup) {
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(backup, error);
    if (!bytes)
        return error;
    const std::size_t whole = bytes->size() / kStudentRecordLength * kStudentRecordLength;
    std::string file = bytes->substr(0, whole);
    StudentRecord marker =
        whole == 0 ? StudentRecord() : StudentRecord(file.substr(whole - kStudentRecordLength));
    marker.MakeEndMarker();
    file += marker.Bytes();
    return WriteFileAtomic(ws.WorkFile(kStudentFile), file);
}

}  // namespace

std::vector<BackupEntry> ListDailyBackups(const Workspace& ws) {
    std::vector<BackupEntry> entries;
    for (std::string_view slot : kBackupSlots) {
        for (const SlotMarker& marker : FindSlotMarkers(ws, slot)) {
            const std::vector<std::string> lines =
                ReadTextLines(ws.WorkFile(marker.fileName)).value_or(std::vector<std::string>{});
            entries.push_back({marker.dayCode, marker.slot, lines.size() > 0 ? Unquoted(lines[0]) : "",
                               lines.size() > 1 ? Unquoted(lines[1]) : ""});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BackupEntry& a, const BackupEntry& b) { return a.dayCode < b.dayCode; });
    return entries;
}

std::optional<UndoPoint> FindUndoPoint(Workspace& ws) {
    const std::vector<std::string> markers = UndoMarkers(ws);
    if (markers.empty())
        return std::nullopt;
    const std::string code = markers.back().substr(markers.back().size() - 2);
    return UndoPoint{code, ConvertDateCode(ws.dates, code, Today(ws))};
}

RollBackResult RollBackData(Workspace& ws, std::string_view slot, bool supportFilesOnly) {
    RollBackResult result;
    const bool slotKnown = std::find(kBackupSlots.begin(), kBackupSlots.end(), slot) != kBackupSlots.end();
    if (!slotKnown || !ws.WorkFileExists(SlotFile(slot, kDailyStudentBackupSuffix)) ||
        (!supportFilesOnly && !ws.WorkFileExists(SlotFile(slot, kDailyExtensionBackupSuffix)))) {
        result.outcome = RollBackOutcome::MissingBackup;
        return result;
    }
    CloseAllFiles(ws);

    // The files of before the day's first roll back stay kept for the undo;
    // a further roll back that day keeps the files it replaces beside them.
    const std::string todaysMarker = std::string(kUndoMarkerPrefix) + ws.dates.dj;
    const bool rolledBackToday = ws.WorkFileExists(todaysMarker) && !ws.dates.dj.empty();
    if (!rolledBackToday) {
        for (const std::string& marker : UndoMarkers(ws))
            RemoveFile(ws.WorkFile(marker));
        for (const RolledFile& rolled : kRolledFiles) {
            RemoveFile(ws.WorkFile(KeptName(rolled.file, kRolledBackSuffix)));
            RemoveFile(ws.WorkFile(KeptName(rolled.file, kRolledBackAgainSuffix)));
        }
    }
    const std::string_view keepAs = rolledBackToday ? kRolledBackAgainSuffix : kRolledBackSuffix;
    if (std::string failed = KeepFiles(ws, keepAs, result.error); !failed.empty()) {
        result.failedFile = failed;
        return result;
    }
    if (!rolledBackToday) {
        if (int rc = WriteFileAtomic(ws.paths.WorkingDir / todaysMarker, ""); rc != kFileOk) {
            result.failedFile = todaysMarker;
            result.error = rc;
            return result;
        }
    }

    for (const RolledFile& rolled : kRolledFiles) {
        if (rolled.studentData && supportFilesOnly)
            continue;
        const std::string backup = SlotFile(slot, rolled.backupSuffix);
        if (!ws.WorkFileExists(backup))
            continue;
        int rc = kFileOk;
        if (rolled.file == kStudentFile) {
            rc = RestoreStudentFile(ws, ws.WorkFile(backup));
        } else if (rolled.file == kExtensionFile) {
            // Byte for byte: each record is one line already.
            const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(backup), rc);
            if (bytes)
                rc = WriteFileAtomic(ws.WorkFile(kExtensionFile), *bytes);
        } else {
            rc = CopyTextFile(ws.store, ws.WorkFile(backup), ws.WorkFile(rolled.file));
        }
        if (rc != kFileOk) {
            result.failedFile = std::string(rolled.file);
            result.error = rc;
            return result;
        }
    }

    RemoveFile(ws.WorkFile(kSafeNetFile));
    if (!ws.paths.SharingPath.empty()) {
        const bool monthFirst = ws.platform.clock && ws.platform.clock->MonthFirst();
        WriteTextFileAtomic(ResolveFileName(ws.paths.SharingPath, kRecoveryOffFile),
                            {ShortDateText(Today(ws), monthFirst)});
    }
    result.outcome = RollBackOutcome::Done;
    return result;
}

UndoResult UndoRollBack(Workspace& ws) {
    UndoResult result;
    const std::optional<UndoPoint> point = FindUndoPoint(ws);
    if (!point)
        return result;
    result.dateText = point->dateText;
    CloseAllFiles(ws);
    for (const RolledFile& rolled : kRolledFiles) {
        const std::string kept = KeptName(rolled.file, kRolledBackSuffix);
        if (!ws.WorkFileExists(kept))
            continue;
        std::error_code ec;
        fs::rename(ws.WorkFile(kept), ws.WorkFile(rolled.file), ec);
        if (ec) {
            result.failedFile = std::string(rolled.file);
            result.error = FileErrorFromErrno(ec.value());
            return result;
        }
    }
    // Only once every kept file is back: an undo cut short can be run again.
    for (const std::string& marker : UndoMarkers(ws))
        RemoveFile(ws.WorkFile(marker));
    RemoveFile(ws.WorkFile(kSafeNetFile));
    result.done = true;
    return result;
}

}  // namespace varsen
