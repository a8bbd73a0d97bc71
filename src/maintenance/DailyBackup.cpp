#include "maintenance/DailyBackup.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupCheck.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/opening/OpeningRepairs.h"
#include "store/records/DayCode.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The separator lines the trace writes after each copied text file.
constexpr std::size_t kStaffRule = 31;
constexpr std::size_t kSettingsRule = 36;
constexpr std::size_t kSiteRule = 37;

struct CopyError {
    std::string file;
    int error = 0;
};

// The student number without its blanks; only a number that held a blank
// before its trailing ones changes.
bool RemoveNumberBlanks(StudentRecord& record) {
    const std::string number = TrimRight(record.StudentNumber());
    if (number.find(' ') == std::string::npos)
        return false;
    std::string packed;
    std::copy_if(number.begin(), number.end(), std::back_inserter(packed), [](char c) { return c != ' '; });
    record.SetStudentNumber(packed);
    return true;
}

// The newest copy of the student file to hold the day's copy against: the
// last launch's spare, else the newest daily backup (the slot's own is a
// week old, and the one it would replace).
fs::path NewestCopy(const Workspace& ws, std::string_view slot) {
    fs::path newest = NewestStudentFileCopy(ws);
    return newest.empty() ? fs::path(ws.WorkFile(SlotFile(slot, kDailyStudentBackupSuffix))) : newest;
}

// Every record of the student file, records after the end marker included,
// into the slot's backup; numbers holding blanks are mended in both files.
// Nothing is written when the copy is not to be made: `putOffBecause` says
// what damage of the student or the extension file the opening is still to
// mend, `refusedBecause` why the student file must not replace the copy
// there (BackupCheck.h).
std::optional<CopyError> CopyStudentFile(Workspace& ws, const std::string& slot, std::string& putOffBecause,
                                         std::string& refusedBecause) {
    const std::string backupName = SlotFile(slot, kDailyStudentBackupSuffix);
    if (!ws.WorkFileExists(kStudentFile))
        return CopyError{std::string(kStudentFile), kFileNotFound};
    RecordFile students;
    if (int rc = students.Open(ws.WorkFile(kStudentFile), kStudentRecordLength); rc != kFileOk)
        return CopyError{std::string(kStudentFile), rc};
    if (std::optional<std::string> damage = StudentFileDamage(students)) {
        putOffBecause = "the student file " + *damage;
        return std::nullopt;
    }
    // The extension file goes into the same set: a set is never taken of one
    // that lost records the opening puts back from its copies.
    RecordFile extensions;
    if (extensions.OpenForReading(ws.WorkFile(kExtensionFile), kExtensionRecordLength) == kFileOk) {
        if (std::optional<std::string> damage = ExtensionFileDamage(students, extensions)) {
            putOffBecause = *damage;
            return std::nullopt;
        }
    }
    const long count = students.Count();
    std::string copy;
    copy.reserve(static_cast<std::size_t>(count) * kStudentRecordLength);
    for (long n = 1; n <= count; ++n) {
        StudentRecord record(students.Read(n));
        if (RemoveNumberBlanks(record)) {
            if (int rc = students.Write(n, record.Bytes()); rc != kFileOk)
                return CopyError{std::string(kStudentFile), rc};
        }
        copy += record.Bytes();
    }
    if (std::optional<std::string> why =
            CopyWouldLoseStudents(students, NewestCopy(ws, slot), ws.paths.WorkingDir)) {
        refusedBecause = *why;
        return std::nullopt;
    }
    students.Close();
    Trace(ws, "Maindata backed up .... log reopened");
    if (int rc = WriteFileAtomic(ws.WorkFile(backupName), copy, Flush::Later); rc != kFileOk)
        return CopyError{backupName, rc};
    return std::nullopt;
}

// A file missing from the working folder has no copy in today's set: a
// week-old one left there would pass for today's.
std::optional<CopyError> RemoveStaleCopy(Workspace& ws, const std::string& backupName) {
    if (int rc = RemoveFile(ws.WorkFile(backupName)); rc != kFileOk)
        return CopyError{backupName, rc};
    return std::nullopt;
}

// A text file line by line; a file that is not there is passed over. Its
// lines go to the trace when `traceLines` is set.
std::optional<CopyError> CopyTextLines(Workspace& ws, std::string_view file, const std::string& backupName,
                                       std::size_t ruleLength, bool traceLines) {
    if (!ws.WorkFileExists(file))
        return RemoveStaleCopy(ws, backupName);
    Trace(ws, "Backing up " + std::string(file));
    Trace(ws, "File contains:");
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(file), error);
    if (!bytes)
        return CopyError{std::string(file), error == kFileOk ? kFileIoError : error};
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes->size();) {
        const std::size_t nl = bytes->find('\n', start);
        std::size_t end = nl == std::string::npos ? bytes->size() : nl;
        if (end > start && (*bytes)[end - 1] == '\r')
            --end;
        lines.emplace_back(*bytes, start, end - start);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    if (traceLines)
        TraceReopened(ws, lines);
    if (int rc = WriteFileAtomic(ws.WorkFile(backupName), JoinCrlf(lines), Flush::Later); rc != kFileOk)
        return CopyError{backupName, rc};
    Trace(ws, RuleLine(ruleLength));
    return std::nullopt;
}

// The extension file byte for byte: each of its records is one line ended
// by CR LF, so this is its line copy, and a record holding a stray line end
// keeps its length.
std::optional<CopyError> CopyExtensionFile(Workspace& ws, const std::string& backupName) {
    if (!ws.WorkFileExists(kExtensionFile))
        return RemoveStaleCopy(ws, backupName);
    Trace(ws, "Backing up extend.dat");
    int error = kFileOk;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kExtensionFile), error);
    if (!bytes)
        return CopyError{std::string(kExtensionFile), error == kFileOk ? kFileIoError : error};
    if (int rc = WriteFileAtomic(ws.WorkFile(backupName), *bytes, Flush::Later); rc != kFileOk)
        return CopyError{backupName, rc};
    const long records = static_cast<long>(bytes->size() / kExtensionRecordLength);
    Trace(ws, "File contains " + std::to_string(std::max(0L, records - 1)) + " extensions");
    return std::nullopt;
}

// The memory of applied requests byte for byte, each file beside the data
// it names; one the working folder does not hold, or cannot read, as an
// empty file: the data had none of it then.
std::optional<CopyError> CopyRequestsMemory(Workspace& ws, const std::string& slot) {
    for (const RequestsMemoryBackup& memory : kRequestsMemoryBackups) {
        const std::string backupName = SlotFile(slot, memory.suffix);
        const std::string bytes = ws.WorkFileExists(memory.file)
                                      ? ReadFileBytes(ws.WorkFile(memory.file)).value_or(std::string())
                                      : std::string();
        if (int rc = WriteFileAtomic(ws.WorkFile(backupName), bytes, Flush::Later); rc != kFileOk)
            return CopyError{backupName, rc};
    }
    return std::nullopt;
}

}  // namespace

std::string_view SlotWordOf(std::chrono::year_month_day date) {
    const unsigned day = std::chrono::weekday{std::chrono::sys_days{date}}.iso_encoding();  // Monday 1
    return day >= 1 && day <= 5 ? kBackupSlots[day - 1] : kBackupSlots[5];
}

std::string MediumTimeText(const std::chrono::hh_mm_ss<std::chrono::seconds>& time) {
    const long hours = time.hours().count();
    const long twelve = hours % 12 == 0 ? 12 : hours % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld %s", twelve, static_cast<long>(time.minutes().count()),
                  hours < 12 ? "AM" : "PM");
    return text;
}

DailyBackupResult DailyBackUp(Workspace& ws) {
    DailyBackupResult result;
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    result.slot = std::string(SlotWordOf(now.date));
    const std::string& slot = result.slot;
    Trace(ws, "DayOfbkp=" + slot);
    const std::string& today = ws.dates.dj;
    if (today.size() != 2) {
        result.outcome = DailyBackupOutcome::NoDayCode;
        return result;
    }
    const std::vector<SlotMarker> markers = FindSlotMarkers(ws, slot);
    const bool monthFirst = ws.platform.clock && ws.platform.clock->MonthFirst();
    const std::string todaysDate = ShortDateText(now.date, monthFirst);
    // The date a marker holds tells whether it is today's: before the open
    // year begins every day has the code of its first day.
    const auto takenToday = [&](const SlotMarker& m) {
        const std::optional<MarkerStamp> stamp = ReadMarkerStamp(ws, m.fileName, m.dayCode);
        return stamp && stamp->date == now.date;
    };
    if (std::any_of(markers.begin(), markers.end(), takenToday)) {
        result.outcome = DailyBackupOutcome::AlreadyToday;
        return result;
    }
    // The student file is read and mended here through a file of its own.
    CloseAllFiles(ws);
    // The slot is unrecorded while its files are rewritten.
    std::vector<std::string> markerBytes;
    for (const SlotMarker& marker : markers) {
        markerBytes.push_back(ReadFileBytes(ws.WorkFile(marker.fileName)).value_or(""));
        RemoveFile(ws.WorkFile(marker.fileName));
    }

    Trace(ws, "Executing daily backup");
    std::string putOffBecause, refusedBecause;
    std::optional<CopyError> failed = CopyStudentFile(ws, slot, putOffBecause, refusedBecause);
    if (!putOffBecause.empty() || !refusedBecause.empty()) {
        if (!putOffBecause.empty()) {
            Trace(ws, "Daily backup put off until the record files are mended: " + putOffBecause);
            result.outcome = DailyBackupOutcome::PutOff;
            result.putOffBecause = putOffBecause;
        } else {
            Trace(ws, "Daily backup not taken: " + refusedBecause);
            result.outcome = DailyBackupOutcome::Refused;
            result.refusedBecause = refusedBecause;
        }
        // The slot's files are as they were: its marker comes back.
        for (std::size_t i = 0; i < markers.size(); ++i)
            WriteFileAtomic(ws.WorkFile(markers[i].fileName), markerBytes[i]);
        return result;
    }
    if (!failed)
        failed = CopyTextLines(ws, kStaffFile, SlotFile(slot, kDailyStaffBackupSuffix), kStaffRule, true);
    if (!failed)
        failed =
            CopyTextLines(ws, kSettingsFile, SlotFile(slot, kDailySettingsBackupSuffix), kSettingsRule, true);
    // The site file holds the verification code: its lines stay out of the trace.
    if (!failed)
        failed = CopyTextLines(ws, kSiteFile, SlotFile(slot, kDailySiteBackupSuffix), kSiteRule, false);
    if (!failed)
        failed = CopyExtensionFile(ws, SlotFile(slot, kDailyExtensionBackupSuffix));
    if (!failed)
        failed = CopyRequestsMemory(ws, slot);
    // The copies are on the disk before the marker says they are whole.
    if (!failed) {
        if (int rc = FlushFileSystem(ws.paths.WorkingDir); rc != kFileOk)
            failed = CopyError{SlotFile(slot, kDailyStudentBackupSuffix), rc};
    }
    if (!failed) {
        const std::string marker = std::string(kBackupMarkerPrefix) + slot + "." + today;
        if (int rc =
                WriteTextFileAtomic(ws.paths.WorkingDir / marker, {todaysDate, MediumTimeText(now.time)});
            rc != kFileOk)
            failed = CopyError{marker, rc};
    }
    if (failed) {
        Trace(ws, "Daily backup not taken: " + failed->file + ", " + FileErrorText(failed->error));
        result.outcome = DailyBackupOutcome::Failed;
        result.failedFile = failed->file;
        result.error = failed->error;
        return result;
    }
    WriteFileAtomic(ws.WorkFile(kPublishWebMarker), "", Flush::Later);
    result.outcome = DailyBackupOutcome::Taken;
    return result;
}

std::optional<std::string> DailyBackupProblemText(const DailyBackupResult& result) {
    if (result.outcome == DailyBackupOutcome::Refused)
        return "Today's backup of your data was not made: " + result.refusedBecause +
               ". The earlier backups were kept as they were. If students are missing, look at Roll Back "
               "Data in the utilities window.";
    if (result.outcome == DailyBackupOutcome::PutOff)
        return "Today's backup of your data was not made: " + result.putOffBecause +
               ". The earlier backups were kept as they were; the backup is tried again at the next start.";
    if (result.outcome == DailyBackupOutcome::Failed)
        return "Today's backup of your data could not be made: " + result.failedFile + " (" +
               FileErrorText(result.error) + "). The " + result.slot +
               " backup is not available until the next backup is made.";
    return std::nullopt;
}

}  // namespace varsen
