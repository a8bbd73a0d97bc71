#pragma once
// The one pass over the student file that every analysis report makes: the
// records it takes (end rule, grades, withdrawn and off-track students), the
// history cells it hands on (kinds, date range, the stop before the first
// day, the guard against extension records out of date order), and a damaged
// extension chain handed to the caller to decide. Built on the one history
// walk; the reports differ only by the options below.
#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/DayCode.h"
#include "store/records/ExtensionOrderGuard.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

enum class ScanEndRule {
    None,  // every record up to the record count
    Zyyy,  // ends at the first record whose name holds "Zyyy"
    Zzz,   // ends at the first record whose name begins with "zzz"
};

struct AnalysisScanOptions {
    ScanEndRule endRule = ScanEndRule::Zyyy;
    // Staff ("#") and trailing ("^") records are passed over.
    bool skipStaffRecords = true;
    // The grade codes a student must have; nullopt takes every grade.
    std::optional<std::string> grades;
    // Students flagged "W" (withdrawn) or "O" (off track) are left out.
    bool leaveOutWithdrawn = false;
    // The kind letters handed on (compared exactly, so the deleted twins and
    // the further items "M" and "m" are left out unless named); empty hands
    // on every entry.
    std::string kinds;
    // The range as day numbers of the school year, both days included;
    // nullopt leaves that end open.
    std::optional<int> fromDay;
    std::optional<int> toDay;
    // The history is newest first: the first cell before fromDay ends the
    // student.
    bool earlyStop = true;
    // Which cells end a student's walk: "/" or a cell beginning with a blank
    // or a lower byte, or "/" alone (the other cells are passed over).
    HistoryStop stop = HistoryStop::AtEmpty;
    // An extension record whose first entry is later than the last entry
    // walked before its link is passed over (its own link is followed).
    bool outOfOrderGuard = true;
    // The guard's date is that of the last cell walked, of any kind (the
    // first cell of an extension record, which the guard looks at, does not
    // set it); with this set, that of the last cell handed on to the date
    // test (whose kind is among `kinds`), wherever it lies.
    bool guardDatesHandedOnCells = false;
    // Only this record is read (the rules above still apply to it); nullopt
    // reads every record.
    std::optional<long> onlyRecord;
    // The visitor writes to no record file while a student's history is
    // walked (a damaged-chain answer comes after the walk), so the walk may
    // read the extension records in place.
    bool readInPlace = false;
};

// What the caller decides about a student whose extension chain is damaged.
enum class DamagedChainAnswer {
    SkipRest,    // the rest of this student is not counted; go on with the next
    RecordGone,  // the record was removed: the next student now stands at its number
    StopScan,    // end the scan at once
};

struct AnalysisScanVisitor {
    // A record taken by the rules, before its history is walked.
    std::function<void(long recordNumber, const StudentRecord& student)> student;
    // An entry that passed the kind and range tests; `day` is its day number.
    std::function<void(const StudentRecord& student, std::string_view cell, int day)> entry;
    // The chain ended on a damaged link. Without a handler the rest of the
    // student is passed over.
    std::function<DamagedChainAnswer(long recordNumber, const StudentRecord& student, HistoryWalkEnd end)>
        damagedChain;
    // Asked after each entry handed on: true ends the scan at once, as a
    // StopScan answer does.
    std::function<bool()> stopNow;
};

struct AnalysisScanResult {
    long studentsTaken = 0;
    int damagedChains = 0;
    bool stopped = false;  // a damaged-chain answer ended the scan
};

// What a direct visitor's entry call asks of the scan.
enum class EntryAnswer {
    GoOn,
    NextStudent,  // the rest of this student is not read, as the early stop ends it
    StopScan,     // end the scan at once
};

// Reads records 1 to recordCount of `students` with its own record counter
// (the workspace's current record is not touched). `recordCount` is read
// afresh after each record, since a removal shortens the file.
AnalysisScanResult AnalysisScan(const RecordFile& students, const long& recordCount,
                                const RecordFile& extensions, const AnalysisScanOptions& options,
                                const AnalysisScanVisitor& visitor);

// Whether the record is taken by the grade, flag and staff-record rules.
bool TakenByScan(const StudentRecord& student, const AnalysisScanOptions& options);

// The options worked into tables once per scan, so that the loop over the
// cells tests bytes and numbers, not texts and optionals.
struct AnalysisScanPlan {
    explicit AnalysisScanPlan(const AnalysisScanOptions& options);
    std::array<bool, 256> grades{};    // grade codes taken
    std::array<bool, 256> handedOn{};  // first bytes handed on (every byte when no kinds are named)
    int fromDay = INT_MIN;
    int toDay = INT_MAX;
    // Whether the record ends the scan, or is taken by the rules.
    bool EndsScan(const StudentRecord& student) const;
    bool Taken(const StudentRecord& student) const;

private:
    const AnalysisScanOptions& options_;
};

// The same pass with a visitor called directly, for the scans that read
// every cell of the school and count in a few instructions. The visitor has
//   void Student(long recordNumber, const StudentRecord& student);
//   EntryAnswer Entry(const StudentRecord& student, std::string_view cell, int day);
//   DamagedChainAnswer DamagedChain(long recordNumber, const StudentRecord& student, HistoryWalkEnd end);
// with the meanings of AnalysisScanVisitor's members.
template <class Visitor>
AnalysisScanResult AnalysisScanWith(const RecordFile& students, const long& recordCount,
                                    const RecordFile& extensions, const AnalysisScanOptions& options,
                                    Visitor& visitor) {
    AnalysisScanResult result;
    HistoryWalkOptions walkOptions;
    walkOptions.yieldLinks = true;  // the guard looks at the record a link leads to
    walkOptions.stop = options.stop;
    walkOptions.readInPlace = options.readInPlace;
    const AnalysisScanPlan plan(options);
    const bool guarded = options.outOfOrderGuard;
    const bool guardAnyCell = !options.guardDatesHandedOnCells;

    // One record's storage for the whole scan: each record is copied into it
    // from the file's image, with no allocation per student.
    StudentRecord student;
    for (long n = std::max(1L, options.onlyRecord.value_or(1)); n <= recordCount; ++n) {
        if (options.onlyRecord && n != *options.onlyRecord)
            break;
        student.Assign(students.View(n));
        if (plan.EndsScan(student))
            break;
        if (!plan.Taken(student))
            continue;
        ++result.studentsTaken;
        visitor.Student(n, student);

        // The guard starts afresh with each student: no date walked yet.
        ExtensionOrderGuard guard;
        HistoryWalk walk(student, extensions, walkOptions);
        while (walk.Next()) {
            if (guarded ? guard.PassOver(walk) : walk.IsLink())
                continue;
            const std::string_view cell = walk.Cell();
            // The first cell of an extension record is compared, not remembered.
            if (guardAnyCell && (walk.Record() == HistoryWalk::kStudentRecord || walk.Index() != 0))
                guard.Note(cell);
            if (!plan.handedOn[static_cast<unsigned char>(cell[0])])
                continue;
            if (!guardAnyCell)
                guard.Note(cell);
            const int day = DecodeDayNumber(cell);
            if (day > plan.toDay)
                continue;
            if (day < plan.fromDay) {
                if (options.earlyStop)
                    break;
                continue;
            }
            const EntryAnswer answer = visitor.Entry(static_cast<const StudentRecord&>(student), cell, day);
            if (answer == EntryAnswer::NextStudent)
                break;
            if (answer == EntryAnswer::StopScan) {
                result.stopped = true;
                return result;
            }
        }

        // A link numbered 0 closes a chain that was cut short on purpose.
        const bool damaged =
            walk.ChainDamaged() && !(walk.End() == HistoryWalkEnd::LinkTooLow && walk.BadRecord() == 0);
        if (!damaged) [[likely]]
            continue;
        ++result.damagedChains;
        const long countBefore = recordCount;
        const DamagedChainAnswer answer =
            visitor.DamagedChain(n, static_cast<const StudentRecord&>(student), walk.End());
        if (answer == DamagedChainAnswer::StopScan) {
            result.stopped = true;
            break;
        }
        // Only a file that really lost the record is read at the same number
        // again; anything else would read the damaged student forever.
        if (answer == DamagedChainAnswer::RecordGone && recordCount < countBefore)
            --n;
    }
    return result;
}

}  // namespace varsen
