#pragma once
// The exceptions file "exceptions.tmp": one line for every student a user
// removed or renamed, so that the vanished-record recovery leaves such a
// student alone unless asked to fetch it back. A line is the day code of the
// change, ",", the 10-character student number, ",", the 28-character name.
// A field holding a comma or a double quote is written between double quotes
// (inner quotes doubled), so such a name cannot shift the fields; every other
// line stands exactly as the older lines do, 42 characters long. A day
// before the school year begins has the code of its first day: a line
// written then carries its date as a fourth field, "2026-07-20", behind the
// name, which is then always quoted so that a reader of three fields stops
// at its closing quote.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

class StudentRecord;

// The line every pruning writes last; other readers of the file expect it.
inline constexpr std::string_view kExceptionsEndLine = "AA,AA,AA";

// The three fields of a line, each with its surrounding blanks dropped.
struct ExceptionLine {
    std::string dayCode;
    std::string number;
    std::string name;
    std::optional<std::chrono::year_month_day> date;  // the fourth field, when the line has one
};

// The line AppendException writes for `record` on the day `dayCode`; `date`
// is the day's date when the code does not name it (TodayWithoutCode).
std::string ExceptionLineText(std::string_view dayCode, const StudentRecord& record,
                              std::optional<std::chrono::year_month_day> date = std::nullopt);

// The lines of a number change of the student `before` to `number` (and
// `date`, as ExceptionLineText): the student under the number it leaves, so
// that no older copy brings it back under that number (the spare copy the
// closing verification reads, a workstation's copy from before the change),
// and under the number it takes, so that a workstation whose list of the
// publisher's students is older than the change does not post it as lost.
std::vector<std::string> NumberChangeLines(std::string_view dayCode, const StudentRecord& before,
                                           std::string_view number,
                                           std::optional<std::chrono::year_month_day> date = std::nullopt);

// Splits a line into its fields. A field may be quoted; an unquoted name
// runs to the end of the line (older lines wrote a comma in a name
// unquoted), and a quoted one may be followed by the date. Missing fields
// are empty; a fourth field that is no date is passed over.
ExceptionLine ParseExceptionLine(std::string_view line);

// Appends one line for a student removed or renamed on the day `dayCode`
// (and `date`, as ExceptionLineText) to the file of the working folder;
// returns 0 or a file error (kPathNotFound without a working folder).
int AppendException(const std::filesystem::path& workingDir, std::string_view dayCode,
                    const StudentRecord& record,
                    std::optional<std::chrono::year_month_day> date = std::nullopt);
// Appends lines made by ExceptionLineText or NumberChangeLines, in one write.
int AppendExceptionLines(const std::filesystem::path& workingDir, const std::vector<std::string>& lines);

// Puts a copy of the working folder's file into `folder` (the shared
// folder), where the other workstations read it; the copy is written whole
// under a temporary name first. Returns 0 or a file error (that of reading
// the working folder's file when it cannot be read).
int CopyExceptionsTo(const std::filesystem::path& workingDir, const std::filesystem::path& folder);

// The working folder's file made from the shared folder's, as a workstation
// that shares takes it at its start: the shared lines, and, before their end
// line, the lines of this workstation's own changes of the last week (by
// `today`'s day code) that the shared file lacks. A change made here whose
// request has not reached the publisher, or never will (the program was
// stopped between the change and its request), stays known here, so that
// its student is not offered to the publisher as one it lost. Returns 0 or
// a file error (that of reading the shared file).
int TakeSharedExceptions(const std::filesystem::path& workingDir, const std::filesystem::path& sharedFolder,
                         std::string_view today);

// The lines of the working folder's file in order; nullopt when it is missing
// or unreadable.
std::optional<std::vector<ExceptionLine>> ReadExceptions(const std::filesystem::path& workingDir);

enum class PruneOutcome {
    NotDue,  // the first days of the school year (today's code not above "AJ"): kept whole
    NoFile,  // no exceptions file
    Pruned,  // rewritten with the last week's lines and the end line
    Failed,  // the rewrite failed; the file is as it was
};

// The closing-time pruning: keeps the lines that sort above the day code of
// the date seven days before `today` (so that day's lines stay), ends the
// file with "AA,AA,AA" and replaces it whole.
PruneOutcome PruneExceptions(const std::filesystem::path& workingDir, std::string_view today);

}  // namespace varsen
