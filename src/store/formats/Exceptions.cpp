#include "store/formats/Exceptions.h"

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/records/DayCode.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr char kSeparator = ',';
constexpr char kQuote = '"';
// The pruning keeps this many days of lines before today.
constexpr int kKeptDays = 7;
// Before this code the year is too young for anything to be a week old.
constexpr std::string_view kFirstPrunedAfter = "AJ";

// A field holding the separator or a quote goes between quotes, its quotes
// doubled; the old comma-field reader takes a quoted field whole.
std::string QuotedField(std::string_view field) {
    if (field.find(kSeparator) == std::string_view::npos && field.find(kQuote) == std::string_view::npos)
        return std::string(field);
    std::string out(1, kQuote);
    for (char c : field) {
        if (c == kQuote)
            out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

// Reads one field from `pos`; `last` lets an unquoted field run to the end of
// the line. Leaves `pos` after the separator that ends the field.
std::string NextField(std::string_view line, std::size_t& pos, bool last) {
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    std::string value;
    if (pos < line.size() && line[pos] == kQuote) {
        ++pos;
        while (pos < line.size()) {
            if (line[pos] == kQuote) {
                if (pos + 1 < line.size() && line[pos + 1] == kQuote) {
                    value += kQuote;
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += line[pos++];
        }
        // Anything between the closing quote and the separator is dropped.
        std::size_t sep = line.find(kSeparator, pos);
        pos = sep == std::string_view::npos ? line.size() : sep + 1;
        return TrimBlanks(value);
    }
    std::size_t sep = last ? std::string_view::npos : line.find(kSeparator, pos);
    std::size_t end = sep == std::string_view::npos ? line.size() : sep;
    value = std::string(line.substr(pos, end - pos));
    pos = sep == std::string_view::npos ? line.size() : sep + 1;
    return TrimBlanks(value);
}

}  // namespace

std::string ExceptionLineText(std::string_view dayCode, const StudentRecord& record) {
    std::string line(dayCode);
    line += kSeparator;
    line += QuotedField(record.StudentNumber());
    line += kSeparator;
    line += QuotedField(record.StudentName());
    return line;
}

ExceptionLine ParseExceptionLine(std::string_view line) {
    ExceptionLine fields;
    std::size_t pos = 0;
    fields.dayCode = NextField(line, pos, false);
    fields.number = NextField(line, pos, false);
    fields.name = NextField(line, pos, true);
    return fields;
}

int AppendException(const std::filesystem::path& workingDir, std::string_view dayCode,
                    const StudentRecord& record) {
    if (workingDir.empty())
        return kPathNotFound;
    return AppendTextLines(ResolveFileName(workingDir, kExceptionsFile),
                           {ExceptionLineText(dayCode, record)});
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
