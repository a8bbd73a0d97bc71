#pragma once
// What the groups window lists in each of its ten views, and the member
// list request a selected item makes.
#include <string>
#include <vector>

#include "groups/MemberList.h"

namespace varsen {

struct Workspace;

enum class GroupsView {
    Roll,
    AllRolls,
    Advisor,
    AllAdvisors,
    Grade,
    Flags,
    Ethnic,
    Status,
    Assigned,
    Varsen
};

// One item of the list: its text, and the number it stands for (the stage
// of a Status or Assigned item, the level of a Varsen item), which stays
// with the item however the list sorts it.
struct GroupItem {
    std::string text;
    int number = 0;
    bool operator==(const GroupItem&) const = default;
};

struct GroupsViewList {
    std::string frameCaption;
    std::vector<GroupItem> items;  // sorted as the window's list sorts them (case ignored)
    std::string problem;           // a file the view could not read or write
};

// The staff codes of the staff table, in table order.
std::vector<std::string> StaffCodeItems(const Workspace& ws);

// The items of a view. The flag register view creates the default group
// file when there is none; the ethnic code view is EthnicCodeItems (it may
// write records) and gives an empty list here.
GroupsViewList GroupsViewItems(Workspace& ws, GroupsView view);

// Sorts items as the window's sorted list does.
void SortItems(std::vector<GroupItem>& items);

// The member list request for an item of a view (the marks of an assigned
// list are the items whose text begins with "+").
MemberListRequest RequestForView(GroupsView view, const GroupItem& selected,
                                 const std::vector<GroupItem>& items, bool includeWithdrawn);

// The mark of an Assigned Cons. item toggled between the blank and "+".
std::string ToggleStageMark(const std::string& item);

}  // namespace varsen
