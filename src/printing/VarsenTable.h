#pragma once
// The Varsen table: the school's students counted by grade and by rating
// level, with the All Stars among the level One students, each count also as
// a share of its grade; and the record numbers of the students of each level,
// which the printed lists read.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"

namespace varsen {

struct Workspace;
class PagePrinter;

// Strip numbers of the table, as the window stacks them.
inline constexpr int kAllStarStrip = 0;  // 1 to 4 the levels
inline constexpr int kTotalsStrip = 5;
inline constexpr int kHeadingStrip = 6;

// The window's widths in twips for n grades: the column unit w, the strips'
// width s, the window's width s + 800 and the progress bar's s + 800 - 5000.
struct VarsenTableLayout {
    int w = 0;
    int s = 0;
    int formWidth = 0;
    int progressWidth = 0;
};
VarsenTableLayout VarsenTableLayoutFor(int grades);

struct VarsenTable {
    int grades = 0;  // n, the letters of GradeSpan
    // counts[strip][i]: i = 0 all grades, i = g the g-th grade; strips 0 to 5.
    std::array<std::vector<long>, 6> counts;
    // percents[strip][i] for strips 0 to 4, "" where the grade has no students.
    std::array<std::vector<std::string>, 5> percents;
    std::array<std::string, 6> labels;  // column 0 of strips 0 to 5
    std::vector<std::string> heading;   // "All grades", then each grade's name
    // Record numbers in scan order: 0 the All Stars, 1 to 4 the levels.
    std::array<std::vector<long>, 5> lists;
    std::string caption;  // school - term Table
    std::string label1;   // the school name
    std::string label2;   // term Table for today
    int writeError = 0;   // the first error writing a revalidated record; the scan stops there
    long stoppedAt = 0;   // the record it stopped at; 0 when every record was counted, none written
};

// What a count that revalidates records says when it stopped at a record it
// could not write back.
std::string CountStoppedMessage(long stoppedAt);

// The label of level `level` (1 to 4) for n grades.
std::string VarsenLevelLabel(const SettingsState& settings, int grades, int level);
// A grade's name in the heading: " grade" follows a name that begins with a digit.
std::string VarsenGradeHeading(std::string_view gradeText);

// Whether a level One student is an All Star by the table's test, read from
// the 176 characters of the student record's history.
bool IsVarsenTableAllStar(std::string history, const SiteState& site, std::string_view specialRequest);

// Counts every record of the student file, revalidating and writing back
// each one counted (ValidateStudentRecord), all in one change of many records
// (store/ChangeJournal.h). Leaves CurrentRecordNumber at the
// last record read. `progress` is told each record number. The caller holds
// the network timers stopped for the pass.
VarsenTable BuildVarsenTable(Workspace& ws, const std::function<void(long)>& progress = {});

// The table turned on its side, one line per grade, on the printer's current
// font and orientation; ends the document.
void PrintVarsenTable(PagePrinter& page, const VarsenTable& table);

}  // namespace varsen
