#include "store/opening/SafeNet.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Exceptions.h"
#include "store/opening/DailyBackupSets.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DayCode.h"
#include "store/records/Names.h"
#include "store/records/StudentAppend.h"

namespace varsen {

namespace {

constexpr std::string_view kInStepMark = "W";
constexpr std::string_view kCurrentArchive = "current";

bool RestoresRecords(const Workspace& ws) {
    return RightsOf(ws.paths.NetUserStatus).keepsChanges;
}

// Opens a copy of the student file for reading; a missing copy is not created.
std::optional<RecordFile> OpenCopy(const Workspace& ws, std::string_view name) {
    const auto path = ws.WorkFile(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    RecordFile file;
    if (file.Open(path, kStudentRecordLength) != kFileOk)
        return std::nullopt;
    return file;
}

// Makes the student with this stored name and number current after the order
// check has moved it; 0 when it is not found.
long MakeRestoredCurrent(Workspace& ws, const StudentRecord& restored) {
    StoreState& store = ws.store;
    for (long n = 1; n <= store.RecordCount; ++n) {
        StudentRecord rec(store.students.Read(n));
        if (rec.StudentName() == restored.StudentName() && rec.StudentNumber() == restored.StudentNumber()) {
            MakeCurrent(store, n, std::move(rec));
            return n;
        }
    }
    store.CurrentRecordNumber = 0;
    return 0;
}

// The first line of the exceptions file naming the searched student, when
// there is one; nullopt when the file is missing or no line matches.
std::optional<ExceptionLine> FindException(const Workspace& ws, const std::string& text, bool byName) {
    auto lines = ReadExceptions(ws.paths.WorkingDir);
    if (!lines)
        return std::nullopt;
    for (ExceptionLine& line : *lines) {
        if (text == (byName ? line.name : line.number))
            return std::move(line);
    }
    return std::nullopt;
}

// A student a user removed or renamed: offered back from the daily backup of
// the day of the change.
SafeNetResult FetchFromDailyBackup(Workspace& ws, const std::string& text, const ExceptionLine& line,
                                   SafeNetMode mode, const RecordSearch& search) {
    SafeNetResult result;
    if (mode.dataCheck) {
        ws.store.CurrentRecordNumber = 0;
        result.outcome = SafeNetOutcome::LeftRemoved;
        return result;
    }
    AppendEvent(ws, "User searching for " + text + " found in exceptions.tmp");
    // The day of the removal: the date the line carries, else the day its
    // code names. An older line written before the school year began has the
    // code of its first day, a day still to come: it names no day.
    const std::chrono::year_month_day today = Today(ws);
    std::optional<std::chrono::year_month_day> removed = line.date;
    if (!removed) {
        removed = DayOfCode(ws.dates, line.dayCode, today);
        if (removed && std::chrono::sys_days{*removed} > std::chrono::sys_days{today})
            removed.reset();
    }
    const std::string date = removed ? DayText(*removed, ws.dates.USA) : std::string();
    MessageRequest ask{"This record was deleted " +
                           (removed ? "on " + date : "before the school year began") + "\r" +
                           "Would you like to recover it?",
                       text, MsgButtons::YesNo, MsgIcon::None, 0};
    if (Ask(ws.platform, ask) != MsgAnswer::Yes) {
        result.outcome = SafeNetOutcome::Declined;
        return result;
    }
    const auto notFound = [&](SafeNetOutcome outcome, const std::string& why) {
        result.outcome = outcome;
        Tell(ws.platform, "The record was not found: " + why, text, MsgIcon::Exclamation);
        return result;
    };

    if (!removed)
        return notFound(SafeNetOutcome::NoBackup, "the day it was deleted on is not known.");
    // The backup taken on that day, found by the date its marker holds.
    const std::optional<BackupEntry> backupOfDay = DailyBackupOf(ws, *removed);
    auto backup =
        backupOfDay ? OpenCopy(ws, SlotFile(backupOfDay->slot, kDailyStudentBackupSuffix)) : std::nullopt;
    if (!backup)
        return notFound(SafeNetOutcome::NoBackup, "no backup of " + date + " is kept any more.");

    // Only the students before the end marker: a record behind it is none,
    // and a removed student's number stays in the marker it became.
    const long count = backup->Count();
    for (long n = 1; n <= count; ++n) {
        StudentRecord rec(backup->Read(n));
        if (rec.IsEndMarker())
            break;
        if (!IsStudentName(rec.StudentName()))
            continue;
        const bool match = line.number.empty() ? line.name == TrimBlanks(rec.StudentName())
                                               : line.number == TrimBlanks(rec.StudentNumber());
        if (!match)
            continue;
        if (AppendStudentRecord(ws.store, rec) != kFileOk) {
            result.outcome = SafeNetOutcome::WriteFailed;
            return result;
        }
        if (search.checkOrder)
            search.checkOrder(ws);
        result.outcome = SafeNetOutcome::RestoredFromBackup;
        result.restoredRecord = MakeRestoredCurrent(ws, rec);
        result.restoredName = rec.StudentName();
        return result;
    }
    return notFound(SafeNetOutcome::NotInBackup, "the backup of " + date + " does not hold it.");
}

// A student missing from the student file without having been removed:
// restored from safeNet.bkp without asking.
SafeNetResult RestoreFromSafeNet(Workspace& ws, const std::string& text, bool byName, SafeNetMode mode) {
    SafeNetResult result;
    auto net = OpenCopy(ws, kSafeNetFile);
    if (!net)
        return result;
    const long count = net->Count();
    for (long n = 1; n <= count; ++n) {
        StudentRecord rec(net->Read(n));
        if (rec.StudentName().find(kEndMarkerName) != std::string::npos)
            break;
        if (rec.IsEmptySlot())
            continue;
        const bool match =
            byName ? SameStudentName(text, rec.StudentName()) : text == TrimBlanks(rec.StudentNumber());
        if (!match)
            continue;
        rec.SetEditMark(kRecoveredMark);
        if (AppendStudentRecord(ws.store, rec) != kFileOk) {
            result.outcome = SafeNetOutcome::WriteFailed;
            return result;
        }
        StoreState& store = ws.store;
        store.CurrentStudent = StudentRecord(store.students.Read(store.RecordCount));
        store.CurrentRecordNumber = store.RecordCount;
        const std::string name = store.CurrentStudent.StudentName();
        AppendEvent(ws, name + " recovered from safeNet.bkp");
        if (mode.dataRecovery && ws.platform.progress)
            ws.platform.progress->SetCaption("  " + name + " recovered");
        result.outcome = SafeNetOutcome::RestoredFromSafeNet;
        result.restoredRecord = store.RecordCount;
        result.restoredName = name;
        break;
    }
    return result;
}

// The students of safeNet.bkp to verify: by student number, or by name when
// the number is blank. Names of three words are passed over, as are end
// markers and empty records, which are no students.
std::vector<std::string> VerificationList(const Workspace& ws) {
    std::vector<std::string> entries;
    auto net = OpenCopy(ws, kSafeNetFile);
    if (!net)
        return entries;
    const long count = net->Count();
    for (long n = 1; n <= count; ++n) {
        StudentRecord rec(net->Read(n));
        if (rec.IsEmptySlot())
            continue;
        const std::string name = TrimBlanks(rec.StudentName());
        const std::size_t blank = name.find(' ');
        if (blank != std::string::npos && name.find(' ', blank + 1) != std::string::npos)
            continue;
        if (!IsStudentName(rec.StudentName()))
            continue;
        if (std::string entry = VerificationEntry(rec); !entry.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool LooksUpByName(std::string_view entry) {
    return entry.find(' ') != std::string_view::npos;
}

}  // namespace

std::string VerificationEntry(const StudentRecord& record) {
    std::string entry = TrimBlanks(record.StudentNumber());
    return entry.empty() ? TrimBlanks(record.StudentName()) : entry;
}

std::vector<StudentRecord> VanishedStudents(std::string_view copy, std::string_view current,
                                            const std::filesystem::path& workingDir) {
    // Names are found without regard to letter case, numbers as they stand;
    // the exceptions file is read as CheckSafeNet reads it.
    std::unordered_set<std::string> numbers, names, removedNumbers, removedNames;
    for (std::size_t at = 0; at + kStudentRecordLength <= current.size(); at += kStudentRecordLength) {
        const StudentRecord record(current.substr(at, kStudentRecordLength));
        if (!IsStudentName(record.StudentName()))
            continue;
        numbers.insert(TrimBlanks(record.StudentNumber()));
        names.insert(UpperAscii(TrimBlanks(record.StudentName())));
    }
    if (auto lines = ReadExceptions(workingDir)) {
        for (ExceptionLine& line : *lines) {
            removedNumbers.insert(std::move(line.number));
            removedNames.insert(std::move(line.name));
        }
    }
    std::vector<StudentRecord> vanished;
    for (std::size_t at = 0; at + kStudentRecordLength <= copy.size(); at += kStudentRecordLength) {
        StudentRecord record(copy.substr(at, kStudentRecordLength));
        if (record.IsEndMarker())
            break;
        if (!IsStudentName(record.StudentName()))
            continue;
        const std::string entry = VerificationEntry(record);
        const bool found = LooksUpByName(entry) ? names.count(UpperAscii(entry)) || removedNames.count(entry)
                                                : numbers.count(entry) || removedNumbers.count(entry);
        if (!found)
            vanished.push_back(std::move(record));
    }
    return vanished;
}

SafeNetResult CheckSafeNet(Workspace& ws, std::string_view searched, SafeNetMode mode,
                           const RecordSearch& search) {
    SafeNetResult result;
    if (!RestoresRecords(ws)) {
        result.outcome = SafeNetOutcome::NotAllowed;
        return result;
    }
    // Padding is never part of what is searched: a padded student number is
    // still a number, and an empty text names nobody.
    const std::string text = TrimBlanks(searched);
    if (text.empty())
        return result;
    const bool byName = text.find(' ') != std::string::npos;

    if (auto line = FindException(ws, text, byName))
        return FetchFromDailyBackup(ws, text, *line, mode, search);

    result = RestoreFromSafeNet(ws, text, byName, mode);
    TestBenchLine(ws, "Exit CheckSafeNet");
    return result;
}

VerifyResult VerifyDataFiles(Workspace& ws, VerifyMode mode, const RecordSearch& search) {
    VerifyResult result;
    if (ws.dates.Archive != kCurrentArchive || !RestoresRecords(ws))
        return result;
    // Without the lookups a present student cannot be told from a vanished one.
    if (!search.findByName || !search.findByNumber)
        return result;

    const std::vector<std::string> entries = VerificationList(ws);
    result.ran = true;
    result.entries = static_cast<int>(entries.size());
    Progress* progress = ws.platform.progress;
    if (progress) {
        const char* caption =
            mode == VerifyMode::DataRecovery ? "\r  Scanning Data Files" : "\r  Verifying Data Files";
        progress->Show(caption, std::max(1, result.entries));
    }

    // Quiet for the whole run: a student a user removed stays removed, and no
    // question comes up part-way through the close.
    const SafeNetMode quiet{true, mode == VerifyMode::DataRecovery};
    StoreState& store = ws.store;
    // Each student's mark that it is in step stands by itself.
    const WriteKindForTesting inStep(WriteKind::RecordState);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (progress)
            progress->SetValue(static_cast<int>(i + 1));
        const std::string& entry = entries[i];
        const bool byName = LooksUpByName(entry);
        const long found = byName ? search.findByName(ws, entry) : search.findByNumber(ws, entry);
        if (found > 0) {
            store.CurrentStudent = StudentRecord(store.students.Read(found));
            store.CurrentRecordNumber = found;
            store.CurrentStudent.SetEditMark(kInStepMark);
            store.students.Write(found, store.CurrentStudent.Bytes());
            ++result.found;
            continue;
        }
        SafeNetResult restored = CheckSafeNet(ws, entry, quiet, search);
        if (!restored.Restored())
            continue;
        // A student listed by name is looked for by name, and a name search
        // that restores the student has found it: it is marked in step like
        // one found. One listed by number keeps the mark of a recovered one.
        if (byName && store.CurrentRecordNumber == restored.restoredRecord) {
            store.CurrentStudent.SetEditMark(kInStepMark);
            store.students.Write(restored.restoredRecord, store.CurrentStudent.Bytes());
        }
        result.restored.push_back(restored.restoredName);
    }
    store.CurrentRecordNumber = 0;

    if (mode == VerifyMode::DataRecovery && search.checkOrder) {
        search.checkOrder(ws);
        store.CurrentRecordNumber = 0;
    }
    if (progress)
        progress->Hide();
    return result;
}

}  // namespace varsen
