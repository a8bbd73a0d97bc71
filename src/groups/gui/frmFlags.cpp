/*
 * Shows the groups of the chosen kind (rolls, advisors, grades, flags and so on) and opens a
 * member window for the one selected. An option button leads to ChooseView, which loads items_,
 * fills the list from it and sets the buttons for that view; clicks, requests and edits then find
 * their item in items_ by the list's current row. The list and items_ must therefore stay in step,
 * which is why lists are replaced through FillList. Edits of flags, staff and ethnic codes are
 * done by the group functions, and this window rebuilds its list from what they return. Closing
 * starts networking when data was changed.
 */
#include "groups/gui/frmFlags.h"

#include "base/NetworkTimers.h"
#include "base/Text.h"
#include "groups/GroupEditing.h"
#include "groups/gui/frmListMembers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kFlagsFormWidth = 5895;
constexpr int kFlagsFormHeight = 5535;
constexpr int kFormHeightWithHelp = 8160;
// These colours hold blue in the high byte and red in the low one: 0x808000 is blue 80, green 80,
// red 00, which is teal, whereas read as RGB it would be olive.
constexpr std::uint32_t kFlagsListTextBgr = 0x400040;
constexpr std::uint32_t kTealBgr = 0x808000;

void SetListColours(QListWidget* list, std::uint32_t text, std::uint32_t back) {
    SetForeColor(list, ColorFromBgr(text));
    SetBackColor(list, ColorFromBgr(back));
}

}  // namespace

frmFlags::frmFlags(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmFlags");
    setWindowTitle("VRS Groups");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kFlagsFormWidth, kFlagsFormHeight);

    Frame2 = MakePlaced<QGroupBox>(this, "Frame2", "Select:", 120, 120, 1815, 3855);
    struct Option {
        QRadioButton** button;
        const char* name;
        QString caption;
        GroupsView view;
    };
    // Each row gives the member to fill, its caption and its view, so a new view needs a row here
    // and a case in ChooseView. The buttons run down from 300 in steps of 345: the tenth starts at
    // 3405 and ends at 3660, inside the frame's 3855. An eleventh would start at 3750 and run past
    // the frame.
    const Option options[] = {
        {&optRoll, "optRoll", "Roll", GroupsView::Roll},
        {&optAllRoll, "optAllRoll", "All Rolls", GroupsView::AllRolls},
        {&optAdv, "optAdv", "Advisor", GroupsView::Advisor},
        {&optAllAdv, "optAllAdv", "All Advisors", GroupsView::AllAdvisors},
        {&optGrade, "optGrade", "Grade Level", GroupsView::Grade},
        {&optFlags, "optFlags", "Flag Register", GroupsView::Flags},
        {&optEthnic, "optEthnic", "Ethnic Code", GroupsView::Ethnic},
        {&optCons, "optCons", "Status", GroupsView::Status},
        {&optAssigned, "optAssigned", "Assigned Cons.", GroupsView::Assigned},
        {&optVR, "optVR", ToQt(ws_.settings.VarsenTerm), GroupsView::Varsen},
    };
    int top = 300;
    for (const Option& o : options) {
        *o.button = MakePlaced<QRadioButton>(Frame2, o.name, o.caption, 120, top, 1575, 255);
        // Copied out because the options array is gone once the constructor returns, while the
        // click handler lives on.
        const GroupsView view = o.view;
        connect(*o.button, &QRadioButton::clicked, this,
                [this, view] { RunGuarded([this, view] { ChooseView(view); }); });
        top += 345;
    }

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Current Staff", 2040, 120, 3735, 3855);
    ListFlags = new QListWidget(Frame1);
    ListFlags->setObjectName("ListFlags");
    ListFlags->setFont(FormFont("Courier", 9.75));
    PlaceTwips(ListFlags, 120, 270, 3495, 3465);

    cmdView = MakeButton(this, "cmdView", "View Group");
    PlaceTwips(cmdView, 2040, 4080, 1215, 375);
    cmdAddFlag = MakeButton(this, "cmdAddFlag", "Add Staff");
    PlaceTwips(cmdAddFlag, 3300, 4080, 1215, 375);
    cmdRemove = MakeButton(this, "cmdRemove", "Remove Flag");
    PlaceTwips(cmdRemove, 4560, 4080, 1215, 375);
    cmdConsolodate = MakeButton(this, "cmdConsolodate", "Consolodate Ethnic Codes");
    PlaceTwips(cmdConsolodate, 2040, 4560, 2475, 375);
    Command1 = MakeButton(this, "Command1", "Close");
    PlaceTwips(Command1, 4560, 4560, 1215, 375);
    chkHelp = MakePlaced<QCheckBox>(this, "chkHelp", "Help", 120, 4140, 735, 255);
    // The label reaches from 5040 down to 7995, so it fits only in the taller form of 8160 that
    // the Help box switches to; at the normal 5535 most of it is cut off.
    help = MakePlaced<QLabel>(this, "help", "", 120, 5040, 5655, 2955);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFrameShape(QFrame::Box);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    // Has to come after the buttons, chkHelp and help have been made, since it registers those
    // very pointers.
    BuildHelp();
    connect(chkHelp, &QCheckBox::toggled, this, [this](bool on) {
        SetFormSizeTwips(this, kFlagsFormWidth, on ? kFormHeightWithHelp : kFlagsFormHeight);
    });

    connect(ListFlags, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { ListFlagsClick(); }); });
    connect(ListFlags, &QListWidget::itemDoubleClicked, this,
            [this] { RunGuarded([this] { ListFlagsDblClick(); }); });
    connect(cmdView, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdViewClick(); }); });
    connect(cmdAddFlag, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdAddFlagClick(); }); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdRemoveClick(); }); });
    connect(cmdConsolodate, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdConsolodateClick(); }); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);

    // With a parent, the window opens 250 twips to the right of the parent window's corner and 600
    // twips above it; without one the placing is left to Qt.
    if (parentWidget()) {
        const QPoint corner = parentWidget()->window()->geometry().topLeft();
        move(corner + QPoint(twips(250), -twips(600)));
    }
    // Kept in a member because ChooseView sets the Add button's visibility anew for nearly every
    // view; each of those places has to ask addHidden_, or the button would come back for a staff
    // profile.
    addHidden_ = IsStaffProfile(ws_);
    if (addHidden_)
        cmdAddFlag->hide();
    optRoll->setChecked(true);
    cmdConsolodate->hide();
    // Checking optRoll in code emits no clicked signal, so the first view has to be loaded by
    // hand.
    RunGuarded([this] { ChooseView(GroupsView::Roll); });
}

frmListMembers* frmFlags::MemberWindow() const {
    return members_;
}

// Puts the buttons and colours into the state for a list with nothing chosen. ChooseView calls it
// before its switch, so that the cases there can override it, for instance by enabling View Group
// for the whole-list views.
void frmFlags::grayButtons() {
    cmdRemove->hide();
    cmdView->setEnabled(false);
    cmdAddFlag->setEnabled(true);
    SetListColours(ListFlags, kFlagsListTextBgr, kWhiteBgr);
}

// Row n of the list shows items_[n].text, and the other methods rely on that when they use the
// current row as an index. Change both together; clearing the list also drops the current row.
void frmFlags::FillList(const std::vector<GroupItem>& items) {
    items_ = items;
    ListFlags->clear();
    for (const GroupItem& item : items_)
        ListFlags->addItem(ToQt(item.text));
}

std::vector<std::string> frmFlags::ItemTexts() const {
    std::vector<std::string> texts;
    for (const GroupItem& item : items_)
        texts.push_back(item.text);
    return texts;
}

// Switches the window to another view. The old rows are dropped before the new ones are read, so
// if reading fails the list is left empty rather than holding items of the former view under the
// new view_.
void frmFlags::ChooseView(GroupsView view) {
    view_ = view;
    ListFlags->clear();
    items_.clear();
    grayButtons();
    cmdConsolodate->hide();
    GroupsViewList list;
    if (view == GroupsView::Ethnic) {
        list.frameCaption = "Current Ethnic Codes";
        // The guard lasts only for the reading in its own branch, so it is already released when a
        // problem is reported at the end.
        TimerGuard timers(ws_.Timers());
        for (std::string& code : EthnicCodeItems(ws_).codes)
            list.items.push_back({std::move(code), 0});
    } else {
        TimerGuard timers(ws_.Timers());
        list = GroupsViewItems(ws_, view);
    }
    Frame1->setTitle(ToQt(list.frameCaption));
    FillList(list.items);
    switch (view) {
        case GroupsView::Roll:
        case GroupsView::Advisor:
            cmdAddFlag->setText("Add Staff");
            cmdAddFlag->setVisible(!addHidden_);
            break;
        // These two views can be opened as a whole, without a chosen row, so View Group is enabled
        // at once; white on teal sets them apart from the lists where a line must be picked first.
        case GroupsView::AllRolls:
        case GroupsView::AllAdvisors:
            cmdAddFlag->hide();
            cmdView->setEnabled(true);
            SetListColours(ListFlags, kWhiteBgr, kTealBgr);
            break;
        case GroupsView::Grade:
            cmdAddFlag->setText("Add");
            cmdAddFlag->setEnabled(false);
            cmdAddFlag->setVisible(!addHidden_);
            break;
        case GroupsView::Flags:
            cmdAddFlag->setText("Add Flag");
            cmdAddFlag->setVisible(!addHidden_);
            break;
        case GroupsView::Ethnic:
            cmdAddFlag->setText("Add Code");
            cmdAddFlag->setVisible(!addHidden_);
            break;
        case GroupsView::Status:
        case GroupsView::Assigned:
        case GroupsView::Varsen:
            cmdAddFlag->setEnabled(false);
            cmdAddFlag->setVisible(!addHidden_);
            break;
    }
    // Told last, when the list and buttons already stand in their final state behind the message.
    if (!list.problem.empty())
        Tell(ws_.platform, list.problem, "VRS", MsgIcon::Exclamation);
}

void frmFlags::ListFlagsClick() {
    const int row = ListFlags->currentRow();
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    const std::string text = items_[static_cast<std::size_t>(row)].text;
    if (view_ == GroupsView::Ethnic)
        cmdConsolodate->show();
    cmdView->setEnabled(true);
    if (view_ == GroupsView::Flags && !text.starts_with('!') && !text.starts_with('?'))
        cmdRemove->show();
    // A click here also flips the stage mark of the line. The new text must go into items_ as well
    // as the list, because requests are built from items_. The focus can move to View Group only
    // because it was enabled above.
    if (view_ == GroupsView::Assigned) {
        GroupItem& item = items_[static_cast<std::size_t>(row)];
        item.text = ToggleStageMark(item.text);
        ListFlags->item(row)->setText(ToQt(item.text));
        cmdView->setFocus();
    }
}

void frmFlags::ListFlagsDblClick() {
    // A double-click builds the list anew for the item, whatever the role.
    if (members_) {
        // The member window has WA_DeleteOnClose, so close() merely queues its deletion; the
        // delete removes it at once, before OpenMembers builds the next one.
        members_->close();
        delete members_;
    }
    OpenMembers();
}

// Unlike a double-click, the button does not replace a member window: while members_ is set it
// does nothing.
void frmFlags::cmdViewClick() {
    if (IsStaffProfile(ws_) || members_)
        return;
    OpenMembers();
}

// Builds the request from the view and row as they stand at the moment of the call. Without a
// valid row the result is empty, except in All Rolls and All Advisors, where an empty item is
// passed together with the full items_.
std::optional<MemberListRequest> frmFlags::SelectedRequest() const {
    const bool whole = view_ == GroupsView::AllRolls || view_ == GroupsView::AllAdvisors;
    const int row = ListFlags->currentRow();
    if (row < 0 || row >= static_cast<int>(items_.size())) {
        if (!whole)
            return std::nullopt;
        return RequestForView(view_, GroupItem{}, items_, false);
    }
    return RequestForView(view_, items_[static_cast<std::size_t>(row)], items_, false);
}

void frmFlags::OpenMembers() {
    // Tested before anything is created, so no member window is built when there is nothing to
    // show.
    if (!SelectedRequest())
        return;
    // The window is given a function instead of a finished request, so each time it asks it gets
    // the selection of that moment, and nothing once this window is no longer visible.
    auto* window = new frmListMembers(
        ws_,
        [this]() -> std::optional<MemberListRequest> {
            if (!isVisible())
                return std::nullopt;
            return SelectedRequest();
        },
        this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    members_ = window;
}

void frmFlags::SelectRow(int row) {
    // Selecting a line does what clicking it does.
    ListFlags->setCurrentRow(row);
    // setCurrentRow emits no itemClicked, so the click handler must be called to enable the
    // buttons. In the Assigned view this would flip the stage mark too.
    ListFlagsClick();
}

// Selects the first line that matches exactly; when none does, the selection stays as it is.
void frmFlags::SelectText(const std::string& text) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].text == text) {
            SelectRow(static_cast<int>(i));
            return;
        }
    }
}

// Adds a flag or a staff member, depending on the view. The role is tested here as well, apart
// from the hiding of the button. When the user's edit changed nothing, the list and its selection
// are left untouched.
void frmFlags::cmdAddFlagClick() {
    if (IsStaffProfile(ws_))
        return;
    TimerGuard timers(ws_.Timers());
    if (view_ == GroupsView::Flags) {
        const GroupEditResult result = AddGroupFlag(ws_, ItemTexts());
        if (!result.changed)
            return;
        std::vector<GroupItem> items;
        for (const std::string& line : result.groups)
            items.push_back({line, 0});
        // The list must be filled first, because SelectText searches items_ for the new line.
        FillList(items);
        SelectText(result.selected);
    } else if (view_ == GroupsView::Roll || view_ == GroupsView::Advisor) {
        const NewStaffResult result = NewStaffMember(ws_, ItemTexts());
        if (!result.added)
            return;
        std::vector<GroupItem> items;
        // The staff codes are read again and sorted instead of adding the new one to the old list,
        // so its row is known only after the search below.
        for (std::string& code : StaffCodeItems(ws_))
            items.push_back({std::move(code), 0});
        SortItems(items);
        FillList(items);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // Only the list text is trimmed for the comparison: a line "AB " matches the code
            // "AB".
            if (TrimBlanks(items_[i].text) == result.code) {
                SelectRow(static_cast<int>(i));
                break;
            }
        }
    }
}

void frmFlags::cmdRemoveClick() {
    const int row = ListFlags->currentRow();
    if (view_ != GroupsView::Flags || row < 0 || row >= static_cast<int>(items_.size()))
        return;
    TimerGuard timers(ws_.Timers());
    // The function receives the whole list and the chosen line, and on a change gives back the
    // complete new list, which replaces the old one.
    const GroupEditResult result =
        RemoveGroupFlag(ws_, ItemTexts(), items_[static_cast<std::size_t>(row)].text);
    if (!result.changed)
        return;
    std::vector<GroupItem> items;
    for (const std::string& line : result.groups)
        items.push_back({line, 0});
    FillList(items);
    // The refilled list has lost its selection, so Remove Flag is hidden and View Group disabled
    // until a line is clicked again.
    grayButtons();
}

void frmFlags::cmdConsolodateClick() {
    const int row = ListFlags->currentRow();
    if (view_ != GroupsView::Ethnic || row < 0 || row >= static_cast<int>(items_.size()))
        return;
    const std::string target = items_[static_cast<std::size_t>(row)].text;
    TimerGuard timers(ws_.Timers());
    // The selected code is handed over as the target of the merge. An empty result leaves the list
    // and buttons as they were.
    const EthnicCodesResult merged = MergeEthnicCodes(ws_, target);
    if (merged.codes.empty())
        return;
    grayButtons();
    std::vector<GroupItem> items;
    for (const std::string& code : merged.codes)
        items.push_back({code, 0});
    FillList(items);
}

// Every way of closing the dialog comes through here. closed_ makes the networking start at most
// once, even if done() runs again for the same window.
void frmFlags::done(int result) {
    if (!closed_) {
        closed_ = true;
        if (ws_.DataChanged)
            RunGuarded([this] { ws_.Timers().StartNetworking(); });
    }
    QDialog::done(result);
    // deleteLater waits for the event loop, so the handler that led here can still finish with a
    // living object; repeated calls delete it only once.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

void frmFlags::BuildHelp() {
    helpTexts_ = new HelpTexts(chkHelp, help);
    helpTexts_->Register(cmdAddFlag, QStringLiteral("Click this button to add a new group flag."));
    // Gives the text of the current line, or an empty string without one. The help functions below
    // capture a copy of it, so they name the line chosen when the help is asked for, not the one
    // at building time.
    auto selected = [this] {
        const int row = ListFlags->currentRow();
        return row >= 0 && row < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(row)].text
                                                                 : std::string();
    };
    helpTexts_->Register(cmdView, [selected] {
        return ToQt(
            "Click here to view the group: \"" + selected() +
            "\" or double click the item in the list. You must view the group in order to print lists and "
            "reports and add or remove members.");
    });
    // The first character decides, and case counts: "W" brings the withdrawn warning, while "w"
    // falls through to the general text, as does an empty selection.
    helpTexts_->Register(cmdRemove, [selected] {
        const std::string item = selected();
        if (item.starts_with('?'))
            return QStringLiteral(
                "Attempting to remove all students with the \"?\" flag will not work. Try End "
                "of Semester Utilities.");
        if (item.starts_with('W'))
            return QStringLiteral(
                "The \"W\" is used to flag withdrawn students and probably should not be deleted.");
        if (item.starts_with('!'))
            return QStringLiteral(
                "The \"!\" is used to flag withdrawn students or short rollover windows and "
                "probably should not be deleted.");
        return ToQt("Click here to remove names from group: \"" + item + "\" and delete this flag.");
    });
    helpTexts_->Register(
        ListFlags,
        QStringLiteral(
            "These flags are currently registered by VRS.  Even though a flag may be listed here, the "
            "group might be empty and have no members. It is also possible, however not very useful, to "
            "have flags in student records that are not registered here.\r\rClick on any item in this "
            "lists remove the flag.\r\rDouble Click an item to view the members of the group and add or "
            "remove members."));
    // Shared ending for the roll and advisor texts, since both views list staff codes.
    const QString staffList = QStringLiteral(
        " You will see a list of all staff members currently active in VRS.  Double click the staff "
        "code to view the students in that roll.  Some staff members will not have any students.");
    helpTexts_->Register(optRoll, QStringLiteral("Click here to access roll room lists.") + staffList);
    helpTexts_->Register(optAdv, QStringLiteral("Click here to access advisor lists.") + staffList);
    helpTexts_->Register(
        optFlags,
        QStringLiteral(
            "Flags allow you to identify groups of students. You can print lists and reports quickly for all "
            "members of a group. A flag is a single character that will be placed in the flag register of "
            "each "
            "member of the group. The number of different flags is limited only by the number of characters "
            "your "
            "computer will allow you to type (upper and lower case versions of the same letter may represent "
            "different groups).  Any student may be a member of up to six different groups.  Gender flags: F "
            "and "
            "M may already be set. Do not use the capital W, the ? or the ! for your own flags. The W flag "
            "is "
            "reserved for Withdrawn students. The O flag is reserved for students who are currently off "
            "track. An "
            "empty flag register contains a ?.  You can use the ? flag whenever you want to print lists or "
            "reports on all students. The ! is a special flag that identifies students who are on short 7 "
            "day "
            "windows.  These are usually special ed or 504 students."));
}

}  // namespace varsen
