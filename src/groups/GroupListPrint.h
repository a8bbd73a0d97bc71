#pragma once
// The printed member list: one line a member with the count, the name and
// the columns ticked above the grid, each at its tab stop, under a heading
// repeated on every page. An all-rolls or all-advisors list may be printed
// as one list (one document) per roll or advisor.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "groups/MemberList.h"

namespace varsen {

class PagePrinter;
class PrintSurface;

// The columns that are printed only when ticked: grid columns 2 to 10
// (phone, student number, level, roll, advisor, grade, day back, total
// demerits, status), in print order.
inline constexpr int kOptionalListColumns = kMemberColumns - 2;
using ListColumns = std::array<bool, kOptionalListColumns>;
inline constexpr int kFirstOptionalColumn = 2;  // the grid column of ListColumns[0]
inline constexpr int kRollColumn = 5;
inline constexpr int kAdvisorColumn = 6;

// The printed x-positions in twips. The count ends at countTab, the name
// starts at nameTab; each optional column starts at its stop, and each
// ticked column moves the stops after it right by its own width.
struct GroupListTabs {
    int countTab = 0;
    int nameTab = 0;
    std::array<int, kOptionalListColumns> columnTab{};  // PhoneTab .. StatusTab
};
GroupListTabs GroupListTabStops(const ListColumns& ticked);

// The headings the printout gives the optional columns, in print order.
const std::array<std::string_view, kOptionalListColumns>& PrintedColumnHeadings();

// Names wider than this are cut to fit.
inline constexpr int kListNameWidth = 1800;
// The name whole when it is at most kListNameWidth wide; otherwise its
// longest beginning narrower than that, followed by "...".
std::string FitListName(const PrintSurface& printer, std::string_view name);

// Prints the heading of a page: the caption centred in the title size, the
// date line, the column headings at their stops and a heavy rule.
void GroupListHeader(PagePrinter& page, std::string_view caption, std::string_view today,
                     const GroupListTabs& tabs, const ListColumns& ticked);

// How an all-groups list is split into separate lists.
enum class ListSplit { None, ByRoll, ByAdvisor };

struct GroupListPrintout {
    std::string caption;  // the window's caption: the title of a single list
    std::string today;    // dt
    std::vector<std::array<std::string, kMemberColumns>> rows;  // the grid's member rows in order
    ListColumns ticked{};
    ListSplit split = ListSplit::None;
    std::string rating;  // the rating line printed below the last list
};

// The title of each separate list: "Roll list for: " or "Advisor list for: "
// followed by the group's code.
std::string SeparateListCaption(ListSplit split, std::string_view groupCode);
// The group code of a member row: its roll or advisor cell.
const std::string& GroupCodeOf(const std::array<std::string, kMemberColumns>& row, ListSplit split);

// Prints the list as one document, or one document per group when split.
// `onList` is told each list's title as its first page begins, `onRow` each
// member's position (1 onward) as it is printed.
void PrintGroupList(PagePrinter& page, const GroupListPrintout& list,
                    const std::function<void(const std::string&)>& onList = {},
                    const std::function<void(int)>& onRow = {});

}  // namespace varsen
