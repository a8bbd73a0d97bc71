/*
 * Counts the "A" entries of students in the chosen grades by offence and consequence, then prints
 * them as a fixed-width table and as a three-column student list. NewAdminTable shapes the result
 * from the site's lists, ScanDirectAssignments fills it in one pass over the records, and the
 * print functions work from that result without going back to the record files. The scan and the
 * list share one text form, five characters holding 1000 plus the count and then the name, so
 * building, sorting and PrintOurGuy must change together. AdminDateLine likewise depends on the
 * "from:" that AdminReportCaption writes.
 */
#include "analysis/AdminReport.h"

#include <algorithm>

#include "analysis/AnalysisScan.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/formats/SiteFile.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

constexpr int kTableLeft = 1000;
constexpr std::size_t kOffenceWidth = 30;
constexpr std::size_t kCellWidth = 5;
constexpr std::size_t kLegendWidth = 32;
constexpr int kListBase = 1000;  // a kidList number is 1000 + the count
constexpr std::array<int, 3> kLegendX{1000, 5500, 10000};
constexpr std::array<int, 3> kFlyerMargin{1000, 5000, 9000};
constexpr int kNameGap = 100;

// The text right-aligned in `width` characters (its last `width` when longer).
std::string RightIn(std::string_view text, std::size_t width) {
    if (text.size() >= width)
        return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

// The leading blank keeps neighbouring cells apart up to 9999: 12 gives "   12". A five-digit
// count fills the cell and loses that blank.
std::string CellText(int count, bool dotWhenEmpty) {
    if (count == 0)
        return RightIn(dotWhenEmpty ? " ." : " 0", kCellWidth);
    return RightIn(" " + std::to_string(count), kCellWidth);
}

// An offence's text right-aligned in 30 characters, a longer one cut to 27
// and "...".
std::string OffenceColumn(std::string_view text) {
    if (text.size() <= kOffenceWidth)
        return RightIn(text, kOffenceWidth);
    return std::string(text.substr(0, kOffenceWidth - 3)) + "...";
}

}  // namespace

AdminTable NewAdminTable(const Workspace& ws) {
    AdminTable table;
    table.offenceTexts.assign(kMaxDirectOffences, "");
    for (std::size_t row = 0; row < kMaxDirectOffences && row < ws.site.DirectAssignTable.size(); ++row) {
        const std::string& line = ws.site.DirectAssignTable[row];
        // The empty test comes first because substr(1) on an empty string throws.
        table.offenceTexts[row] = line.empty() ? std::string() : line.substr(1);
    }
    // Title 0 of the site's table is passed over: column 0, code '1', takes entry 1. The site's
    // table must therefore keep the order of kAdminConsequenceCodes.
    for (std::size_t c = 0; c < kAdminColumns; ++c)
        table.consequenceNames[c] = "  " + ws.site.ConsequenceTable[c + 1][0];
    table.cells.assign(kMaxDirectOffences, {});
    table.rowTotals.assign(kMaxDirectOffences, 0);
    return table;
}

AdminTable ScanDirectAssignments(Workspace& ws, const AdminScanRange& range) {
    AdminTable table = NewAdminTable(ws);
    // Cut to the number of rows allocated, so that a position found here is always a valid index
    // into cells and rowTotals. It is a view into ws.site, whose codes must not change during the
    // scan.
    const std::string_view offences =
        std::string_view(ws.site.DirectCodes)
            .substr(0, std::min(ws.site.DirectCodes.size(), kMaxDirectOffences));
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Scanning for Administrative Assignments", static_cast<int>(ws.store.RecordCount));

    AnalysisScanOptions options;
    options.endRule = ScanEndRule::None;
    options.grades = range.grades;
    options.toDay = range.toDay;
    // The whole year has no start of its own: an older entry moves it back.
    if (!range.wholeYear)
        options.fromDay = range.fromDay;
    int from = range.fromDay;

    std::string name;
    int count = 0;
    // Closes the student before: the entries of a student arrive after the student itself, so the
    // count is complete only when the next one begins. A student with no "A" entry is not listed.
    // With 3 entries the item is " 1003" and the name; the added 1000 keeps counts the same width,
    // so that sorting as text also sorts by number.
    const auto listStudent = [&] {
        if (count > 0)
            table.kidList.push_back(" " + RightIn(std::to_string(kListBase + count), 4) + name);
        count = 0;
    };
    AnalysisScanVisitor visitor;
    visitor.student = [&](long n, const StudentRecord& student) {
        listStudent();
        name = student.StudentName();
        if (progress) {
            progress->SetCaption(name);
            progress->SetValue(static_cast<int>(n));
        }
    };
    visitor.entry = [&](const StudentRecord&, std::string_view cell, int day) {
        // Done before the test for "A", so an entry of another kind can move the start back too.
        if (day < from)
            from = day;
        if (cell[0] != 'A')
            return;
        // The student and the personal count are taken before the codes are looked up. An entry
        // with an unknown offence or consequence therefore counts for the student but enters no
        // cell and no total, and the list's counts may add up to more than AdminCounter.
        if (count++ == 0)
            ++table.counter;
        // Should the site use one code letter twice, the first row with it receives the entries.
        const std::size_t row = offences.find(cell[3]);
        const std::size_t column = kAdminConsequenceCodes.find(cell[4]);
        if (row == std::string_view::npos || column == std::string_view::npos)
            return;
        ++table.cells[row][column];
        ++table.rowTotals[row];
        ++table.columnTotals[column];
        ++table.AdminCounter;
    };
    AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, visitor);
    // No further student follows the last one to close it, so it is listed here, before the sort.
    listStudent();
    std::stable_sort(table.kidList.begin(), table.kidList.end(), SortTextLess);
    if (from < range.fromDay) {
        table.earlierFrom = from;
        const auto today = Today(ws);
        table.earlierFromText = TryConvertDateCode(ws.dates, EncodeDayNumber(from), today).value_or("");
    }
    if (progress)
        progress->Hide();
    return table;
}

std::string AdminReportCaption(std::string_view schoolName, bool wholeYear, std::string_view from,
                               std::string_view to, std::string_view gradeSpan, std::string_view grades,
                               bool usa, bool canada) {
    std::string caption = "Direct Assignments - ";
    if (wholeYear)
        caption += schoolName;
    else
        caption += "from: " + std::string(from) + " to: " + std::string(to);
    // Compared as text, so the same grades in another order than the span are still spelled out.
    if (grades != gradeSpan) {
        caption += " - ";
        for (char g : grades)
            caption += " " + GradeCodeToText(std::string(1, g), usa, canada);
        caption += grades.size() >= 2 ? " grades" : " grade";
    }
    return caption;
}

// Whatever follows "from:" in the caption comes along, including the grades. A whole-year caption
// has no range, so its date line shows only the day of printing.
std::string AdminDateLine(std::string_view caption, std::string_view today) {
    const std::size_t at = caption.find("from:");
    if (at == std::string_view::npos)
        return "Printed on " + std::string(today);
    return std::string(caption.substr(at));
}

void PrintToFit(PrintSurface& printer, std::string& text, std::size_t length) {
    text = TrimBlanks(text);
    // Below a length of 3 the text is printed uncut, as length - 3 would wrap round to a huge
    // unsigned number.
    if (text.size() > length && length >= 3)
        text = text.substr(0, length - 3) + "...";
    printer.PrintText(text);
}

void PrintAdminTable(PagePrinter& page, const AdminTable& table, std::string_view schoolName,
                     std::string_view dateLine, Progress* progress) {
    PrintSurface& printer = page.Printer();
    printer.SetLandscape(true);
    // The columns are aligned by counting characters, which needs a font of equal widths.
    printer.SetFont("courier new");
    const auto step = [&](int value) {
        if (progress)
            progress->SetValue(value);
    };
    if (progress)
        progress->Show("Preparing Document", 52);

    page.PrintLine("");
    page.PrintLine("");
    printer.SetFontSize(12);
    step(6);
    for (std::string_view line :
         {schoolName, std::string_view("Administrative Direct Assignments"), dateLine}) {
        printer.SetPosition(kTableLeft, printer.Y());
        page.PrintLine(line);
    }
    step(9);
    printer.SetFontSize(10);
    page.PrintLine("");

    // This label is 30 characters wide like OffenceColumn, and so is the one of the totals line;
    // each symbol below takes 5 like CellText. Changing one width means changing them all.
    std::string headings = "                  Consequence:";
    const std::string symbols = "*" + std::string(kAdminConsequenceCodes);
    for (std::size_t c = 0; c < symbols.size(); ++c) {
        headings += "    ";
        headings += symbols[c];
        // The 17 symbols take steps 10 to 26, and the offence rows go on from 27.
        step(10 + static_cast<int>(c));
    }
    printer.SetPosition(kTableLeft, printer.Y());
    page.PrintLine(headings);
    page.PrintLine("");

    for (std::size_t row = 0; row < table.offenceTexts.size(); ++row) {
        step(27 + static_cast<int>(row));
        if (table.rowTotals[row] == 0 || table.offenceTexts[row].empty())
            continue;
        std::string line = OffenceColumn(table.offenceTexts[row]) + CellText(table.rowTotals[row], true);
        for (int count : table.cells[row])
            line += CellText(count, true);
        printer.SetPosition(kTableLeft, printer.Y());
        page.PrintLine(line);
    }
    step(52);

    page.PrintLine("");
    std::string totals = "                       totals:" + CellText(table.AdminCounter, false);
    for (int count : table.columnTotals)
        totals += CellText(count, false);
    printer.SetPosition(kTableLeft, printer.Y());
    page.PrintLine(totals);
    page.PrintLine("");
    page.PrintLine("");

    printer.SetPosition(kTableLeft, printer.Y());
    page.PrintLine("Consequence Legend:");
    printer.SetPosition(kTableLeft, printer.Y());
    page.PrintLine("===================");
    // Six lines of three entries; the total heads the first column.
    std::vector<std::pair<char, std::string>> entries{{'*', "All consequences (total)"}};
    for (std::size_t c = 0; c < kAdminColumns; ++c)
        entries.emplace_back(kAdminConsequenceCodes[c], table.consequenceNames[c]);
    constexpr std::size_t kLegendLines = 6;
    for (std::size_t line = 0; line < kLegendLines; ++line) {
        // Read once for the line, so that its three entries stand at the same height.
        const int y = printer.Y();
        for (std::size_t column = 0; column < kLegendX.size(); ++column) {
            // The entries run down the columns: the first line shows entries 0, 6 and 12, that is
            // '*', '6' and 'E'. There are 17 entries for 18 places, so the last place stays empty.
            const std::size_t i = column * kLegendLines + line;
            if (i >= entries.size())
                continue;
            printer.SetPosition(kLegendX[column], y);
            page.PrintText(std::string(1, entries[i].first) + " - ");
            // A copy, because PrintToFit changes the text it is given and the table is const.
            std::string name = entries[i].second;
            PrintToFit(printer, name, kLegendWidth);
        }
        page.PrintLine("");
    }

    if (progress)
        progress->SetCaption("Printing Chart");
    printer.EndDocument();
    printer.SetLandscape(false);
    if (progress)
        progress->Hide();
}

// For 200 items the first page begins with {199, 153, 107} and ends with {154, 108, 62}; the
// second begins with {61, 15, -1}. No items give no pages.
std::vector<std::vector<FlyerLine>> FrequentFlyerPages(int items) {
    std::vector<std::vector<FlyerLine>> pages;
    if (items <= 0)
        return pages;
    pages.emplace_back();
    for (int i = items - 1; i >= 0; --i) {
        pages.back().push_back({i, i >= kFlyerLinesPerColumn ? i - kFlyerLinesPerColumn : -1,
                                i >= 2 * kFlyerLinesPerColumn ? i - 2 * kFlyerLinesPerColumn : -1});
        // Both jumps below are multiples of 46, so this test still finds the foot of the first
        // column on later pages.
        if ((items - i) % kFlyerLinesPerColumn != 0)
            continue;
        // The second and third columns of this page are printed: pass over them.
        i -= i > kFlyerLinesPerColumn ? 2 * kFlyerLinesPerColumn : kFlyerLinesPerColumn;
        // After the jump, positions i - 1 down to 0 are left, as the loop lowers i once more. At 0
        // or below nothing remains, and a new page would be blank.
        if (i > 0)
            pages.emplace_back();
    }
    return pages;
}

namespace {

void PrintFlyerHeading(PagePrinter& page, std::string_view dateLine) {
    PrintSurface& printer = page.Printer();
    printer.SetFontSize(page.TitleSize());
    page.PrintLine("");
    page.PrintCentered("Administrative Direct Assignment List");
    printer.SetFontSize(page.BodySize());
    page.PrintCentered("Frequent Flyers");
    page.PrintCentered(dateLine);
    page.PrintLine("");
    printer.SetPosition(0, printer.Y());
    page.PrintRuleLine();
    page.PrintLine(" ");
}

// One student of the list: the count ending at `margin`, the name after it.
void PrintOurGuy(PagePrinter& page, std::string_view item, int margin) {
    PrintSurface& printer = page.Printer();
    const int y = printer.Y();
    const long number = item.size() >= 5 ? LeadingNumber(item.substr(0, 5)) : kListBase;
    const std::string count = " " + std::to_string(number - kListBase);
    printer.SetPosition(margin - printer.TextWidth(count), y);
    page.PrintText(count);
    printer.SetPosition(margin + kNameGap, y);
    page.PrintText(NameToLastCommaFirst(item.size() > 5 ? item.substr(5) : std::string_view{}));
}

}  // namespace

void PrintFrequentFlyers(PagePrinter& page, const std::vector<std::string>& kidList,
                         std::string_view dateLine, Progress* progress) {
    const std::vector<std::vector<FlyerLine>> pages = FrequentFlyerPages(static_cast<int>(kidList.size()));
    const int n = static_cast<int>(kidList.size());
    if (progress)
        progress->Show("Printing Frequent Flyers", n);
    int done = 0;
    // An empty list still gets its heading and closing footer, since both stand outside the page
    // loop.
    page.BeginSlipPage();
    page.PrintTopMargin();
    PrintFlyerHeading(page, dateLine);
    int pageNumber = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            // The number stays 0 for a list of one page. With three pages the footers receive 1, 2
            // and 3, the last one from the call after the loop.
            pageNumber = std::max(pageNumber, 1);
            page.PrintPageFooter(pageNumber, false);
            PrintFlyerHeading(page, "Continued from previous page");
            ++pageNumber;
        }
        for (const FlyerLine& line : pages[p]) {
            for (std::size_t column = 0; column < line.size(); ++column) {
                if (line[column] < 0)
                    continue;
                PrintOurGuy(page, kidList[static_cast<std::size_t>(line[column])], kFlyerMargin[column]);
                if (progress && done < n)
                    progress->SetValue(++done);
            }
            page.PrintLine("");
        }
    }
    page.PrintPageFooter(pageNumber, true);
    if (progress)
        progress->Hide();
}

}  // namespace varsen
