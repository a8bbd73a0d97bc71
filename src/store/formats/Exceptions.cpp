#include "store/formats/Exceptions.h"

#include <algorithm>
#include <unordered_set>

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

// The name, last on the line: older lines wrote a comma in a name unquoted,
// so an unquoted last field runs to the end of the line.
std::string LastField(std::string_view line, std::size_t pos) {
    if (pos == std::string_view::npos)
        return {};
    const std::string rest = TrimBlanks(line.substr(pos));
    if (rest.empty() || rest.front() != '"')
        return rest;
    std::size_t from = 0;
    return NextCsvField(rest, from);
}

}  // namespace

std::string ExceptionLineText(std::string_view dayCode, const StudentRecord& record) {
    return CsvLine({std::string(dayCode), record.StudentNumber(), record.StudentName()});
}

std::vector<std::string> NumberChangeLines(std::string_view dayCode, const StudentRecord& before,
                                           std::string_view number) {
    StudentRecord renumbered = before;
    renumbered.SetStudentNumber(number);
    return {ExceptionLineText(dayCode, before), ExceptionLineText(dayCode, renumbered)};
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
    std::size_t pos = 0;
    fields.dayCode = TrimBlanks(NextCsvField(line, pos));
    fields.number = TrimBlanks(NextCsvField(line, pos));
    fields.name = TrimBlanks(LastField(line, pos));
    return fields;
}

int AppendException(const std::filesystem::path& workingDir, std::string_view dayCode,
                    const StudentRecord& record) {
    return AppendExceptionLines(workingDir, {ExceptionLineText(dayCode, record)});
}

int AppendExceptionLines(const std::filesystem::path& workingDir, const std::vector<std::string>& lines) {
    if (workingDir.empty())
        return kPathNotFound;
    return AppendTextLines(ResolveOwnFileName(workingDir, kExceptionsFile), lines);
}

int TakeSharedExceptions(const std::filesystem::path& workingDir, const std::filesystem::path& sharedFolder,
                         std::string_view today) {
    int error = kFileOk;
    const std::optional<std::string> bytes =
        ReadFileBytes(ResolveFileName(sharedFolder, kExceptionsFile), error);
    if (!bytes)
        return error;
    std::vector<std::string> lines = SplitFields(*bytes, '\n');
    if (bytes->ends_with('\n'))
        lines.pop_back();
    for (std::string& line : lines) {
        if (line.ends_with('\r'))
            line.pop_back();
    }
    if (const auto own = ReadTextLines(ResolveOwnFileName(workingDir, kExceptionsFile))) {
        const std::unordered_set<std::string> known(lines.begin(), lines.end());
        const std::string weekAgo = EncodeDayNumber(DecodeDayNumber(today) - kKeptDays);
        // Before the shared file's end line, where every reader still reads.
        auto end = std::find(lines.begin(), lines.end(), kExceptionsEndLine);
        for (const std::string& line : *own) {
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
    for (const std::string& line : *lines)
        out.push_back(ParseExceptionLine(line));
    return out;
}

PruneOutcome PruneExceptions(const std::filesystem::path& workingDir, std::string_view today) {
    if (!(today > kFirstPrunedAfter))
        return PruneOutcome::NotDue;
    const auto file = ResolveFileName(workingDir, kExceptionsFile);
    std::error_code ec;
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
    kept.emplace_back(kExceptionsEndLine);
    return WriteTextFileAtomic(file, kept) == kFileOk ? PruneOutcome::Pruned : PruneOutcome::Failed;
}

}  // namespace varsen
