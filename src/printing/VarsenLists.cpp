/*
 * Prints the list of students at one level for the ticked grades, with a summary heading on every
 * page. PrintVarsens gets the grades from ChooseVarsenListGroup, adds up their counts for the
 * heading, then reads the students in the table's order and prints those whose grade was chosen.
 * The heading text is made once, before the first page, and reused after each page break.
 */
#include "printing/VarsenLists.h"

#include <array>

#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "printing/PagePrinter.h"
#include "store/Workspace.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// Entry numbers are set flush right against this position, 100 units before the names begin.
constexpr int kNumberRight = 600;
constexpr int kListNameX = 700;
constexpr int kBackOnLevelX = 7000;
constexpr int kVarsenListsGradeX = 9000;
constexpr int kBottomMargin = 256;

struct Heading {
    std::string levelWords;
    std::string summary;  // level total, group title, average, " of ", group total
};

// Sets the font again on each page and leaves size 12 in force for the entries that follow.
void PrintVarsensHeader(Workspace& ws, PagePrinter& page, const Heading& heading) {
    PrintSurface& printer = page.Printer();
    printer.SetFont("Times New Roman");
    printer.SetFontSize(12);
    page.PrintTopMargin();
    printer.SetFontSize(14);
    page.PrintLine(heading.levelWords);
    page.PrintLine(ws.dates.dt);
    printer.SetFontSize(12);
    page.PrintLine(heading.summary);
    page.PrintLine("");
}

std::string GradeName(Workspace& ws, char letter) {
    return GradeCodeToText(std::string(1, letter), ws.dates.USA, ws.settings.CANADA);
}

}  // namespace

// The words carry their own leading space; a level outside 0 to 4 gives the term alone.
std::string VarsenListLevelWords(const std::string& term, int level) {
    static constexpr std::array<const char*, 5> kWords{" All Stars", " One", " Two", " Three", " Four"};
    return term + (level >= 0 && level <= 4 ? kWords[static_cast<std::size_t>(level)] : "");
}

// `ticked` counts from 0 like the span, while `positions` counts from 1 to index the table's
// counts. With the span "678" and only the second box ticked, the letters are "7", the position is
// 2 and the title is " 7th Graders, " where the grade's text is "7th". The shorter of span and
// `ticked` sets the limit.
VarsenListGroup ChooseVarsenListGroup(Workspace& ws, const std::vector<bool>& ticked) {
    VarsenListGroup group;
    const std::string& span = ws.settings.GradeSpan;
    std::string names;
    for (std::size_t g = 0; g < span.size() && g < ticked.size(); ++g) {
        if (!ticked[g])
            continue;
        group.letters += span[g];
        group.positions.push_back(static_cast<int>(g) + 1);
        if (!names.empty())
            names += ", ";
        names += GradeName(ws, span[g]);
    }
    // The special wording applies to Kindergarten alone; together with other grades it is listed
    // before "Graders". The title's outer spaces and comma join it to the numbers in the summary.
    if (group.letters.size() == 1 && names == "Kindergarten")
        group.title = " Kindergarteners, ";
    else if (!group.letters.empty())
        group.title = " " + names + " Graders, ";
    return group;
}

void PrintVarsens(Workspace& ws, PagePrinter& page, const VarsenTable& table, int level,
                  const std::vector<bool>& ticked, bool grayLines) {
    NoNetworkTimers none;
    TimerGuard timers(ws.timers ? *ws.timers : static_cast<NetworkTimers&>(none));
    if (level < 0 || level > 4)
        return;
    const VarsenListGroup group = ChooseVarsenListGroup(ws, ticked);
    if (group.letters.empty())
        return;
    const auto strip = static_cast<std::size_t>(level);
    long levelTotal = 0, groupTotal = 0;
    for (int p : group.positions) {
        const auto i = static_cast<std::size_t>(p);
        // Grades past the end of the level's counts add nothing. The totals strip is read at the
        // same index, so it must be at least as long.
        if (i < table.counts[strip].size()) {
            levelTotal += table.counts[strip][i];
            groupTotal += table.counts[kTotalsStrip][i];
        }
    }
    const Heading heading{VarsenListLevelWords(ws.settings.VarsenTerm, level),
                          NumberText(levelTotal) + group.title + PercentText(levelTotal, groupTotal) +
                              " of " + NumberText(groupTotal)};
    PrintSurface& printer = page.Printer();
    printer.SetDocumentName(heading.levelWords + " list");
    PrintVarsensHeader(ws, page, heading);

    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    int lineCount = 0;
    int pageNumber = 0;
    const bool severalGrades = group.letters.size() > 1;
    for (long n : table.lists[strip]) {
        const StudentRecord student(ws.store.students.Read(n));
        const std::string grade = student.GradeCode();
        if (grade.empty() || group.letters.find(grade[0]) == std::string::npos)
            continue;
        ++lineCount;
        const std::string number = " " + std::to_string(lineCount) + ".";
        const int numberWidth = printer.TextWidth(number);
        // Puts a rule at entries 1, 4, 7 and so on. The row's Y is read after it, so number, name
        // and other columns share one height.
        if (grayLines && lineCount % 3 == 1)
            page.PrintHeavyRule(kNumberRight - numberWidth);
        const int y = printer.Y();
        printer.SetPosition(kNumberRight - numberWidth, y);
        page.PrintText(number);
        printer.SetPosition(kListNameX, y);
        page.PrintText(NameToLastCommaFirst(student.StudentName()));
        if (level >= 2) {
            printer.SetPosition(kBackOnLevelX, y);
            // A '+' among the flags replaces the computed days with "Locked".
            page.PrintText(student.Flags().find('+') != std::string::npos
                               ? std::string("Locked")
                               : ComputeDaysBackOnLevel(student, ws.store.extensions, ws.site, ws.settings,
                                                        ws.dates, now.date));
        }
        if (severalGrades) {
            printer.SetPosition(kVarsenListsGradeX, y);
            page.PrintText(GradeName(ws, grade[0]));
        }
        // Ends the row and moves Y down, which the page check below depends on.
        page.PrintLine("");
        if (printer.Y() > ws.settings.PageBottom - kBottomMargin) {
            ++pageNumber;
            page.PrintPageFooter(pageNumber, false);
            PrintVarsensHeader(ws, page, heading);
        }
    }
    // Zero means no page was broken, and a single page passes 0 to its footer. After two breaks
    // the number is 2, so the last page becomes 3.
    if (pageNumber != 0)
        ++pageNumber;
    page.PrintPageFooter(pageNumber, true);
}

}  // namespace varsen
