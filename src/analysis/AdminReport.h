#pragma once
// The direct assignments report: the "A" entries of the students of the
// grades chosen, counted in the range by offence (the site's direct-assign
// codes) and by consequence (the seven stages and the special consequences),
// the number of students who received them, and the list of those students
// by their count (the Frequent Flyers). Printed as a landscape table with a
// legend, and the list in three columns a page.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;
class Progress;

// Consequence column c is character c of this text matched against the
// stage character of the entry (its character 5).
inline constexpr std::string_view kAdminConsequenceCodes = "1234567ABCDEFGHI";
inline constexpr std::size_t kAdminColumns = kAdminConsequenceCodes.size();

struct AdminTable {
    // One row per direct-assign offence the site may have; the text of a row
    // is its line of the offence table without the code letter (it begins
    // with a blank), empty for a row the site does not use.
    std::vector<std::string> offenceTexts;
    // "  " and the title of the consequence, one per column.
    std::array<std::string, kAdminColumns> consequenceNames;
    std::vector<std::array<int, kAdminColumns>> cells;  // offence by consequence
    std::vector<int> rowTotals;
    std::array<int, kAdminColumns> columnTotals{};
    int AdminCounter = 0;  // the assignments entered in the table
    int counter = 0;       // the students with at least one "A" entry in the range
    // " 1003" (a blank and 1000 + the student's count) and the stored name,
    // sorted as text: the highest counts stand at the end.
    std::vector<std::string> kidList;
    // With the range open at its start (the whole year): the earliest day of
    // an entry walked, when that is before the day the caller gave.
    std::optional<int> earlierFrom;
    std::string earlierFromText;  // that day as a date text
};

// The rows and columns of `ws`'s loaded lists, every count 0.
AdminTable NewAdminTable(const Workspace& ws);

struct AdminScanRange {
    std::string grades;  // the grade codes taken
    int fromDay = 1, toDay = 1;
    // The whole year: an entry before fromDay moves the start back to it and
    // is counted.
    bool wholeYear = false;
};
// Counts the direct assignments of the students of the grades (withdrawn
// students too) over the one analysis scan. The workspace's current record
// is left as it was.
AdminTable ScanDirectAssignments(Workspace& ws, const AdminScanRange& range);

// "Direct Assignments - " and the school or the range, then the grades when
// not every grade of the span is taken.
std::string AdminReportCaption(std::string_view schoolName, bool wholeYear, std::string_view from,
                               std::string_view to, std::string_view gradeSpan, std::string_view grades,
                               bool usa, bool canada);
// The printed date line: the caption from its "from:" on, else "Printed on "
// and today's date.
std::string AdminDateLine(std::string_view caption, std::string_view today);

// Prints the text trimmed and, when longer than `length`, cut to `length`
// with "..." in its last three places, without line end; `text` becomes
// what was printed.
void PrintToFit(PrintSurface& printer, std::string& text, std::size_t length);

// The table as a landscape document of its own: heading, the consequence
// columns, one line per offence given, the totals and the consequence
// legend. The printer is back in portrait afterwards.
void PrintAdminTable(PagePrinter& page, const AdminTable& table, std::string_view schoolName,
                     std::string_view dateLine, Progress* progress);

// Where the Frequent Flyers go: for each page its lines, for each line the
// list positions printed in the three columns (-1 for none). The list is
// walked from its end, 46 lines a column.
inline constexpr int kFlyerLinesPerColumn = 46;
using FlyerLine = std::array<int, 3>;
std::vector<std::vector<FlyerLine>> FrequentFlyerPages(int items);

// The student list in three columns a page, a document of its own.
void PrintFrequentFlyers(PagePrinter& page, const std::vector<std::string>& kidList,
                         std::string_view dateLine, Progress* progress);

}  // namespace varsen
