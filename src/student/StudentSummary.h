#pragma once
// The counts of a student's whole history that the summary window shows and
// prints: infractions and minor infractions by code, administrative
// assignments by letter, consequences by stage, and the slips each staff
// member wrote.
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;
class PagePrinter;

inline constexpr std::size_t kSummaryStaffLimit = 180;

struct StudentSummaryCounts {
    // Indexed by the code's 1-based position in InfractionCodes / MinorCodes;
    // slot 0 takes the codes the site no longer has and is never shown.
    std::vector<int> infractions;
    std::vector<int> minors;
    std::array<int, 27> admin{};         // 1 = "a" .. 26 = "z"
    std::array<int, 17> consequences{};  // 1-7 the stages, 8-16 the special consequences
    // Staff keys in the order first met, with the slips each wrote.
    std::vector<std::pair<std::string, int>> staff;
    bool showMinors = false;  // a "T" or "m" cell was met
    bool showAdmin = false;   // an "A" cell was met
};

// Counts the history of `student` and the extension records it links to.
StudentSummaryCounts CountStudentSummary(const SiteState& site, const StudentRecord& student,
                                         const RecordFile& extensions);

// The list lines, each a three-digit count with its leading zeros blanked, a
// blank (two for the administrative list) and the text, from the highest
// count down; lines of equal count run in reverse alphabetical order of what
// follows the count. Counts of 0 are left out.
struct StudentSummaryLists {
    std::vector<std::string> infractions;
    std::vector<std::string> minors;
    std::vector<std::string> admin;
    std::vector<std::string> consequences;
    std::vector<std::string> staff;
};

StudentSummaryLists BuildStudentSummaryLists(const SiteState& site, const std::filesystem::path& workingDir,
                                             const StaffTable& staff, const StudentSummaryCounts& counts);

// The count as the lists show it: three digits, leading zeros blanked.
std::string SummaryCountText(int count);

// The printed summary, one text a line, with the window's headings.
struct StudentSummaryPrint {
    std::string name;  // the name label's text
    std::string infractionsLabel;
    std::string minorsLabel;
    std::string adminLabel;
    std::string consequencesLabel;
    std::string staffLabel;
};
std::vector<std::string> StudentSummaryPrintLines(const StudentSummaryPrint& labels,
                                                  const StudentSummaryLists& lists, bool showMinors,
                                                  bool showAdmin);

// ShortenBoxes: list heights (twips) of infractions, minors, administrative
// assignments and consequences (0 for a hidden list), shrunk 260 at a time,
// the tallest first (ties: minors, infractions, consequences, assignments),
// until the consequence list's bottom plus 260 fits in `formHeight` - 260.
// Returns the shortened heights; tops follow by stacking from `firstTop`.
struct SummaryBoxes {
    int infractions = 0;
    int minors = 0;
    int admin = 0;
    int consequences = 0;
};
SummaryBoxes ShortenBoxes(SummaryBoxes heights, bool showMinors, bool showAdmin, int firstTop,
                          int formHeight);

// The summary of the current student (CurrentRecordNumber), read into
// CurrentStudent: the name in first-last order and the lists. With no
// current student nothing is read and `loaded` is false.
struct StudentSummary {
    bool loaded = false;
    std::string name;
    StudentSummaryCounts counts;
    StudentSummaryLists lists;
};
StudentSummary LoadStudentSummary(Workspace& ws);

// Prints the lines, each a line of its own, on as many pages as they take
// (a line that would begin below PageBottom begins the next page), and ends
// the document.
void PrintStudentSummary(PagePrinter& page, const std::vector<std::string>& lines);

}  // namespace varsen
