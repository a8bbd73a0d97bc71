#include "analysis/AnalysisScan.h"

#include <algorithm>

#include "store/records/DayCode.h"
#include "store/records/ExtensionOrderGuard.h"

namespace varsen {

namespace {

// The fields read for every record, in place: a scan builds no strings for them.
std::string_view NameView(const StudentRecord& student) {
    return student.TextView(StudentRecord::kStudentNamePos, StudentRecord::kStudentNameWidth);
}

bool EndsScan(const StudentRecord& student, ScanEndRule rule) {
    switch (rule) {
        case ScanEndRule::None:
            return false;
        case ScanEndRule::Zyyy:
            return NameView(student).find("Zyyy") != std::string_view::npos;
        case ScanEndRule::Zzz:
            return NameView(student).starts_with("zzz");
    }
    return false;
}

}  // namespace

bool TakenByScan(const StudentRecord& student, const AnalysisScanOptions& options) {
    const std::string_view grade =
        student.TextView(StudentRecord::kGradeCodePos, StudentRecord::kGradeCodeWidth);
    const char g = grade.empty() ? ' ' : grade[0];
    if (options.skipStaffRecords && (g == '#' || g == '^'))
        return false;
    if (options.grades && options.grades->find(g) == std::string::npos)
        return false;
    if (options.leaveOutWithdrawn) {
        const std::string_view flags = student.TextView(StudentRecord::kFlagsPos, StudentRecord::kFlagsWidth);
        if (flags.find('W') != std::string_view::npos || flags.find('O') != std::string_view::npos)
            return false;
    }
    return true;
}

AnalysisScanResult AnalysisScan(const RecordFile& students, const long& recordCount,
                                const RecordFile& extensions, const AnalysisScanOptions& options,
                                const AnalysisScanVisitor& visitor) {
    AnalysisScanResult result;
    HistoryWalkOptions walkOptions;
    walkOptions.yieldLinks = true;  // the guard looks at the record a link leads to
    walkOptions.stop = options.stop;

    for (long n = std::max(1L, options.onlyRecord.value_or(1)); n <= recordCount; ++n) {
        if (options.onlyRecord && n != *options.onlyRecord)
            break;
        const StudentRecord student(students.Read(n));
        if (EndsScan(student, options.endRule))
            break;
        if (!TakenByScan(student, options))
            continue;
        ++result.studentsTaken;
        if (visitor.student)
            visitor.student(n, student);

        // The guard starts afresh with each student: no date walked yet.
        ExtensionOrderGuard guard;
        HistoryWalk walk(student, extensions, walkOptions);
        while (walk.Next()) {
            if (options.outOfOrderGuard ? guard.PassOver(walk) : walk.IsLink())
                continue;
            const std::string_view cell = walk.Cell();
            // The first cell of an extension record is compared, not remembered.
            if (!options.guardDatesHandedOnCells &&
                (walk.Record() == HistoryWalk::kStudentRecord || walk.Index() != 0))
                guard.Note(cell);
            if (!options.kinds.empty() && options.kinds.find(cell[0]) == std::string::npos)
                continue;
            if (options.guardDatesHandedOnCells)
                guard.Note(cell);
            const int day = DecodeDayNumber(cell);
            if (options.toDay && day > *options.toDay)
                continue;
            if (options.fromDay && day < *options.fromDay) {
                if (options.earlyStop)
                    break;
                continue;
            }
            if (visitor.entry)
                visitor.entry(student, cell, day);
            if (visitor.stopNow && visitor.stopNow()) {
                result.stopped = true;
                return result;
            }
        }

        // A link numbered 0 closes a chain that was cut short on purpose.
        const bool damaged =
            walk.ChainDamaged() && !(walk.End() == HistoryWalkEnd::LinkTooLow && walk.BadRecord() == 0);
        if (!damaged)
            continue;
        ++result.damagedChains;
        const long countBefore = recordCount;
        const DamagedChainAnswer answer = visitor.damagedChain ? visitor.damagedChain(n, student, walk.End())
                                                               : DamagedChainAnswer::SkipRest;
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
