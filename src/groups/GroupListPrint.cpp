/*
 * Lays out the member list on the printer, line by line, with page breaks and one document per
 * group when the list is split. PrintGroupList works out the tab stops once and passes them to
 * GroupListHeader, so headings and cells share the same positions. It then walks the rows in
 * order, and a change of group code ends the current document and begins the next. The caption,
 * group code, page number and running count belong to the current document and change together at
 * that point.
 */
#include "groups/GroupListPrint.h"

#include "base/NumberText.h"
#include "printing/PagePrinter.h"

namespace varsen {

namespace {

constexpr int kCountTab = 1000;
constexpr int kNameTab = 1100;
// A name is cut at kListNameWidth, 1800, which leaves 200 twips of this column for the ellipsis
// and the gap.
constexpr int kNameColumnWidth = 2000;  // the phone column starts this far right of the name
// What each ticked column adds to the stops after it; status is last and adds nothing.
constexpr std::array<int, kOptionalListColumns> kColumnWidths{1350, 1200, 750, 750, 750, 600, 1000, 1000, 0};
constexpr double kTitlePoints = 14;
constexpr double kBodyPoints = 10;
constexpr int kRuleMargin = 500;
// A line printed lower than this above PageBottom ends the page.
constexpr int kPageEndRoom = 256;
constexpr std::string_view kEllipsis = "...";

const std::string& Cell(const std::array<std::string, kMemberColumns>& row, int col) {
    return row[static_cast<std::size_t>(col)];
}

}  // namespace

// With phone and roll ticked, phone stands at 1100 + 2000 = 3100, student number, level and roll
// all at 4450, and advisor at 5200. Unticked columns get a stop as well, but the printing loops
// skip them.
GroupListTabs GroupListTabStops(const ListColumns& ticked) {
    GroupListTabs tabs;
    tabs.countTab = kCountTab;
    tabs.nameTab = kNameTab;
    int x = kNameTab + kNameColumnWidth;
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        tabs.columnTab[i] = x;
        if (ticked[i])
            x += kColumnWidths[i];
    }
    return tabs;
}

const std::array<std::string_view, kOptionalListColumns>& PrintedColumnHeadings() {
    static constexpr std::array<std::string_view, kOptionalListColumns> kHeadings{
        "Phone", "Stu. ID", "VR", "Roll", "Adv", "Grade", "Day Back", "Total DM", "Current Status"};
    return kHeadings;
}

// A name exactly 1800 wide stays whole, while a cut beginning must be narrower than 1800 before
// the dots are added. If even the first character reaches the limit, only the dots remain. Widths
// depend on the font size in force, so the body size must be set before the call.
std::string FitListName(const PrintSurface& printer, std::string_view name) {
    if (printer.TextWidth(std::string(name)) <= kListNameWidth)
        return std::string(name);
    // The beginning grows one character at a time and stops at the first
    // that would reach the limit, so no later character can slip in.
    std::string fitted;
    for (char c : name) {
        if (printer.TextWidth(fitted + c) >= kListNameWidth)
            break;
        fitted += c;
    }
    return fitted + std::string(kEllipsis);
}

void GroupListHeader(PagePrinter& page, std::string_view caption, std::string_view today,
                     const GroupListTabs& tabs, const ListColumns& ticked) {
    PrintSurface& printer = page.Printer();
    page.PrintTopMargin();
    printer.SetFontSize(kTitlePoints);
    page.PrintCentered(caption);
    // The rows set no font size of their own, so they are measured and printed in the size left
    // here.
    printer.SetFontSize(kBodyPoints);
    page.PrintCentered("printed on " + std::string(today));
    page.PrintLine("");
    // Passing the current Y back moves only sideways, which keeps all headings on one line until
    // PrintLine ends it.
    printer.SetPosition(tabs.nameTab, printer.Y());
    page.PrintText("Name");
    for (std::size_t i = 0; i < ticked.size(); ++i) {
        if (!ticked[i])
            continue;
        printer.SetPosition(tabs.columnTab[i], printer.Y());
        page.PrintText(PrintedColumnHeadings()[i]);
    }
    page.PrintLine("");
    page.PrintHeavyRule(kRuleMargin);
    page.PrintLine("");
}

// Anything but ByRoll reads as an advisor list, ListSplit::None included, so callers test for None
// first. GroupCodeOf follows the same rule.
std::string SeparateListCaption(ListSplit split, std::string_view groupCode) {
    return (split == ListSplit::ByRoll ? "Roll list for: " : "Advisor list for: ") + std::string(groupCode);
}

// The result refers into the row and lasts only as long as the row does; PrintGroupList keeps its
// own copy for comparing with later rows.
const std::string& GroupCodeOf(const std::array<std::string, kMemberColumns>& row, ListSplit split) {
    return Cell(row, split == ListSplit::ByRoll ? kRollColumn : kAdvisorColumn);
}

void PrintGroupList(PagePrinter& page, const GroupListPrintout& list,
                    const std::function<void(const std::string&)>& onList,
                    const std::function<void(int)>& onRow) {
    // The first row is read below to find the opening group code, so an empty list must leave
    // here. Nothing is printed and neither callback is called.
    if (list.rows.empty())
        return;
    PrintSurface& printer = page.Printer();
    const GroupListTabs tabs = GroupListTabStops(list.ticked);
    const bool separate = list.split != ListSplit::None;
    page.BeginSlipPage();

    std::string caption = list.caption;
    std::string groupCode;
    if (separate) {
        groupCode = GroupCodeOf(list.rows.front(), list.split);
        caption = SeparateListCaption(list.split, groupCode);
    }
    // Counts the pages already ended by a page break, so it is still 0 while a document is on its
    // first page.
    int pageNumber = 0;
    auto beginList = [&] {
        if (onList)
            onList(caption);
        GroupListHeader(page, caption, list.today, tabs, list.ticked);
    };
    // A document of more than one page numbers every page, its last included.
    auto endDocument = [&] {
        // A document with two page breaks has footers 1 and 2 and ends with 3; one that fits on a
        // single page passes 0.
        if (pageNumber > 0)
            ++pageNumber;
        page.PrintPageFooter(pageNumber, true);
    };

    beginList();
    long numberInList = 0;
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        const auto& row = list.rows[r];
        if (onRow)
            onRow(static_cast<int>(r + 1));
        // Only neighbouring rows are compared, so a code that comes back after another one starts
        // a new document: A, B, A prints three. The old document must be ended before pageNumber
        // is reset, since its last footer needs the count.
        if (separate && GroupCodeOf(row, list.split) != groupCode) {
            endDocument();
            groupCode = GroupCodeOf(row, list.split);
            caption = SeparateListCaption(list.split, groupCode);
            pageNumber = 0;
            numberInList = 0;
            beginList();
        }
        const std::string number = NumberText(++numberInList) + ".";
        // Starting left of the stop by the text's own width lines the numbers up on their right
        // edge: a number 150 wide starts at 850.
        printer.SetPosition(tabs.countTab - printer.TextWidth(number), printer.Y());
        page.PrintText(number);
        printer.SetPosition(tabs.nameTab, printer.Y());
        page.PrintText(FitListName(printer, Cell(row, 1)));
        for (std::size_t i = 0; i < list.ticked.size(); ++i) {
            if (!list.ticked[i])
                continue;
            printer.SetPosition(tabs.columnTab[i], printer.Y());
            page.PrintText(Cell(row, kFirstOptionalColumn + static_cast<int>(i)));
        }
        page.PrintLine("");
        // Y grows down the page. The test follows the row, so the row just printed stays on the
        // page it closes. The new page calls GroupListHeader directly, not beginList, because
        // onList is told of a list only once.
        if (printer.Y() > page.Bottom() - kPageEndRoom) {
            ++pageNumber;
            page.PrintPageFooter(pageNumber, false);
            GroupListHeader(page, caption, list.today, tabs, list.ticked);
        }
    }
    page.PrintLine("");
    printer.SetPosition(tabs.nameTab, printer.Y());
    page.PrintLine(list.rating);
    // The loop ends a document only when the group changes, so the last one, or the only one, is
    // ended here.
    endDocument();
}

}  // namespace varsen
