// The member list's side actions: the hand-over to the award slip maker,
// the members' photos, their summaries and reports, automatic flagging, the
// phone dialer, and the help texts of the window's controls.
#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "groups/GroupReports.h"
#include "groups/SlipMakerHandOver.h"
#include "groups/gui/frmAutoFlag.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmGroupReports.h"
#include "groups/gui/frmListMembers.h"
#include "groups/gui/frmPhoneDialer.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "printing/Printout.h"
#include "printing/gui/frmAwardSlip.h"
#include "store/Workspace.h"
#include "student/gui/frmPhotos.h"
#include "student/gui/frmStudentSummery.h"

namespace varsen {

// Every handler runs inside RunGuarded, so a new button should be connected the same way. The
// grid, the controls and helpTexts_ must exist before this is called, because all of them are used
// here without a null check.
void frmListMembers::ConnectSideActions() {
    // The setting is read once, at connection time, and the button keeps that state as far as this
    // method goes.
    cmdPhotos->setEnabled(ws_.settings.Photos);
    connect(cmdExport, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdExportClick(); }); });
    connect(cmdPhotos, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdPhotosClick(); }); });
    connect(cmdSummeries, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdSummeriesClick(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command2Click(); }); });
    connect(cmdAutoFlag, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdAutoFlagClick(); }); });
    connect(cmdPhoneDialer, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPhoneDialerClick(); }); });

    // The configured term is spliced into two help texts, the first of them with a plain "s"
    // added, so a term of "Hall" would read "Halls will appear on printed list".
    const std::string& term = ws_.settings.VarsenTerm;
    const std::initializer_list<std::pair<QWidget*, std::string>> texts = {
        {this, "Move pointer over any object to view help."},
        {gridMembers->Table(),
         "Click once to select a member.  Double click to view and edit a student's record."},
        {Command1, "Click here to add students to this group"},
        {cmdRemove, "Click here to remove only the highlight member."},
        {cmdRemoveAll, "Click here to remove all members from this group."},
        {Command3, "Click here to print this list. Hold Shift & Alt down and click here to export to Excel."},
        {Command2,
         "Click here to print reports on these members.  You will have the option to skip reports "
         "with no entries."},
        {cmdExport, "Click here to send this list to the Slip Maker routine."},
        {Label1, "Displays current number of students in this group."},
        {Label4,
         "Rating on a scale of 10 for current number of demerits of all members.  Can be used to "
         "compare groups of different size."},
        {Check1, "If checked, phone numbers will appear on printed list."},
        {Check2, "If checked, " + term + "s will appear on printed list."},
        {Check3, "If checked, roll room teachers' codes will appear on printed list."},
        {Check4, "If checked, advisors' codes will appear on printed list."},
        {Check5, "If checked, grade levels will appear on printed list."},
        {Check6,
         "If checked, the days students will return to " + term + " One will appear on printed list."},
        {Check7, "If checked, students' current status will appear on printed list."},
    };
    for (const auto& [control, text] : texts)
        helpTexts_->Register(control, ToQt(text));
}

// The grid itself is the source, not the store, so the actions work on what the user sees. Row 0
// is skipped, and the first empty name ends the list: with names in rows 1 to 4 and row 5 blank,
// four members come back even if row 6 holds text.
std::vector<MemberRow> frmListMembers::ListedRows() const {
    std::vector<MemberRow> rows;
    for (int row = 1; row < gridMembers->Rows(); ++row) {
        if (gridMembers->TextMatrix(row, 1).isEmpty())
            break;
        MemberRow listed;
        // The number is looked up by grid row in a list kept beside the grid, so both must stay in
        // the same order.
        listed.recordNumber = RecordNumberOfRow(row);
        for (int col = 0; col < kMemberColumns; ++col)
            listed.cells[static_cast<std::size_t>(col)] = FromQt(gridMembers->TextMatrix(row, col));
        rows.push_back(std::move(listed));
    }
    return rows;
}

// Writes the hand-over, shows it in this window, and then asks whether to go on. Answering
// anything but Yes leaves the window open with the hand-over list in the grid.
void frmListMembers::cmdExportClick() {
    std::vector<HandOverMember> members;
    for (const MemberRow& row : ListedRows())
        members.push_back({row.cells[1], row.cells[3]});
    const HandOverResult handed = HandOverToSlipMaker(ws_, members);
    if (!handed.written)
        return;
    // Must be set before SetGrid, since the rebuild looks at it to list the hand-over instead of
    // the selected group.
    exportListRequested_ = true;
    SetGrid();
    if (Ask(ws_.platform, {ProceedToSlipMakerQuestion(handed), std::string(kHandOverTitle), MsgButtons::YesNo,
                           MsgIcon::Question, 0}) != MsgAnswer::Yes)
        return;
    // The groups window and this one close, and the slip maker opens over
    // the window that owned them, ready to import the hand-over.
    Workspace& ws = ws_;
    // The cast gives null when another window owns this one, and that parent then becomes the
    // owner itself. Both pointers are fetched before anything closes.
    auto* groups = qobject_cast<frmFlags*>(parentWidget());
    QWidget* owner = groups ? groups->parentWidget() : parentWidget();
    // The child closes before its parent, because a Qt parent destroys its children along with
    // itself. After this line only locals are used, which is why the workspace reference was
    // copied out of the member.
    close();
    if (groups)
        groups->close();
    OpenSlipMaker(ws, owner, true);
}

void frmListMembers::cmdPhotosClick() {
    ShowFoundPhotos(ws_, FoundPhotos{FromQt(windowTitle()), PhotoRows()}, this);
}

// The timer guard lives until the end of the method, so it spans the whole run and the closing of
// the printout.
void frmListMembers::cmdSummeriesClick() {
    TimerGuard timers(ws_.Timers());
    std::vector<ReportListItem> items;
    for (const MemberRow& row : ListedRows())
        items.push_back({row.recordNumber, row.cells[1], true});
    // The callback is not told which member it is for. The summary window gets only the workspace
    // and its parent, so the member must already be the current one in the workspace when the
    // callback runs.
    PrintMemberSummaries(ws_, items, [this] {
        frmStudentSummery* summary = ShowStudentSummary(ws_, this);
        summary->PrintSummary();
        summary->close();
    });
    // One printout: a refused document is reported once, not once a member.
    EndPrintout(ws_.platform);
}

// The empty check goes by the number leading the count label, while the members come from the
// grid, so a window that fills the list itself must set both.
void frmListMembers::Command2Click() {
    if (LeadingNumber(FromQt(Label1->text())) == 0) {
        Tell(ws_.platform, std::string(kNoMembersInGroup), "STOP", MsgIcon::Critical);
        return;
    }
    std::vector<ReportListItem> items;
    for (const MemberRow& row : ListedRows())
        items.push_back({row.recordNumber, row.cells[1], true});
    ShowGroupReports(ws_, std::move(items), this);
}

// The selection is asked for at the moment of the click. An empty source_ is tested first, because
// calling an empty std::function throws.
void frmListMembers::cmdAutoFlagClick() {
    if (LeadingNumber(FromQt(Label1->text())) == 0) {
        Tell(ws_.platform, "There are no students in this group");
        return;
    }
    // Unflag Group is offered when the groups window shows its flag groups
    // and this list shows the group selected there: it empties the group
    // its caption names, so a hand-over list ("Export to Slip Maker") or a
    // roll list must not offer it.
    const std::optional<MemberListRequest> request = source_ ? source_() : std::nullopt;
    // The request is tested before it is dereferenced, and the caption must equal the item
    // exactly. With flag group "Late" selected and "Late" in the caption this is true; with
    // another group selected since, it is false.
    const bool flagGroupShown =
        request && request->kind == ListKind::Flag && FromQt(windowTitle()) == request->item;
    ShowAutoFlag(ws_, *this, flagGroupShown, this);
}

// The dialer gets its own copy of the rows, so editing its list leaves this grid alone. The
// geometry includes the window frame, as the dialer is placed against the outer edge.
void frmListMembers::cmdPhoneDialerClick() {
    OpenPhoneDialer(ws_, ListedRows(), FromQt(windowTitle()), frameGeometry(), this);
}

}  // namespace varsen
