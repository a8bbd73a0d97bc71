/*
 * Builds, reads, merges and prunes the lines that note removed, renamed and renumbered students.
 * Text from ExceptionLineText goes through AppendExceptionLines into the working folder's file;
 * CopyExceptionsTo carries that file out to another folder, and TakeSharedExceptions rebuilds it
 * from the shared one. Age is judged without splitting a line: it starts with its day code, so
 * comparing the whole line as text with the code of a week ago is enough. Nothing is held in
 * memory between calls; the files are the only state.
 */
#include "store/formats/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/formats/CsvFields.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

// The pruning keeps this many days of lines before today.
constexpr int kKeptDays = 7;
// Before this code the year is too young for anything to be a week old.
constexpr std::string_view kFirstPrunedAfter = "AJ";

// The date field: "2026-07-20".
std::string IsoDateText(std::chrono::year_month_day date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}
std::optional<std::chrono::year_month_day> IsoDate(std::string_view text) {
    // The fields are read at fixed positions, so the length is settled first: "2026-7-20" has nine
    // characters and is no date.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t length) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    const std::optional<unsigned> y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(*y)}, std::chrono::month{*m},
                                           std::chrono::day{*d}};
    // The calendar types accept an impossible day such as 2026-02-30 when built; ok() is what
    // turns it down.
    if (!date.ok())
        return std::nullopt;
    return date;
}

// The name, and the date behind it: older lines wrote a comma in a name
// unquoted, so an unquoted name runs to the end of the line.
void ReadNameAndDate(std::string_view line, std::size_t pos, ExceptionLine& fields) {
    if (pos == std::string_view::npos)
        return;
    const std::string rest = TrimBlanks(line.substr(pos));
    // In this branch a comma belongs to the name and no date is looked for, which is why
    // ExceptionLineText must quote a name that has a date behind it.
    if (rest.empty() || rest.front() != '"') {
        fields.name = rest;
        return;
    }
    std::size_t from = 0;
    fields.name = TrimBlanks(NextCsvField(rest, from));
    if (from != std::string::npos)
        fields.date = IsoDate(TrimBlanks(NextCsvField(rest, from)));
}

}  // namespace

std::string ExceptionLineText(std::string_view dayCode, const StudentRecord& record,
                              std::optional<std::chrono::year_month_day> date) {
    if (!date)
        return CsvLine({std::string(dayCode), record.StudentNumber(), record.StudentName()});
    // CsvQuoted is used even for a name without a comma: left bare, ReadNameAndDate would take
    // ",2026-07-20" as part of the name.
    return CsvLine({std::string(dayCode), record.StudentNumber()}) + "," + CsvQuoted(record.StudentName()) +
           "," + IsoDateText(*date);
}

std::vector<std::string> NumberChangeLines(std::string_view dayCode, const StudentRecord& before,
                                           std::string_view number,
                                           std::optional<std::chrono::year_month_day> date) {
    // The change is made on a copy, so the caller's record keeps its old number; the line with the
    // old number comes first.
    StudentRecord renumbered = before;
    renumbered.SetStudentNumber(number);
    return {ExceptionLineText(dayCode, before, date), ExceptionLineText(dayCode, renumbered, date)};
}

int CopyExceptionsTo(const std::filesystem::path& workingDir, const std::filesystem::path& folder) {
    int error = kFileOk;
    const std::optional<std::string> bytes =
        ReadFileBytes(ResolveFileName(workingDir, kExceptionsFile), error);
    if (!bytes)
        return error;
    return WriteFileAtomic(ResolveFileName(folder, kExceptionsFile), *bytes);
}

ExceptionLine ParseExceptionLine(std::string_view line) {
    ExceptionLine fields;
    // Each NextCsvField call moves pos on, so the fields must be taken in the order of the line.
    std::size_t pos = 0;
    fields.dayCode = TrimBlanks(NextCsvField(line, pos));
    fields.number = TrimBlanks(NextCsvField(line, pos));
    ReadNameAndDate(line, pos, fields);
    return fields;
}

int AppendException(const std::filesystem::path& workingDir, std::string_view dayCode,
                    const StudentRecord& record, std::optional<std::chrono::year_month_day> date) {
    return AppendExceptionLines(workingDir, {ExceptionLineText(dayCode, record, date)});
}

int AppendExceptionLines(const std::filesystem::path& workingDir, const std::vector<std::string>& lines) {
    if (workingDir.empty())
        return kPathNotFound;
    return AppendTextLines(ResolveOwnFileName(workingDir, kExceptionsFile), lines);
}

int TakeSharedExceptions(const std::filesystem::path& workingDir, const std::filesystem::path& sharedFolder,
                         std::string_view today) {
    const WriteKindForTesting housekeeping(WriteKind::Housekeeping);
    int error = kFileOk;
    const std::optional<std::string> bytes =
        ReadFileBytes(ResolveFileName(sharedFolder, kExceptionsFile), error);
    // When the shared file cannot be read, this workstation's own file stays untouched.
    if (!bytes)
        return error;
    std::vector<std::string> lines = SplitFields(*bytes, '\n');
    if (bytes->ends_with('\n'))
        lines.pop_back();
    // A carriage return left at the end would keep a line from matching kExceptionsEndLine or an
    // own line below.
    for (std::string& line : lines) {
        if (line.ends_with('\r'))
            line.pop_back();
    }
    if (const auto own = ReadTextLines(ResolveOwnFileName(workingDir, kExceptionsFile))) {
        // The set holds copies of the shared lines, so the insertions below do not disturb it.
        const std::unordered_set<std::string> known(lines.begin(), lines.end());
        const std::string weekAgo = EncodeDayNumber(DecodeDayNumber(today) - kKeptDays);
        // Before the shared file's end line, where every reader still reads.
        auto end = std::find(lines.begin(), lines.end(), kExceptionsEndLine);
        for (const std::string& line : *own) {
            // The insertion makes the old iterator invalid, so end is taken anew, one past the
            // inserted line. Own lines P and Q thus go into X, AA,AA,AA as X, P, Q, AA,AA,AA, in
            // their own order. Without an end line in the shared file they go at the very end. The
            // own end line is excluded by name, so the merge cannot double it.
            if (line > weekAgo && line != kExceptionsEndLine && !known.count(line))
                end = std::next(lines.insert(end, line));
        }
    }
    return WriteTextFileAtomic(ResolveOwnFileName(workingDir, kExceptionsFile), lines);
}

std::optional<std::vector<ExceptionLine>> ReadExceptions(const std::filesystem::path& workingDir) {
    auto lines = ReadTextLines(ResolveFileName(workingDir, kExceptionsFile));
    if (!lines)
        return std::nullopt;
    std::vector<ExceptionLine> out;
    out.reserve(lines->size());
    // No line is filtered out: the end line comes back as an entry too, with "AA" in all three
    // fields.
    for (const std::string& line : *lines)
        out.push_back(ParseExceptionLine(line));
    return out;
}

PruneOutcome PruneExceptions(const std::filesystem::path& workingDir, std::string_view today) {
    const WriteKindForTesting housekeeping(WriteKind::Housekeeping);
    // The comparison is strict, so on the day "AJ" itself nothing is pruned and the file is not
    // even looked for.
    if (!(today > kFirstPrunedAfter))
        return PruneOutcome::NotDue;
    const auto file = ResolveFileName(workingDir, kExceptionsFile);
    std::error_code ec;
    // With the error code passed, a failing check does not throw; it counts as no file.
    if (!std::filesystem::exists(file, ec))
        return PruneOutcome::NoFile;
    auto lines = ReadTextLines(file);
    if (!lines)
        return PruneOutcome::Failed;

    // A line that begins with the week-old code itself sorts above it, so the
    // lines of that day stay.
    const std::string weekAgo = EncodeDayNumber(DecodeDayNumber(today) - kKeptDays);
    std::vector<std::string> kept;
    for (std::string& line : *lines) {
        if (line > weekAgo)
            kept.push_back(std::move(line));
    }
    // The previous end line sorts below any week-old code after "AA" and so was dropped above;
    // adding it here leaves exactly one, in last place.
    kept.emplace_back(kExceptionsEndLine);
    return WriteTextFileAtomic(file, kept) == kFileOk ? PruneOutcome::Pruned : PruneOutcome::Failed;
}

}  // namespace varsen
