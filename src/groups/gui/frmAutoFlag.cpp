/*
 * Puts a chosen flag on the members of a group, either straight through or with questions on the
 * way. The window moves through three shapes: choosing the flag, choosing the way, and the run
 * itself, whose state is held in run_. StartRun creates the run and KeepRolling drives it until it
 * needs an answer or ends; Answer takes the reply and calls KeepRolling again, so between
 * questions control goes back to the event loop. Buttons and labels are shown or hidden to match
 * that state. ShowAutoFlag opens the window, or raises the one already open.
 */
#include "groups/gui/frmAutoFlag.h"

#include <QFontMetrics>

#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "groups/GroupsWindowModel.h"
#include "groups/gui/frmListMembers.h"
#include "platform/Platform.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kAutoFlagFormWidth = 5415;
// The choosing height also serves the run, since PromptFrame takes the place of Frame1; only the
// ready height has room for Frame2, which ends at 7560.
constexpr int kChoosingHeight = 5160;
constexpr int kReadyHeight = 8715;
// The height the window is centred for, beside the member list.
constexpr int kFullHeight = 8205;
constexpr int kInnerWidth = 5175;
constexpr std::uint32_t kAutoFlagGreyBgr = 0xC0C0C0;
constexpr std::uint32_t kAutoFlagListTextBgr = 0x400040;

// The sentence of the smart rule, in two lines, with a gap for the rule word
// and one for the number of days.
constexpr const char* kRuleLine1 = "Flags will            be added to records with";
constexpr const char* kRuleLine2 = "entries made in the last            days.";
// The same twelve blanks stand in both lines above; the constructor measures them to lay Label4
// and SmartyPants over the gaps, so the three strings must change together.
constexpr const char* kRuleGap = "            ";

QGroupBox* GreyFrame(QWidget* parent, const char* name, const char* caption, int top, int height) {
    auto* frame = MakePlaced<QGroupBox>(parent, name, caption, 120, top, kInnerWidth, height);
    SetBackColor(frame, ColorFromBgr(kAutoFlagGreyBgr));
    frame->setStyleSheet(QStringLiteral("QGroupBox::title { color: #FFFFFF; }"));
    return frame;
}

QLabel* WrappedLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                     int height) {
    auto* label = MakePlaced<QLabel>(parent, name, QString::fromLatin1(text), left, top, width, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

frmAutoFlag::frmAutoFlag(Workspace& ws, frmListMembers& members, bool flagRegisterView, QWidget* parent)
    : QDialog(parent ? parent : &members), ws_(ws), members_(&members) {
    setObjectName("frmAutoFlag");
    setWindowTitle(QStringLiteral("Automatically Flag Group "));
    ApplyFormStyle(this, {.controlBox = true});
    SetBackColor(this, ColorFromBgr(kAutoFlagGreyBgr));

    // UnflagClick reads the group's title back from this label, so its text is data as well as
    // display.
    GroupTitle = MakePlaced<QLabel>(this, "GroupTitle", members.windowTitle(), 120, 120, kInnerWidth, 285);
    GroupTitle->setFont(FormFont("MS Sans Serif", 9.75, true));
    GroupTitle->setAlignment(Qt::AlignCenter);

    Frame1 = GreyFrame(this, "Frame1", "Select the Group Flag", 480, 3960);
    ListFlags = new QListWidget(Frame1);
    ListFlags->setObjectName("ListFlags");
    ListFlags->setFont(FormFont("Courier", 9.75));
    SetForeColor(ListFlags, ColorFromBgr(kAutoFlagListTextBgr));
    SetBackColor(ListFlags, ColorFromBgr(kWhiteBgr));
    PlaceTwips(ListFlags, 120, 300, 4935, 3540);

    Frame2 = GreyFrame(this, "Frame2", "Select the Way of Flagging", 4560, 3000);
    optNoPrompt = MakePlaced<QRadioButton>(Frame2, "optNoPrompt", "Add Flags with No Prompting ...", 120, 270,
                                           4935, 255);
    lblNoPrompt = WrappedLabel(Frame2, "lblNoPrompt",
                               "All members of the group will be flagged without your intervention", 360, 540,
                               4695, 435);
    optAllPrompts = MakePlaced<QRadioButton>(Frame2, "optAllPrompts", "Add Flags with Full Prompting ...",
                                             120, 1020, 4935, 255);
    lblAllPrompts =
        WrappedLabel(Frame2, "lblAllPrompts",
                     "You will be given the choice to add or not add the flag for each member of the group.",
                     360, 1290, 4695, 435);
    optSmartFlagging =
        MakePlaced<QRadioButton>(Frame2, "optSmartFlagging", "Smart Flagging ...", 120, 1800, 1935, 255);
    chkSmartPrompt = MakePlaced<QCheckBox>(Frame2, "chkSmartPrompt", "with prompting", 2100, 1800, 1575, 255);
    chkReverseRule = MakePlaced<QCheckBox>(Frame2, "chkReverseRule", "reverse rule", 3720, 1800, 1335, 255);
    Label3 = MakePlaced<QLabel>(Frame2, "Label3", QString::fromLatin1(kRuleLine1) + "\n" + kRuleLine2, 360,
                                2220, 3975, 555);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Created after Label3 under the same parent, so both labels stand above it in the stacking
    // order and their text shows over the sentence.
    Label4 = new QLabel(QStringLiteral("ONLY"), Frame2);
    Label4->setObjectName("Label4");
    SmartyPants = new QLabel(ToQt(NumberText(days_)), Frame2);
    SmartyPants->setObjectName("SmartyPants");
    SetForeColor(SmartyPants, ColorFromBgr(kBlueBgr));
    cmdAddDay = MakePlacedButton(Frame2, "cmdAddDay", "+", 4380, 2220, 315);
    cmdSubDay = MakePlacedButton(Frame2, "cmdSubDay", "-", 4740, 2220, 315);
    // The rule word and the number stand in the sentence's gaps of twelve
    // blanks each, after the words before them.
    const QFontMetrics metrics(Label3->font());
    const QPoint origin = Label3->geometry().topLeft();
    const int gap = metrics.horizontalAdvance(QString::fromLatin1(kRuleGap));
    // Centres a label on its gap. Its width is the gap's or, if larger, that of the widest text
    // plus 4 pixels, so the label need not move when its text changes. With a gap of 36 and a
    // width of 40 it starts 2 pixels before the gap.
    auto setInGap = [&](QLabel* label, const char* before, int line, const QString& widest) {
        label->setAlignment(Qt::AlignCenter);
        const int width = std::max(gap, metrics.horizontalAdvance(widest) + 4);
        const int left = metrics.horizontalAdvance(QString::fromLatin1(before)) + (gap - width) / 2;
        label->setGeometry(origin.x() + left, origin.y() + line * metrics.lineSpacing(), width,
                           metrics.height() + 2);
    };
    setInGap(Label4, "Flags will", 0, QStringLiteral("ONLY"));
    setInGap(SmartyPants, "entries made in the last", 1, QStringLiteral(" 9999"));

    PromptFrame = GreyFrame(this, "PromptFrame", "Flagging in Progress", 480, 3960);
    ProgressBar1 = new QProgressBar(PromptFrame);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    PlaceTwips(ProgressBar1, 120, 300, 4935, 255);
    Shape1 = new QFrame(PromptFrame);
    Shape1->setObjectName("Shape1");
    Shape1->setFrameShape(QFrame::Box);
    PlaceTwips(Shape1, 120, 720, 4935, 1695);
    Student = MakePlaced<QLabel>(PromptFrame, "Student", "Student Name", 240, 840, 4695, 315);
    Student->setFont(FormFont("MS Sans Serif", 9.75, true));
    ID = MakePlaced<QLabel>(PromptFrame, "ID", "Student ID", 240, 1260, 4695, 255);
    GradeLevel = MakePlaced<QLabel>(PromptFrame, "GradeLevel", "Grade", 240, 1620, 4695, 255);
    Roll = MakePlaced<QLabel>(PromptFrame, "Roll", "Roll/Advisor", 240, 1980, 4695, 255);
    cmdSkip = MakePlacedButton(PromptFrame, "cmdSkip", "Skip", 120, 2640, 1215);
    cmdAdd = MakePlacedButton(PromptFrame, "cmdAdd", "Add to Group", 1440, 2640, 1695);
    cmdView = MakePlacedButton(PromptFrame, "cmdView", "View Record", 3240, 2640, 1815);
    Label5 = MakePlaced<QLabel>(PromptFrame, "Label5", "Flagging has been successfully completed", 120, 3240,
                                4935, 315);
    Label5->setAlignment(Qt::AlignCenter);
    // The children are hidden one by one as well as through the frame: a child hidden by itself
    // stays hidden when PromptFrame is shown, until ShowQuestion or DoneWithThis shows it.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSkip, cmdAdd, cmdView, Label5, PromptFrame, Frame2})
        w->hide();

    // The zero tops do not last; SetHeight gives the buttons their row. Cancel and Stop Flagging
    // share one place, so only one of them may be visible.
    cmdFlags = MakePlacedButton(this, "cmdFlags", "Start Flagging Group", 120, 0, 2055);
    cmdUnFlag = MakePlacedButton(this, "cmdUnFlag", "Unflag Group", 2280, 0, 1455);
    cmdCancel = MakePlacedButton(this, "cmdCancel", "Cancel", 3840, 0, 1455);
    cmdStop = MakePlacedButton(this, "cmdStop", "Stop Flagging", 3840, 0, 1455);
    cmdStop->hide();
    cmdUnFlag->setVisible(flagRegisterView);

    // The ways of flagging wait for a flag to be chosen.
    optNoPrompt->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{optNoPrompt, optAllPrompts, optSmartFlagging, chkSmartPrompt,
                                         chkReverseRule, cmdAddDay, cmdSubDay, cmdFlags})
        w->setEnabled(false);

    connect(ListFlags, &QListWidget::itemSelectionChanged, this,
            [this] { RunGuarded([this] { ChooseFlag(); }); });
    // clicked comes from the user's action and not from setChecked, and either state of the box
    // selects smart flagging.
    connect(chkReverseRule, &QCheckBox::clicked, this, [this] {
        Label4->setText(chkReverseRule->isChecked() ? QStringLiteral("NOT") : QStringLiteral("ONLY"));
        SelectSmart();
    });
    connect(chkSmartPrompt, &QCheckBox::clicked, this, [this] {
        if (chkSmartPrompt->isChecked())
            SelectSmart();
    });
    connect(cmdAddDay, &QPushButton::clicked, this, [this] {
        ++days_;
        ShowDays();
    });
    connect(cmdSubDay, &QPushButton::clicked, this, [this] {
        // The number of days does not go below 1. SelectSmart still runs at the limit, since
        // ShowDays is called either way.
        if (days_ > 1)
            --days_;
        ShowDays();
    });
    connect(cmdFlags, &QPushButton::clicked, this, [this] { RunGuarded([this] { StartRun(); }); });
    connect(cmdSkip, &QPushButton::clicked, this, [this] { RunGuarded([this] { Answer(false); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { Answer(true); }); });
    connect(cmdView, &QPushButton::clicked, this, [this] { RunGuarded([this] { ViewRecord(); }); });
    connect(cmdUnFlag, &QPushButton::clicked, this, [this] { RunGuarded([this] { UnflagClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdStop, &QPushButton::clicked, this, &QDialog::close);
    connect(&members, &QDialog::finished, this, &QDialog::close);

    SetHeight(kChoosingHeight);
    FillFlags();
    PlaceOverMembers();
    ListFlags->setFocus();
}

void frmAutoFlag::PlaceOverMembers() {
    // The window's left edge goes to the middle of the list. The vertical centring uses
    // kFullHeight rather than the present height, so growing for Frame2 later needs no second
    // move.
    const QRect list = members_->frameGeometry();
    const int full = twips(kFullHeight);
    move(list.left() + list.width() / 2, list.top() + list.height() / 2 - full / 2);
}

void frmAutoFlag::FillFlags() {
    const GroupsViewList flags = GroupsViewItems(ws_, GroupsView::Flags);
    for (const GroupItem& item : flags.items)
        ListFlags->addItem(ToQt(item.text));
    if (!flags.problem.empty())
        Tell(ws_.platform, flags.problem, "VRS", MsgIcon::Exclamation);
}

// Resizes the form and moves the button row with its bottom edge: at 5160 the buttons start at
// 4560, at 8715 they start at 8115. Left and width are read back from the widgets and converted
// from pixels to twips, because PlaceTwips takes all four values.
void frmAutoFlag::SetHeight(int twipsHeight) {
    SetFormSizeTwips(this, kAutoFlagFormWidth, twipsHeight);
    const int buttonsTop = twipsHeight - 600;
    for (QPushButton* b : {cmdFlags, cmdUnFlag, cmdCancel, cmdStop})
        PlaceTwips(b, ToTwips(b->x()), buttonsTop, ToTwips(b->width()), 375);
}

void frmAutoFlag::ChooseFlag() {
    // During a run the selection must not bring Frame2 back, and an emptied selection leaves the
    // controls as they are.
    if (ListFlags->selectedItems().isEmpty() || run_)
        return;
    for (QWidget* w :
         std::initializer_list<QWidget*>{optNoPrompt, optAllPrompts, optSmartFlagging, chkSmartPrompt,
                                         chkReverseRule, cmdAddDay, cmdSubDay, cmdFlags})
        w->setEnabled(true);
    Frame2->show();
    SetHeight(kReadyHeight);
}

void frmAutoFlag::ShowDays() {
    SmartyPants->setText(ToQt(NumberText(days_)));
    SelectSmart();
}

void frmAutoFlag::SelectSmart() {
    optSmartFlagging->setChecked(true);
}

void frmAutoFlag::StartRun() {
    const QList<QListWidgetItem*> chosen = ListFlags->selectedItems();
    // The empty-text test is what allows taking the first character as the flag below.
    if (!members_ || chosen.isEmpty() || chosen.front()->text().isEmpty())
        return;
    TimerGuard timers(ws_.Timers());
    AutoFlagSettings settings;
    settings.flag = FromQt(chosen.front()->text())[0];
    // Smart flagging is tested first; no prompting is what remains when neither other button is
    // checked. days, reverse and smartPrompt are filled in whichever way is chosen.
    settings.way = optSmartFlagging->isChecked() ? FlagWay::Smart
                   : optAllPrompts->isChecked()  ? FlagWay::FullPrompting
                                                 : FlagWay::NoPrompting;
    settings.days = days_;
    settings.reverse = chkReverseRule->isChecked();
    settings.smartPrompt = chkSmartPrompt->isChecked();

    // The members as the list counts them, each with the record number kept
    // with its row.
    std::vector<AutoFlagMember> members;
    for (const MemberRow& row : members_->ListedRows())
        members.push_back({row.recordNumber, row.cells[1], row.cells[3]});
    run_.emplace(ws_, settings, std::move(members));
    // A refused start drops the run, so ChooseFlag works again and the user can start anew from
    // the same window.
    if (!run_->Begin()) {
        run_.reset();
        return;
    }

    PromptFrame->show();
    Frame1->hide();
    Frame2->hide();
    // Hidden under the progress frame, clear of the short window's edge.
    Frame2->move(Frame1->pos());
    cmdFlags->hide();
    cmdUnFlag->hide();
    cmdCancel->hide();
    cmdStop->show();
    SetHeight(kChoosingHeight);
    ProgressBar1->setRange(0, static_cast<int>(run_->MemberCount()));
    ProgressBar1->setValue(0);

    // This returns at a question, at the end or after a failed write. Short of the end the window
    // stays open and Answer carries on; a failed write closes it, and only a finished run reaches
    // the message below.
    KeepRolling();
    if (!run_->AtEnd() || run_->WriteFailed()) {
        if (run_->WriteFailed())
            close();
        return;
    }
    Tell(ws_.platform, "Your group has been flagged.", "VRS", MsgIcon::None);
    close();
}

void frmAutoFlag::KeepRolling() {
    if (!run_)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{ID, GradeLevel, Roll, cmdSkip, cmdAdd, cmdView})
        w->hide();
    // The run goes through the members itself and returns true when it wants an answer; false
    // means the end or a failed write, and only the end may show the completion text.
    const bool asking = run_->KeepRolling();
    ProgressBar1->setValue(static_cast<int>(run_->RunRow()));
    Student->setText(ToQt(run_->StudentShown()));
    if (asking)
        ShowQuestion();
    else if (!run_->WriteFailed())
        DoneWithThis();
}

void frmAutoFlag::ShowQuestion() {
    const AutoFlagQuestion question = run_->Question();
    ID->setText(ToQt(question.id));
    GradeLevel->setText(ToQt(question.grade));
    Roll->setText(ToQt(question.roll));
    for (QWidget* w :
         std::initializer_list<QWidget*>{Student, ID, GradeLevel, Roll, Shape1, cmdSkip, cmdAdd, cmdView})
        w->show();
    cmdAdd->setFocus();
}

void frmAutoFlag::AddTheFlag() {
    if (run_)
        run_->AddTheFlag();
}

void frmAutoFlag::Answer(bool add) {
    if (!run_)
        return;
    // The guard covers the write and the passage to the next question, and ends with this call,
    // before the user answers again.
    TimerGuard timers(ws_.Timers());
    if (add)
        AddTheFlag();
    if (run_->WriteFailed()) {
        close();
        return;
    }
    if (run_->AtEnd())
        DoneWithThis();
    else
        KeepRolling();
}

void frmAutoFlag::DoneWithThis() {
    // The button keeps its connection to close() and only changes its words, as there is nothing
    // left to stop.
    cmdStop->setText(QStringLiteral("Close Window"));
    Label5->show();
    ProgressBar1->setValue(ProgressBar1->maximum());
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdSkip, cmdAdd, cmdView, Student, ID, GradeLevel, Roll, Shape1})
        w->hide();
    cmdStop->setFocus();
}

void frmAutoFlag::ViewRecord() {
    if (!run_ || run_->CurrentRecord() == 0)
        return;
    TimerGuard timers(ws_.Timers());
    // The viewed student stays current, so the question goes on about it.
    ShowRecordAt(ws_, run_->CurrentRecord(), timers);
}

void frmAutoFlag::UnflagClick() {
    if (!members_)
        return;
    TimerGuard timers(ws_.Timers());
    if (UnflagGroup(ws_, FromQt(GroupTitle->text())) < 0)
        return;
    // Taken before close() and tested after it: a QPointer turns null if the list window has been
    // deleted meanwhile, and the refresh is then skipped.
    QPointer<frmListMembers> members = members_;
    close();
    if (members)
        members->SetGrid();
}

frmAutoFlag* ShowAutoFlag(Workspace& ws, frmListMembers& members, bool flagRegisterView, QWidget* parent) {
    // The label's text must begin with a number above zero; otherwise no window is opened, so
    // callers must be ready for null.
    if (LeadingNumber(FromQt(members.Label1->text())) <= 0)
        return nullptr;
    // The same fallback as in the constructor, so the search looks where an earlier window would
    // have been parented.
    QWidget* owner = parent ? parent : &members;
    for (frmAutoFlag* open : owner->findChildren<frmAutoFlag*>(Qt::FindDirectChildrenOnly)) {
        // A closed window is deleted only when the event loop gets to it and can still be found
        // here; the visibility test passes over it.
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto* window = new frmAutoFlag(ws, members, flagRegisterView, parent);
    // The window deletes itself on closing, so the caller does not own the returned pointer and
    // must not use it past that point.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace varsen
