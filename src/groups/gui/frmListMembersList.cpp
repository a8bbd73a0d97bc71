// The member list's List button: the printed list, and with Shift or Alt
// held its export.
#include "base/NumberText.h"
#include "groups/GroupListExport.h"
#include "groups/GroupListPrint.h"
#include "groups/GroupReports.h"
#include "groups/gui/frmCSV.h"
#include "groups/gui/frmListMembers.h"
#include "platform/gui/QtText.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

std::vector<std::array<std::string, kMemberColumns>> CellsOf(const std::vector<MemberRow>& rows) {
    std::vector<std::array<std::string, kMemberColumns>> cells;
    for (const MemberRow& row : rows)
        cells.push_back(row.cells);
    return cells;
}

}  // namespace

void frmListMembers::ListRelease(bool hidden) {
    const long n = LeadingNumber(FromQt(Label1->text()));
    if (n <= 0) {
        Tell(ws_.platform, std::string(kNoMembersInGroup), "STOP", MsgIcon::Critical);
        return;
    }
    // Split as the list shown was built, whatever the groups window shows now.
    const bool allRolls = shown_ && shown_->kind == ListKind::AllRolls;
    const bool allAdvisors = shown_ && shown_->kind == ListKind::AllAdvisors;
    // Held with Shift or Alt the button exports; an all-groups export always
    // carries the column it is grouped by.
    if (hidden) {
        if (allRolls)
            Check3->setChecked(true);
        if (allAdvisors)
            Check4->setChecked(true);
    }
    const ListColumns ticked = {Check1->isChecked(), Check8->isChecked(),  Check2->isChecked(),
                                Check3->isChecked(), Check4->isChecked(),  Check5->isChecked(),
                                Check6->isChecked(), Check10->isChecked(), Check7->isChecked()};
    const ListSplit split =
        chkAll->isChecked() ? (allRolls ? ListSplit::ByRoll : ListSplit::ByAdvisor) : ListSplit::None;
    if (hidden) {
        const ListExportTarget target = ChooseListExport(ws_, FromQt(windowTitle()), this);
        if (target.path.empty())
            return;
        ExportGroupList(ws_, target, {CellsOf(ListedRows()), ticked, split});
        return;
    }

    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    GroupListPrintout list;
    list.caption = FromQt(windowTitle());
    list.today = ws_.dates.dt;
    list.rows = CellsOf(ListedRows());
    list.ticked = ticked;
    list.split = split;
    list.rating = FromQt(Label4->text());

    // The window carries each separate list's title while it prints, and
    // the wait window shows it.
    const QString caption = windowTitle();
    Progress* progress = ws_.platform.progress;
    PagePrinter page(*printer, ws_.settings);
    printer->SetDocumentName("Group list - " + list.caption);
    PrintGroupList(
        page, list,
        [&](const std::string& title) {
            setWindowTitle(ToQt(title));
            if (progress)
                progress->Show(title, static_cast<int>(n + 1));
        },
        [&](int row) {
            if (progress)
                progress->SetValue(row);
        });
    setWindowTitle(caption);
    if (progress)
        progress->Hide();
    EndPrintout(ws_.platform);
}

}  // namespace varsen
