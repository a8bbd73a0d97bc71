#include "analysis/AnalysisScan.h"

namespace varsen {

namespace {

// The fields read for every record, in place: a scan builds no strings for them.
std::string_view NameView(const StudentRecord& student) {
    return student.TextView(StudentRecord::kStudentNamePos, StudentRecord::kStudentNameWidth);
}

}  // namespace

AnalysisScanPlan::AnalysisScanPlan(const AnalysisScanOptions& options) : options_(options) {
    // The grade codes taken, as a table: a scan builds it once, not a search
    // of the grades text for every record.
    if (!options.grades)
        grades.fill(true);
    else
        for (char g : *options.grades)
            grades[static_cast<unsigned char>(g)] = true;
    // Which first bytes are among the kinds, looked up once per scan rather
    // than searched for in the kinds text for every cell.
    if (options.kinds.empty())
        handedOn.fill(true);
    for (char kind : options.kinds)
        handedOn[static_cast<unsigned char>(kind)] = true;
    if (options.fromDay)
        fromDay = *options.fromDay;
    if (options.toDay)
        toDay = *options.toDay;
}

bool AnalysisScanPlan::EndsScan(const StudentRecord& student) const {
    switch (options_.endRule) {
        case ScanEndRule::None:
            return false;
        case ScanEndRule::Zyyy:
            return NameView(student).find("Zyyy") != std::string_view::npos;
        case ScanEndRule::Zzz:
            return NameView(student).starts_with("zzz");
    }
    return false;
}

bool AnalysisScanPlan::Taken(const StudentRecord& student) const {
    const std::string_view grade =
        student.TextView(StudentRecord::kGradeCodePos, StudentRecord::kGradeCodeWidth);
    const char g = grade.empty() ? ' ' : grade[0];
    if (options_.skipStaffRecords && (g == '#' || g == '^'))
        return false;
    if (!grades[static_cast<unsigned char>(g)])
        return false;
    if (options_.leaveOutWithdrawn) {
        const std::string_view flags = student.TextView(StudentRecord::kFlagsPos, StudentRecord::kFlagsWidth);
        if (flags.find('W') != std::string_view::npos || flags.find('O') != std::string_view::npos)
            return false;
    }
    return true;
}

bool TakenByScan(const StudentRecord& student, const AnalysisScanOptions& options) {
    return AnalysisScanPlan(options).Taken(student);
}

namespace {

// The std::function visitor, called through the direct pass.
struct FunctionVisitor {
    const AnalysisScanVisitor& visitor;
    void Student(long n, const StudentRecord& student) const {
        if (visitor.student)
            visitor.student(n, student);
    }
    EntryAnswer Entry(const StudentRecord& student, std::string_view cell, int day) const {
        if (visitor.entry)
            visitor.entry(student, cell, day);
        return visitor.stopNow && visitor.stopNow() ? EntryAnswer::StopScan : EntryAnswer::GoOn;
    }
    DamagedChainAnswer DamagedChain(long n, const StudentRecord& student, HistoryWalkEnd end) const {
        return visitor.damagedChain ? visitor.damagedChain(n, student, end) : DamagedChainAnswer::SkipRest;
    }
};

}  // namespace

AnalysisScanResult AnalysisScan(const RecordFile& students, const long& recordCount,
                                const RecordFile& extensions, const AnalysisScanOptions& options,
                                const AnalysisScanVisitor& visitor) {
    FunctionVisitor direct{visitor};
    return AnalysisScanWith(students, recordCount, extensions, options, direct);
}

}  // namespace varsen
