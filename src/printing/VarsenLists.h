#pragma once
// The printed Varsen lists: for one level (or the All Stars) the students of
// the chosen grades that the Varsen table counted, under a heading with the
// level, the date and their number and share, one numbered line a student.
#include <string>
#include <vector>

#include "printing/VarsenTable.h"

namespace varsen {

struct Workspace;
class PagePrinter;

// The heading's level words: the rating term and " One" .. " Four", or
// " All Stars" for level 0.
std::string VarsenListLevelWords(const std::string& term, int level);

// The grades a list covers: `ticked` holds one box per letter of GradeSpan.
struct VarsenListGroup {
    std::string letters;         // the chosen letters in GradeSpan order
    std::string title;           // " 1st, 2nd Graders, " or " Kindergarteners, "
    std::vector<int> positions;  // their 1-based positions in GradeSpan
};
VarsenListGroup ChooseVarsenListGroup(Workspace& ws, const std::vector<bool>& ticked);

// Prints the list of `level` (0 All Stars, 1 to 4) from `table` as one
// document, with the network timers stopped meanwhile. Prints nothing when
// no grade is ticked.
void PrintVarsens(Workspace& ws, PagePrinter& page, const VarsenTable& table, int level,
                  const std::vector<bool>& ticked, bool grayLines);

}  // namespace varsen
