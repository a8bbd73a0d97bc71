#pragma once
// The rank order of students by the demerits (or Bravo points) they received
// in a range: one scan of the student file, the list cut to the top n or to a
// maximum, its printout and its export. The list made here is the one list
// that the window shows, counts, prints, exports and awards bonus points
// from; every line keeps the record number of its student.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisRules.h"
#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;

enum class RankOrder {
    Ascending,     // lowest total first
    Descending,    // highest total first
    Alphabetical,  // record order, which is name order
};

enum class RankCut {
    Whole,  // every student
    Top,    // the n lowest (ascending) or the n highest (descending)
    Max,    // the students whose total is at most the maximum
};

struct RankOptions {
    BravoRule bravo = BravoRule::PassOver;
    RankOrder order = RankOrder::Descending;
    RankCut cut = RankCut::Whole;
    int top = 0;  // n for Top
    int max = 0;  // the maximum for Max
    std::string grades;
    int fromDay = 0, toDay = 0;  // both included
};

// One student of the list.
struct RankEntry {
    long recordNumber = 0;
    int total = 0;
    std::string name;        // the list form of the first 19 characters ("Baker, Ann")
    std::string storedName;  // the record's 28-character name, to check the record before writing to it
    bool operator==(const RankEntry&) const = default;
};

// The characters of the name a line shows.
inline constexpr std::size_t kRankNameLength = 19;

// "  12 Baker, Ann": the total with a leading blank (or its minus sign)
// right-aligned in four characters (only the last four when longer), a
// blank and the name.
std::string RankLine(const RankEntry& entry);

// Sorts and cuts scanned students as `options` say: ranked by total and,
// within one total, by name (letter case aside), then record number;
// descending is the exact reverse of ascending. Alphabetical keeps the
// scanned order and takes no Top cut. Max applies in every order.
std::vector<RankEntry> RankAndCut(std::vector<RankEntry> scanned, const RankOptions& options);

// Every student of the grades chosen who is not withdrawn or off track, with
// the total of the range, sorted and cut (RankAndCut). The timers are stopped
// and stay stopped (the window starts them again when it closes).
std::vector<RankEntry> ScanRankOrder(Workspace& ws, const RankOptions& options);

// The rank of line `index` of the shown list: counted from the highest total
// in ascending order, from the first line otherwise.
int RankOfLine(RankOrder order, std::size_t lines, std::size_t index);

struct RankPrintout {
    bool bravoOnly = false;
    std::string from, to;  // the date boxes' texts
    std::vector<RankEntry> lines;
};

// "=== Total Demerits ===" or "=== Total Bravo Points ===".
std::string RankTitle(bool bravoOnly);
// "Rank Order of Students by Demerits From: ... To: ..." (or by Bravo Points).
std::string RankRangeLine(bool bravoOnly, std::string_view from, std::string_view to);

// Four blank lines, the title and range lines, and " k - " before each rank
// line; a new page (after four blank lines) whenever a line passes the
// page's bottom; then the end of the document.
void PrintRankList(PagePrinter& page, const RankPrintout& printout);

// The export file's lines: ",,," and the title, ",,," and the range line, an
// empty line, then rank, total, last name and first names of each student,
// every field through the CSV codec. A name without a comma gives no first
// names field.
std::vector<std::string> RankExportLines(const RankPrintout& printout);

// Writes the export file whole (no part-written file is left) and tells the
// user where it is, or why it could not be written. The file error, 0 when
// written.
int ExportRankList(Workspace& ws, const std::filesystem::path& path, const RankPrintout& printout);

}  // namespace varsen
