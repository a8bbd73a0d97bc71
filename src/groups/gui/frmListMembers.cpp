/*
 * Shows the members of one student group in a grid and runs the actions on them: adding, removing,
 * opening a record and a hidden deletion. SetGrid asks the request source which group is wanted,
 * RebuildShown repeats the request kept in shown_, and both end in BuildGrid, which sets up the
 * controls for that kind of list, scans for the members and fills the cells. Grid row 0 is the
 * header, and member row r belongs to recordNumbers_[r - 1]. A click leaves its row and name in
 * selectedRow_ and nameWork_, from which Remove works.
 */
#include "groups/gui/frmListMembers.h"

#include <QEvent>
#include <chrono>

#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "base/SharingStartUp.h"
#include "base/Text.h"
#include "groups/GroupEditing.h"
#include "groups/MemberChanges.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

constexpr int kDesignRows = 18;
// Left to right, one width per grid column. The check boxes above the grid are placed to match:
// the third column starts at 240 + 450 + 1850 = 2540 twips and its box Check1 stands at 2560. A
// changed width means moving the boxes to its right as well.
constexpr std::array<int, kMemberColumns> kColumnWidths{450, 1850, 1150, 950, 520, 590,
                                                        590, 500,  1010, 590, 2420};
constexpr std::uint32_t kHintYellowBgr = 0xC0FFFF;  // RGB FFFFC0

// The time of day in seconds by the workstation's clock, from which the
// wait window's delay is counted.
long SecondsOfDay(const Workspace& ws) {
    // Without a clock the time stands at 0, no time seems to pass, and the wait window in
    // BuildGrid stays away.
    return ws.platform.clock ? static_cast<long>(ws.platform.clock->Now().time.to_duration().count()) : 0;
}

// The group letter of a flag list; none for the other lists.
char FlagLetterOf(const std::optional<MemberListRequest>& request) {
    return request && request->kind == ListKind::Flag && !request->item.empty() ? request->item[0] : '\0';
}

}  // namespace

frmListMembers::frmListMembers(Workspace& ws, RequestSource source, QWidget* parent)
    : QDialog(parent), ws_(ws), source_(std::move(source)) {
    setObjectName("frmListMembers");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 11025, 7260);

    gridMembers = new GridAdapter(this, "gridMembers");
    PlaceTwips(gridMembers->Table(), 240, 255, 10575, 5040);
    gridMembers->SetCols(kMemberColumns);
    gridMembers->SetRows(kDesignRows);
    gridMembers->SetFixedRows(1);
    gridMembers->SetSelectionByRow(true);
    for (int col = 0; col < kMemberColumns; ++col) {
        gridMembers->SetColWidth(col, kColumnWidths[static_cast<std::size_t>(col)]);
        gridMembers->SetTextMatrix(0, col, QString());
    }

    Label5 = MakePlaced<QLabel>(this, "Label5", "Check here to include any fields:", 120, 0, 2430, 255);
    // Each column chooser stands over its column and reaches to the next one.
    struct Chooser {
        QCheckBox** box;
        const char* name;
        const char* caption;
        int left;
        int width;
    };
    for (const Chooser& c :
         {Chooser{&Check1, "Check1", "Phone", 2560, 1150}, Chooser{&Check8, "Check8", "StuNum", 3720, 950},
          Chooser{&Check2, "Check2", "VR", 4680, 540}, Chooser{&Check3, "Check3", "Roll", 5220, 600},
          Chooser{&Check4, "Check4", "Adv", 5830, 580}, Chooser{&Check5, "Check5", "Gr", 6420, 500},
          Chooser{&Check6, "Check6", "DayBk", 6930, 1010}, Chooser{&Check10, "Check10", "T-dm", 7950, 780},
          Chooser{&Check7, "Check7", "Status", 8740, 2000}})
        *c.box = MakePlaced<QCheckBox>(this, c.name, c.caption, c.left, 0, c.width, 255);

    Frame4 = MakePlaced<QGroupBox>(this, "Frame4", "Statistics:", 240, 5400, 1935, 1095);
    Label2 = MakePlaced<QLabel>(Frame4, "Label2", "Group total:", 120, 270, 975, 255);
    Label1 = MakePlaced<QLabel>(Frame4, "Label1", "0", 1140, 270, 675, 255);
    Label4 = MakePlaced<QLabel>(Frame4, "Label4", "", 120, 630, 1695, 255);

    Frame3 = MakePlaced<QGroupBox>(this, "Frame3", "Enroll:", 2280, 5400, 1935, 735);
    Command1 = MakePlacedButton(Frame3, "Command1", "Add Members", 120, 240, 1695);

    Frame2 = MakePlaced<QGroupBox>(this, "Frame2", "Remove Member:", 4320, 5400, 2175, 735);
    cmdRemove = MakePlacedButton(Frame2, "cmdRemove", "Remove", 120, 240, 1215);
    cmdRemoveAll = MakePlacedButton(Frame2, "cmdRemoveAll", "All", 1440, 240, 615);
    AutoFlag = MakePlaced<QGroupBox>(this, "AutoFlag", "Group Flags", 4320, 5400, 2175, 735);
    cmdAutoFlag = MakePlacedButton(AutoFlag, "cmdAutoFlag", "Auto Flag this Group", 120, 240, 1935);

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Print:", 6600, 5400, 2655, 735);
    Command3 = MakePlacedButton(Frame1, "Command3", "List", 120, 240, 615);
    Command2 = MakePlacedButton(Frame1, "Command2", "Reports", 780, 240, 735);
    cmdSummeries = MakePlacedButton(Frame1, "cmdSummeries", "Summaries", 1560, 240, 975);

    Frame6 = MakePlaced<QGroupBox>(this, "Frame6", "Export to:", 9360, 5400, 1455, 1095);
    cmdExport = MakePlacedButton(Frame6, "cmdExport", "Slip Maker", 120, 240, 1215);
    cmdPhoneDialer = MakePlacedButton(Frame6, "cmdPhoneDialer", "Phone Dialer", 120, 630, 1215);

    Frame5 = MakePlaced<QGroupBox>(this, "Frame5", "Photos", 2280, 6240, 1935, 735);
    cmdPhotos = MakePlacedButton(Frame5, "cmdPhotos", "View", 120, 240, 1695);

    chkWithdrawn =
        MakePlaced<QCheckBox>(this, "chkWithdrawn", "Include Withdrawn Students", 4320, 6240, 2475, 255);
    Shape1 = MakePlaced<QLabel>(this, "Shape1", "", 6840, 6240, 2415, 915);
    SetBackColor(Shape1, ColorFromBgr(kHintYellowBgr));
    chkAll = MakePlaced<QCheckBox>(this, "chkAll", "Separate Lists for Each Advisor", 4320, 6600, 2475, 255);
    Label6 = MakePlaced<QLabel>(this, "Label6", "Click a name to remove any or all from this list.", 6900,
                                6270, 2295, 405);
    Label3 = MakePlaced<QLabel>(this, "Label3", "Hold Shft+ Alt and click \"List\" for more options.", 6900,
                                6690, 2295, 405);
    for (QLabel* hint : {Label6, Label3}) {
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetBackColor(hint, ColorFromBgr(kHintYellowBgr));
    }
    chkAll->hide();

    Command4 = MakePlacedButton(this, "Command4", "Close", 9360, 6600, 1455);
    chkHelp = MakePlaced<QCheckBox>(this, "chkHelp", "Help", 240, 6600, 735, 255);
    help =
        MakePlaced<QLabel>(this, "help", "Move pointer over any object to view help.", 240, 4260, 10575, 975);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setFrameShape(QFrame::Box);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    helpTexts_ = new HelpTexts(chkHelp, help);

    // The group flags frame lies over the remove frame until a member is
    // clicked, and hides it while it does.
    AutoFlag->setAutoFillBackground(true);
    ConnectSideActions();

    // List prints the members; held with Shift or Alt it exports them.
    ConnectReleaseActions(
        Command3, [this] { ListRelease(false); }, [this] { ListRelease(true); });

    connect(gridMembers, &GridAdapter::Click, this, [this] { RunGuarded([this] { GridClick(); }); });
    connect(gridMembers, &GridAdapter::DblClick, this, [this] { RunGuarded([this] { GridDblClick(); }); });
    // Without tracking, mouse moves arrive just while a button is held, and eventFilter would miss
    // a user who merely moves over the names.
    gridMembers->Table()->viewport()->setMouseTracking(true);
    gridMembers->Table()->viewport()->installEventFilter(this);
    connect(chkWithdrawn, &QCheckBox::clicked, this, [this] { RunGuarded([this] { ChkWithdrawnClick(); }); });
    // Adding and removing members; the staff profile only looks. Add Members
    // and Close act on release, with a hidden action under Shift or Alt.
    for (QPushButton* change : {Command1, cmdRemove, cmdRemoveAll})
        change->setEnabled(MayChange());
    ConnectReleaseActions(
        Command1, [this] { Command1Release(false); }, [this] { Command1Release(true); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdRemoveClick(); }); });
    connect(cmdRemoveAll, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdRemoveAllClick(); }); });
    ConnectReleaseActions(
        Command4, [this] { close(); }, [this] { Command4HiddenRelease(); });

    CentreOnScreen(this);
    // The source is called here as a test and a second time by SetGrid, so it must bear being
    // called again. Without a request the constructor leaves the grid empty and the window not
    // shown, since show() is called in BuildGrid.
    if (source_ && source_())
        SetGrid();
}

// The one test for the right to change members. It sets the state of the buttons, and the actions
// ask it again, because Close stays enabled for the staff profile and its hidden action must still
// refuse to delete.
bool frmListMembers::MayChange() const {
    return !IsStaffProfile(ws_);
}

// Row 1 is the first member, since row 0 is the header. With three members, row 3 gives
// recordNumbers_[2], while row 0 and the blank row 4 give 0, which stands for no record.
long frmListMembers::RecordNumberOfRow(int row) const {
    return row >= 1 && row <= static_cast<int>(recordNumbers_.size())
               ? recordNumbers_[static_cast<std::size_t>(row - 1)]
               : 0;
}

std::vector<PhotoRow> frmListMembers::PhotoRows() const {
    std::vector<PhotoRow> rows;
    for (long n : recordNumbers_) {
        const StudentRecord student(ws_.store.students.Read(n));
        rows.push_back({n, student.StudentName(), student.StudentNumber()});
    }
    return rows;
}

// Takes away what does not suit the kind of list. BuildGrid has shown AutoFlag and Label6 and
// enabled chkWithdrawn just before, so these three are settled anew by each build.
void frmListMembers::HideForKind(ListKind kind, char letter) {
    switch (kind) {
        case ListKind::Export:
            for (QWidget* w : std::initializer_list<QWidget*>{Frame3, Frame2, Label6})
                w->hide();
            break;
        case ListKind::Flag:
            if (letter == '?') {
                Frame3->hide();
                Frame2->hide();
            }
            if (letter == 'W')
                chkWithdrawn->setEnabled(false);
            break;
        case ListKind::Roll:
        case ListKind::Advisor:
        case ListKind::Ethnic:
            Frame2->hide();
            Label6->hide();
            break;
        case ListKind::AllRolls:
        case ListKind::AllAdvisors:
            Label3->hide();
            AutoFlag->hide();
            chkAll->show();
            chkAll->setChecked(true);
            chkAll->setText(kind == ListKind::AllRolls ? "Separate lists for each roll."
                                                       : "Separate lists for each advisor.");
            [[fallthrough]];
        case ListKind::Grade:
        case ListKind::Status:
        case ListKind::Varsen:
        case ListKind::Assigned:
            Frame3->hide();
            Frame2->hide();
            Label6->hide();
            break;
    }
}

bool frmListMembers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && watched == gridMembers->Table()->viewport())
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

// Asks the source again, so the list follows whatever it names now. With no source or no answer
// BuildGrid returns early and the grid keeps its contents, unless an export list was requested.
void frmListMembers::SetGrid() {
    BuildGrid(source_ ? source_() : std::nullopt);
}

// Repeats the last request, so a change to the members is seen in the same list even if the source
// would name another group by now.
void frmListMembers::RebuildShown() {
    BuildGrid(shown_);
}

void frmListMembers::BuildGrid(std::optional<MemberListRequest> request) {
    // A one-time request: the flag is cleared at once, so the build after this one is an ordinary
    // one again. It replaces the source's answer, even an empty one.
    if (exportListRequested_) {
        exportListRequested_ = false;
        request = MemberListRequest{};
        request->kind = ListKind::Export;
    }
    if (!request)
        return;
    // shown_ is kept apart from the copy below, which takes the withdrawn tick, so a rebuild uses
    // the box as it stands then.
    shown_ = request;
    AutoFlag->show();
    Label6->show();
    chkWithdrawn->setEnabled(true);
    MemberListRequest asked = *request;
    asked.includeWithdrawn = chkWithdrawn->isChecked();
    // The grid is not shortened here, so a list of 5 after one of 30 would leave 25 old rows
    // standing if they were not blanked first.
    for (int row = 1; row < gridMembers->Rows(); ++row) {
        for (int col = 0; col < kMemberColumns; ++col)
            gridMembers->SetTextMatrix(row, col, QString());
    }
    Label1->setText("0");
    const char letter = asked.kind == ListKind::Flag && !asked.item.empty() ? asked.item[0] : '\0';
    HideForKind(asked.kind, letter);

    // The wait window comes up only for a scan that runs longer than a
    // second; an all-groups list names in it the group whose pass runs.
    constexpr long kSecondsPerDay = 24 * 60 * 60;
    const long start = SecondsOfDay(ws_);
    bool waitShown = false;
    std::string groupLine;
    Progress* progress = ws_.platform.progress;
    const int bar = static_cast<int>(ws_.store.RecordCount);
    // Called on the spot, so that the timer guard ends with the scan and is not held while the
    // grid is filled or a message waits for an answer.
    const MemberList list = [&] {
        TimerGuard timers(ws_.Timers());
        return BuildMemberList(
            ws_, asked,
            [&](long n) {
                if (!progress)
                    return;
                // Adding a day before the remainder carries the count over midnight: from 86399 to
                // 1 is (1 - 86399 + 86400) % 86400 = 2, which opens the window. A difference of 1
                // does not.
                if (!waitShown && (SecondsOfDay(ws_) - start + kSecondsPerDay) % kSecondsPerDay > 1) {
                    waitShown = true;
                    progress->Show(groupLine.empty() ? std::string("Building List") : groupLine, bar);
                    if (!groupLine.empty())
                        progress->PrintLine("Building List");
                }
                if (waitShown)
                    progress->SetValue(static_cast<int>(n));
            },
            [&](const std::string& code) {
                groupLine = SearchingGroupLine(code);
                if (progress && waitShown)
                    progress->Show(groupLine, bar);
            });
    }();
    if (waitShown)
        progress->Hide();

    setWindowTitle(ToQt(list.caption));
    const int n = static_cast<int>(list.rows.size());
    // Header, members and at least one blank row: 30 members need 32 rows. A grid that is longer
    // already is left alone.
    if (gridMembers->Rows() < n + 2)
        gridMembers->SetRows(n + 2);
    recordNumbers_.clear();
    for (int i = 0; i < n; ++i) {
        const MemberRow& row = list.rows[static_cast<std::size_t>(i)];
        recordNumbers_.push_back(row.recordNumber);
        for (int col = 0; col < kMemberColumns; ++col)
            gridMembers->SetTextMatrix(i + 1, col, ToQt(row.cells[static_cast<std::size_t>(col)]));
    }
    // The total comes from the first cell of the last row, not from n. The test also keeps back()
    // away from an empty list.
    Label1->setText(ToQt(n > 0 ? list.rows.back().cells[0] : std::string("0")));
    Label4->setText(ToQt(list.rating));

    const std::string first = FromQt(gridMembers->TextMatrix(1, 1));
    ShowRemoveName(first, false);
    selectedRow_ = 1;
    gridMembers->SetRow(1);
    gridMembers->SetCol(0);
    gridMembers->SetRowSel(1);
    gridMembers->SetColSel(kMemberColumns - 1);
    nameWork_ = first;
    show();
    if (!list.problem.empty())
        Tell(ws_.platform, list.problem, "VRS", MsgIcon::Exclamation);
}

void frmListMembers::GridClick() {
    const int row = gridMembers->MouseRow();
    if (row < 0)
        return;
    workText_ = FromQt(gridMembers->TextMatrix(row, 3));
    AutoFlag->hide();
    nameWork_ = FromQt(gridMembers->TextMatrix(row, 1));
    selectedRow_ = row;
    ShowRemoveName(nameWork_, true);
    if (row == 0)
        return;
    gridMembers->SetRow(row);
    gridMembers->SetCol(0);
    gridMembers->SetRowSel(row);
    gridMembers->SetColSel(kMemberColumns - 1);
}

void frmListMembers::GridDblClick() {
    const int row = gridMembers->MouseRow() >= 0 ? gridMembers->MouseRow() : gridMembers->Row();
    const long n = RecordNumberOfRow(row);
    if (n <= 0 || n > ws_.store.RecordCount)
        return;
    TimerGuard timers(ws_.Timers());
    const StudentRecord student(ws_.store.students.Read(n));
    // A list older than a change to the student file names another student
    // at that number now: build it again rather than open the wrong record.
    if (NameToLastCommaFirst(student.StudentName()) != FromQt(gridMembers->TextMatrix(row, 1))) {
        SetGrid();
        return;
    }
    ShowRecordAt(ws_, n, timers);
}

void frmListMembers::ChkWithdrawnClick() {
    // BuildGrid only adds rows, so a longer list would leave its length behind. Cutting down and
    // going to 20 gives the next list a set size to start from; 20 rows hold up to 18 members
    // before BuildGrid adds more.
    gridMembers->SetRows(2);
    gridMembers->SetRows(20);
    SetGrid();
}

// Puts the part after the first comma on the Remove button: "Last, First" gives "First". A text
// without a comma, such as that of a blank row, disables the button and leaves its caption. With
// enable false, a name with a comma leaves the button's state as it was.
void frmListMembers::ShowRemoveName(const std::string& displayName, bool enable) {
    const auto comma = displayName.find(',');
    if (comma == std::string::npos) {
        cmdRemove->setEnabled(false);
        return;
    }
    cmdRemove->setText(ToQt(TrimBlanks(displayName.substr(comma + 1))));
    if (enable)
        cmdRemove->setEnabled(MayChange());
}

void frmListMembers::Command1Release(bool hidden) {
    const std::optional<MemberListRequest> request = shown_;
    if (!request || !TakesNewMembers(request->kind) || !MayChange())
        return;
    TimerGuard timers(ws_.Timers());
    const QString autoFill = ToQt(std::string(kAutoFillCaption));
    // The caption doubles as memory: once the hidden action has set it, a plain click auto-fills
    // too. When one of the conditions fails, the ordinary adding below runs instead.
    if ((hidden || Command1->text() == autoFill) && request->kind == ListKind::Advisor &&
        ChangesWholeFile(ws_)) {
        Command1->setText(autoFill);
        if (AutoFillAdvisorGroup(ws_, request->item).ran)
            RebuildShown();
        return;
    }
    Command1->setEnabled(false);
    AddMembers(ws_, {request->kind, request->item, FromQt(windowTitle())}, [this](const AddedMember& added) {
        // Rebuilt first: the new member has no row to select before that.
        RebuildShown();
        SelectAddedMember(added.displayName, added.keptWithdrawn);
    });
    Command1->setEnabled(true);
}

void frmListMembers::SelectAddedMember(const std::string& displayName, bool keptWithdrawn) {
    int row = 1;
    // A member kept withdrawn is not looked for, and row 1 is selected. Otherwise the first row
    // with exactly this name wins; if there is none, the selection made by the rebuild stays.
    if (!keptWithdrawn) {
        const QString name = ToQt(displayName);
        while (row < gridMembers->Rows() && gridMembers->TextMatrix(row, 1) != name)
            ++row;
        if (row >= gridMembers->Rows())
            return;
    }
    gridMembers->SetRow(row);
    gridMembers->SetCol(0);
    gridMembers->SetRowSel(row);
    gridMembers->SetColSel(8);
    selectedRow_ = row;
    nameWork_ = FromQt(gridMembers->TextMatrix(row, 1));
    ShowRemoveName(nameWork_, true);
}

void frmListMembers::cmdRemoveClick() {
    if (!shown_ || !MayChange())
        return;
    TimerGuard timers(ws_.Timers());
    if (const char letter = FlagLetterOf(shown_); letter != '\0')
        RemoveMember(ws_, RecordNumberOfRow(selectedRow_), nameWork_, letter);
    RebuildShown();
}

void frmListMembers::cmdRemoveAllClick() {
    const char letter = FlagLetterOf(shown_);
    if (letter == '\0' || !MayChange())
        return;
    // The count shown in Label1 goes along as a number. A negative result leaves the list as it
    // is; 0 or more builds it again.
    if (RemoveAllMembers(ws_, letter, FromQt(windowTitle()), LeadingNumber(FromQt(Label1->text()))) >= 0)
        RebuildShown();
}

// Hidden action of Close: deletes the listed students. Without the right to change members it
// closes like the plain one; with it the window closes if the deletion ran and stays open
// otherwise.
void frmListMembers::Command4HiddenRelease() {
    if (!MayChange()) {
        close();
        return;
    }
    TimerGuard timers(ws_.Timers());
    std::vector<ListedStudent> listed;
    for (const MemberRow& row : ListedRows())
        listed.push_back({row.recordNumber, row.cells[1]});
    if (DeleteListedStudents(ws_, listed, FromQt(windowTitle())).ran)
        close();
}

void frmListMembers::done(int result) {
    // Set before the work, so a second call on the way out does not check for requests and start
    // networking again.
    if (!closed_) {
        closed_ = true;
        RunGuarded([this] {
            ws_.Sharing().CheckForRequests(ws_);
            ws_.Timers().StartNetworking();
        });
    }
    QDialog::done(result);
    // Escape and close() both come through here. deleteLater waits for the event loop, as the
    // window may still be inside one of its own handlers.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}

}  // namespace varsen
