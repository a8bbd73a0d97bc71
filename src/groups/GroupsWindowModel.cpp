/*
 * Turns each view of the groups window into a list of items, and a selected item into the request
 * that names its members. GroupsViewItems fills the list from the staff table, the settings, the
 * flag group file or the site's consequence table, then sorts it by text. RequestForView later
 * reads the same items back, so the number kept in an item, not its place in the list, tells which
 * stage or level it is. In the Assigned view the first character of a text carries the mark that
 * ToggleStageMark sets and RequestForView collects.
 */
#include "groups/GroupsWindowModel.h"

#include <algorithm>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/formats/GroupFile.h"
#include "store/records/History.h"

namespace varsen {

void SortItems(std::vector<GroupItem>& items) {
    // Items whose texts differ only in letter case keep the order they came in, because the sort
    // is stable. A blank sorts before "+", so sorting an Assigned list again after marking would
    // move its marked items below the unmarked ones.
    std::stable_sort(items.begin(), items.end(), [](const GroupItem& a, const GroupItem& b) {
        return LowerCp1252(a.text) < LowerCp1252(b.text);
    });
}

std::vector<std::string> StaffCodeItems(const Workspace& ws) {
    std::vector<std::string> codes;
    for (const StaffRow& row : ws.staff.rows) {
        // The end code closes the table, so rows behind it are not listed even if they hold codes.
        if (row.code == kStaffEndCode || codes.size() >= kStaffFileMaxItems)
            break;
        codes.push_back(row.code);
    }
    return codes;
}

GroupsViewList GroupsViewItems(Workspace& ws, GroupsView view) {
    GroupsViewList list;
    auto add = [&list](std::string text, int number = 0) { list.items.push_back({std::move(text), number}); };
    switch (view) {
        case GroupsView::Roll:
        case GroupsView::Advisor:
        case GroupsView::AllRolls:
        case GroupsView::AllAdvisors:
            list.frameCaption = view == GroupsView::AllRolls      ? "All Roll Groups"
                                : view == GroupsView::AllAdvisors ? "All Advisor Groups"
                                                                  : "Current Staff";
            for (std::string& code : StaffCodeItems(ws))
                add(std::move(code));
            break;
        case GroupsView::Grade:
            list.frameCaption = "Grade Levels";
            for (char grade : ws.settings.GradeSpan)
                add(GradeCodeToText(std::string(1, grade), ws.dates.USA, ws.settings.CANADA));
            break;
        case GroupsView::Flags: {
            list.frameCaption = "Current Flags";
            GroupFile file(ws.paths.WorkingDir);
            // The default file must exist before the reading below. An error in creating it is
            // kept in preference to the read error that may follow from it, which is why the read
            // error is stored only while problem is empty.
            if (!file.Exists()) {
                if (const int error = file.CreateFlags(); error != kFileOk)
                    list.problem = FileErrorText(error) + " (" + std::string(kFlagFile) + ")";
            }
            GroupFileReading reading = file.Read();
            if (reading.error != kFileOk && list.problem.empty())
                list.problem = FileErrorText(reading.error) + " (" + std::string(kFlagFile) + ")";
            for (std::string& group : ListedGroups(std::move(reading.groups)))
                add(std::move(group));
            break;
        }
        case GroupsView::Ethnic:
            list.frameCaption = "Current Ethnic Codes";
            break;
        case GroupsView::Status:
            list.frameCaption = "Stages of Consequence";
            // The stage serves as the index into the table and goes along as the item's number.
            // Its digit leads the text, so sorting keeps the stages in order 1 to 7.
            for (int stage = 1; stage <= 7; ++stage)
                add(NumberText(stage).substr(1) + "-" +
                        ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0],
                    stage);
            break;
        case GroupsView::Assigned:
            list.frameCaption = "Assigned a Consequence";
            // The leading blank is the place of the mark, which ToggleStageMark overwrites. These
            // texts have no digit and sort by their wording, so only the number still tells the
            // stage.
            for (int stage = 1; stage <= 7; ++stage)
                add(" " + ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0], stage);
            break;
        case GroupsView::Varsen:
            list.frameCaption = ws.settings.VarsenTerm + "s";
            for (int level = 0; level <= 4; ++level)
                add(std::to_string(level) + "-" + ws.settings.VarsenAliases[static_cast<std::size_t>(level)],
                    level);
            break;
    }
    SortItems(list.items);
    return list;
}

MemberListRequest RequestForView(GroupsView view, const GroupItem& selected,
                                 const std::vector<GroupItem>& items, bool includeWithdrawn) {
    MemberListRequest request;
    request.item = selected.text;
    request.includeWithdrawn = includeWithdrawn;
    switch (view) {
        case GroupsView::Flags:
            request.kind = ListKind::Flag;
            break;
        case GroupsView::Roll:
            request.kind = ListKind::Roll;
            break;
        case GroupsView::Advisor:
            request.kind = ListKind::Advisor;
            break;
        case GroupsView::Ethnic:
            request.kind = ListKind::Ethnic;
            break;
        case GroupsView::Grade:
            request.kind = ListKind::Grade;
            break;
        case GroupsView::Status:
            request.kind = ListKind::Status;
            break;
        case GroupsView::Varsen:
            request.kind = ListKind::Varsen;
            request.level = selected.number;
            break;
        case GroupsView::AllRolls:
        case GroupsView::AllAdvisors:
            request.kind = view == GroupsView::AllRolls ? ListKind::AllRolls : ListKind::AllAdvisors;
            // The request takes the codes of the whole list in its sorted order, not just the
            // selected one.
            for (const GroupItem& item : items)
                request.staffCodes.push_back(item.text);
            break;
        case GroupsView::Assigned:
            request.kind = ListKind::Assigned;
            for (const GroupItem& item : items) {
                // A first character above the blank counts as a mark: "+Call home" with number 3
                // adds stage 3, " Call home" adds nothing. The cast keeps letters above 127 from
                // comparing as negative.
                if (!item.text.empty() && static_cast<unsigned char>(item.text[0]) > ' ')
                    request.stages.push_back(item.number);
            }
            break;
    }
    return request;
}

std::string ToggleStageMark(const std::string& item) {
    if (item.empty())
        return item;
    std::string toggled = item;
    // The first character is replaced, not inserted, so the text keeps its length and the wording
    // behind the mark stays intact.
    toggled[0] = toggled[0] == '+' ? ' ' : '+';
    return toggled;
}

}  // namespace varsen
