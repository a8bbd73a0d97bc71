#pragma once
// The student report: the current student's history over a period, one
// entry a line (newest first) with the notes their file names ask to print,
// and, when the school asks for parent signatures, a consequence legend and
// a signature block at the foot of the last page. The heading block is also
// what the note printout of the notes window prints above a note.
#include <optional>
#include <string>
#include <string_view>

#include "store/records/DateBoxes.h"

namespace varsen {

struct Workspace;
class PagePrinter;

// The periods callers ask for; a report between two dates takes the day
// codes its period read (ReadReportPeriod).
inline constexpr int kShortReportDays = 14;
inline constexpr int kFullReportDays = 365;
inline constexpr int kFromToReportDays = 500;
inline constexpr std::string_view kFullReportTitle = "Full Report";
inline constexpr std::string_view kShortReportTitle = "Short Report";
// An entry line that leaves the position below this breaks the page.
inline constexpr int kReportPageBreakY = 13680;
// Marker file of the working folder: notes kept as ".txt" print too.
inline constexpr std::string_view kAlwaysPrintCommentsMarker = "AlwaysPrintComments.txt";
// Notes print as at most this many lines.
inline constexpr int kCommentLines = 3;

// What a heading block heads: a report (its title and the column headings),
// the note printout's title (no column headings), or the note printout's
// event line (the column headings, and the event under them instead of a
// title).
enum class ReportHeading { Report, NoteTitle, NoteEvent };

// Prints the heading block on a new slip page. A "Full Report" title gains
// " (data collected since " + date + ")" in `text` itself, so the caller
// prints the longer title on later pages. `showAllHistory`: the report shows
// entries behind a restart marker, so the data-since date is the record's.
void PrintStudentReportHeader(Workspace& ws, PagePrinter& pages, std::string& text,
                              ReportHeading kind = ReportHeading::Report, bool showAllHistory = false);

// The title of a report between two dates as typed in "MM-DD" (or "DD-MM").
std::string FromToReportTitle(std::string_view start, std::string_view end);

// The report options dialog's choice, read into the title and period of
// the report to print. The From-To dates are read by their boxes' rows of
// the date-box table (the student's report options by default; the group
// reports take any day of the year, one after today too); the first date
// refused names its box and why, and nothing is to print. A box the window
// rewrote when it was left (`startLeft`, `endLeft`) stands for the day read
// then while it shows that text (ReadLeftDateBox).
enum class ReportChoice { Full, Short, FromTo };
struct ReportPeriod {
    std::string title;
    int reportDays = kFullReportDays;
    std::string startBox, endBox;  // the boxes rewritten as five-character dates
    std::string fromCode, toCode;  // the day codes of the two dates of a From-To report
    int refusedBox = 0;            // 1 the start date, 2 the end date was refused
    std::string problem;           // what the user is told about it
};
ReportPeriod ReadReportPeriod(const Workspace& ws, ReportChoice choice, const std::string& startBox,
                              const std::string& endBox, DateBox startRow = DateBox::ReportFrom,
                              DateBox endRow = DateBox::ReportTo,
                              const std::optional<LeftDateBox>& startLeft = std::nullopt,
                              const std::optional<LeftDateBox>& endLeft = std::nullopt);

struct StudentReportResult {
    bool printed = false;   // there was a printer to print on
    bool accepted = false;  // the document went to the printer whole
    int entries = 0;        // entry lines printed
    int pages = 1;          // pages of the document
    int notesRenamed = 0;   // ".nxt" and ".cxt" notes that became ".txt"
};

// What a student's report is called on the printer's queue and as a file.
std::string StudentReportName(std::string_view studentName);

// Prints the report of CurrentStudent as one document named by
// StudentReportName and ends it; the caller ends the printout. The
// entries are those less than `reportDays` days old; a period read from two
// dates takes the entries between its two day codes instead. Notes that
// print once (".nxt"), and notes of an entry no longer current (".cxt"),
// become ".txt" only once the printer accepted the document.
StudentReportResult PrintStudentReport(Workspace& ws, const ReportPeriod& period,
                                       bool showAllHistory = false);
StudentReportResult PrintStudentReport(Workspace& ws, const std::string& title, int reportDays,
                                       bool showAllHistory = false);

}  // namespace varsen
