#include "app/gui/frmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <array>

#include "analysis/gui/frmDataAnalysis.h"
#include "app/MainWindowHelp.h"
#include "app/UnclearedSlips.h"
#include "app/gui/frmTestDir.h"
#include "base/NetworkTimers.h"
#include "entry/gui/frmInfractions.h"
#include "groups/gui/frmFlags.h"
#include "maintenance/gui/frmRollBack.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtPlatform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/ClearSlips.h"
#include "printing/EditorNotice.h"
#include "printing/gui/frmAwardSlip.h"
#include "printing/gui/frmQuicky.h"
#include "printing/gui/frmTaskManager.h"
#include "printing/gui/frmVarsenTable.h"
#include "sharing/TimerTicks.h"
#include "sharing/gui/frmWorkingDirectoryFixed.h"
#include "sharing/requests/PublisherRequestCheck.h"
#include "store/ShowRecord.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DayCode.h"
#include "store/records/TextFiles.h"
#include "student/VideoWindow.h"
#include "student/gui/frmAddStudent.h"
#include "student/gui/frmContactHome.h"
#include "years/gui/frmNewYear.h"

namespace varsen {

namespace {

constexpr int kFormWidth = 9705;
constexpr int kDesignHeight = 4890;
constexpr int kHelpOffHeight = 4845;
constexpr int kHelpOnHeight = 6400;

constexpr int kFrameTop = 2280;
constexpr int kFrameHeight = 1695;
constexpr std::array<int, 3> kRowTops{2520, 3000, 3480};
constexpr int kButtonHeight = 375;

constexpr std::uint32_t kNoticeYellowBgr = 0x80FFFF;
constexpr std::uint32_t kBannerBlueBgr = 0x800000;

// Controls that do not pass a pointer's movement on to the background: only
// the bare background stamps the activity time and shows its help text.
void KeepPointerToItself(QWidget* control) {
    control->setAttribute(Qt::WA_NoMousePropagation);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(name);
    PlaceTwips(frame, left, kFrameTop, width, kFrameHeight);
    KeepPointerToItself(frame);
    return frame;
}

}  // namespace

frmMain::frmMain(Workspace& ws, QWidget* parent) : QMainWindow(parent), ws_(ws) {
    setObjectName("frmMain");
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    ApplyFormStyle(this,
                   {.controlBox = false, .minButton = false, .maxButton = false, .showInTaskbar = true});
    SetFormSizeTwips(this, kFormWidth, kDesignHeight);
    setFont(FormFont("MS Sans Serif", 8.25));

    background = new QWidget(this);
    background->setObjectName("background");
    SetBackColor(background, ColorFromBgr(kWhiteBgr));
    background->setMouseTracking(true);
    background->installEventFilter(this);
    setCentralWidget(background);

    BuildBanner();
    Frame1 = MakeFrame(background, "Frame1", "Students: ", 120, 1575);
    Frame2 = MakeFrame(background, "Frame2", "Daily: ", 1920, 1695);
    Frame3 = MakeFrame(background, "Frame3", "Print: ", 3840, 3975);
    Frame4 = MakeFrame(background, "Frame4", "Utilities: ", 8040, 1575);
    BuildButtons();
    BuildHelp();
    BuildArchivePanel();

    WebTimer = new QTimer(this);
    WebTimer->setObjectName("WebTimer");
    WebTimer->setInterval(kWebTimerInterval);
    connect(WebTimer, &QTimer::timeout, this, [this] { WebTimerTimer(); });
    NetWorkTimer = new QTimer(this);
    NetWorkTimer->setObjectName("NetWorkTimer");
    NetWorkTimer->setInterval(kNetworkTimerInterval);
    connect(NetWorkTimer, &QTimer::timeout, this, [this] { NetWorkTimerTimer(); });
    ClaimTimer = new QTimer(this);
    ClaimTimer->setObjectName("ClaimTimer");
    ClaimTimer->setInterval(ClaimTimerInterval());
    connect(ClaimTimer, &QTimer::timeout, this, [this] { ClaimTimerTimer(); });
    ClaimTimer->start();
}

void frmMain::BuildBanner() {
    Picture1 = new QWidget(background);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 480, 120, 9015, 2175);
    SetBackColor(Picture1, ColorFromBgr(kWhiteBgr));
    KeepPointerToItself(Picture1);

    auto* name = new QLabel(QStringLiteral("Varsen"), Picture1);
    name->setObjectName("bannerName");
    name->setFont(FormFont("Arial", 36, true));
    SetForeColor(name, ColorFromBgr(kBannerBlueBgr));
    PlaceTwips(name, 120, 360, 3480, 960);
    auto* line = new QLabel(QStringLiteral("The record of student behaviour"), Picture1);
    line->setObjectName("bannerLine");
    line->setFont(FormFont("Arial", 11));
    SetForeColor(line, ColorFromBgr(kBannerBlueBgr));
    PlaceTwips(line, 120, 1320, 8775, 375);

    // A boxed notice at the banner's top right, hidden until there is something to say.
    const auto notice = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, Picture1);
        label->setObjectName(name);
        PlaceTwips(label, 3720, 0, 5292, 972);
        SetBackColor(label, ColorFromBgr(kNoticeYellowBgr));
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setFont(FormFont("MS Sans Serif", 9.75));
        label->hide();
        return label;
    };
    Label3 = notice("Label3", ToQt(std::string(kSubscribeOnlyNotice)));
    // In the subscriber's notice's place, which a publisher never shows.
    lblRequestsWait = notice("lblRequestsWait", QString());
}

QPushButton* frmMain::MakeButton(const char* name, const char* caption, int left, int top, int width) {
    auto* button = new QPushButton(QString::fromLatin1(caption), background);
    button->setObjectName(name);
    button->setAutoDefault(false);
    PlaceTwips(button, left, top, width, kButtonHeight);
    KeepPointerToItself(button);
    return button;
}

void frmMain::BuildButtons() {
    cmdReport = MakeButton("cmdReport", "Student Record", 240, kRowTops[0], 1335);
    Command11 = MakeButton("Command11", "Groups", 240, kRowTops[1], 1335);
    Command10 = MakeButton("Command10", "Add Student", 240, kRowTops[2], 1335);
    Command6 = MakeButton("Command6", "Clear Slips", 2040, kRowTops[0], 1455);
    TimeOuts = MakeButton("TimeOuts", "Minor Infractions", 2040, kRowTops[1], 1455);
    Infractions = MakeButton("Infractions", "Infractions", 2040, kRowTops[2], 1455);
    Command3 = MakeButton("Command3", "Detention Slips", 3960, kRowTops[0], 1455);
    Command4 = MakeButton("Command4", "Attendance Lists", 3960, kRowTops[1], 1455);
    Command7 = MakeButton("Command7", "30 Day Reports", 3960, kRowTops[2], 1455);
    Command9 = MakeButton("Command9", "Contact Home Requests", 5640, kRowTops[0], 2055);
    Command5 = MakeButton("Command5", "Varsen Lists", 5640, kRowTops[1], 2055);
    cmdSlipMaker = MakeButton("cmdSlipMaker", "Slip Maker", 5640, kRowTops[2], 2055);
    Command13 = MakeButton("Command13", "Data Analysis", 8160, kRowTops[0], 1335);
    cmdUtilities = MakeButton("cmdUtilities", "Utilities", 8160, kRowTops[1], 1335);
    Command1 = MakeButton("Command1", "Close", 8160, kRowTops[2], 1335);

    // Utilities acts on the release of any mouse button over it; Shift or
    // Alt held then also has its window's loading traced.
    ConnectReleaseActions(
        cmdUtilities, [this] { cmdUtilitiesRelease(false); }, [this] { cmdUtilitiesRelease(true); });
    connect(cmdReport, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdReportClick(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(TimeOuts, &QPushButton::clicked, this, [this] { RunGuarded([this] { TimeOutsClick(); }); });
    connect(Infractions, &QPushButton::clicked, this, [this] { RunGuarded([this] { InfractionsClick(); }); });
    connect(Command6, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command6Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command4Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command7Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command5Click(); }); });
    connect(Command9, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command9Click(); }); });
    connect(Command13, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command13Click(); }); });
    connect(cmdSlipMaker, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdSlipMakerClick(); }); });
    connect(Command10, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command10Click(); }); });
    connect(Command11, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command11Click(); }); });
}

void frmMain::BuildHelp() {
    chkHelp = new QCheckBox(QStringLiteral("Help"), background);
    chkHelp->setObjectName("chkHelp");
    PlaceTwips(chkHelp, 120, 4080, 735, 255);
    KeepPointerToItself(chkHelp);

    help = new QLabel(ToQt(std::string(kMainHelpStart)), background);
    help->setObjectName("help");
    PlaceTwips(help, 1200, 4080, 8415, 1815);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    help->setFrameShape(QFrame::Box);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    KeepPointerToItself(help);

    cmdGuide = MakeButton("cmdGuide", "Guide", 120, 4440, 975);
    cmdGuide->hide();
    connect(cmdGuide, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdGuideClick(); }); });

    // Hides the label until the box is ticked and shows the texts below.
    helpTexts_ = new HelpTexts(chkHelp, help);
    connect(chkHelp, &QCheckBox::clicked, this, [this] { chkHelpClick(); });
    for (std::string_view control : kMainWindowHelpControls) {
        if (control == kMainBackground)
            continue;  // the background sets its text as the pointer moves over it
        const std::string name(control);
        if (auto* widget = findChild<QWidget*>(QString::fromStdString(name)))
            helpTexts_->Register(widget, [this, name] { return HelpFor(name.c_str()); });
    }
}

void frmMain::BuildArchivePanel() {
    Frame5 = new QGroupBox(background);
    Frame5->setObjectName("Frame5");
    PlaceTwips(Frame5, 3840, 4000, 3975, 1695);
    SetBackColor(Frame5, ColorFromBgr(kWhiteBgr));
    KeepPointerToItself(Frame5);
    Label2 = new QLabel(Frame5);
    Label2->setObjectName("Label2");
    Label2->setGeometry(0, 0, twips(3975), twips(1695));
    SetForeColor(Label2, ColorFromBgr(kRedBgr));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    Label2->setFont(FormFont("MS Sans Serif", 13.5));
    Frame5->hide();
    helpTexts_->Register(Label2, [this] { return HelpFor("Label2"); });
}

QString frmMain::HelpFor(const char* control) const {
    return ToQtLines(MainWindowHelp(control, ws_.settings.VarsenTerm, WebSiteOf(ws_.paths.GuidePage)));
}

void frmMain::ApplyState(const MainWindowState& state) {
    // The start-up has read the school's rating term.
    Command5->setText(ToQt(ws_.settings.VarsenTerm + " Lists"));
    if (!state.caption.empty())
        setWindowTitle(ToQt(state.caption));
    if (!state.workstationNotice.empty())
        Label3->setText(ToQtLines(state.workstationNotice));
    Label3->setVisible(state.showWorkstationNotice);
    for (const std::string& name : state.disabledButtons) {
        if (auto* button = background->findChild<QPushButton*>(QString::fromStdString(name)))
            button->setEnabled(false);
    }
}

void frmMain::EnableContactHomeRequests(Workspace&, bool enabled) {
    Command9->setEnabled(enabled);
}

void frmMain::StopNetworkTimers() {
    NetWorkTimer->stop();
    WebTimer->stop();
}

void frmMain::StartNetworking() {
    const TimerArming arming = StartNetworkingArming(ws_);
    if (arming.web)
        WebTimer->start();
    if (arming.network)
        NetWorkTimer->start();
}

void frmMain::ShowArchiveNotice(Workspace&, const std::string& text) {
    Label2->setText(ToQtLines(text));
    SetForeColor(Label2, ColorFromBgr(kRedBgr));
    SetBackColor(Label2, ColorFromBgr(kLightGreyBgr));
    Frame5->move(Frame5->x(), twips(kFrameTop));
    Frame5->show();
    Frame5->raise();
}

void frmMain::ShowVerificationWindow(Workspace& ws) {
    frmTestDir window(ws, this);
    window.ShowModal();
}

void frmMain::ShowRollBackWindow(Workspace& ws) {
    frmRollBack::ShowModal(ws, this);
}

void frmMain::ShowNewYearWindow(Workspace& ws, const std::string& caption) {
    frmNewYear window(
        ws,
        [this](Workspace& w, bool publishWhenDone) {
            ShowWorkingDirectoryWindow(w, true, this, publishWhenDone);
        },
        this, caption);
    window.ShowModal();
}

void frmMain::ShowTimedNotice(Workspace& ws, const std::string& text) {
    // Over the window in use, which has the focus back when the notice closes.
    ShowQuicky(*ws.platform.prompter, text, DialogParent(this));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == background && event->type() == QEvent::MouseMove) {
        StampLastActivity(ws_);
        helpTexts_->Show(HelpFor(std::string(kMainBackground).c_str()));
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void frmMain::FirstSteps() {
    WebTimer->stop();
    StampLastActivity(ws_);
}

void frmMain::cmdUtilitiesRelease(bool hidden) {
    FirstSteps();
    // One utilities window at a time; a second press brings it forward.
    // Nothing loads then, so the trace stays off: only a load switches it
    // off again.
    if (utilities_) {
        // A backup or restore hides it while it runs; the button shows it again.
        utilities_->show();
        utilities_->raise();
        utilities_->activateWindow();
        return;
    }
    if (hidden)
        ws_.StartUpTrace = true;
    utilities_ = new frmUtilities(ws_, windowTitle(), this);
    utilities_->setAttribute(Qt::WA_DeleteOnClose);
    if (sharingSetUpWindow_)
        utilities_->SetSharingSetUpWindow(sharingSetUpWindow_);
    utilities_->show();
}

void frmMain::cmdReportClick() {
    FirstSteps();
    // The look-up stops the timers and leaves them stopped; they run again
    // unless the record window, which restarts them when it closes, is open.
    TimerGuard timers(ws_.Timers());
    if (!AskForStudent(ws_, std::string(kViewStudentTitle)).found)
        return;
    TODAY(ws_.dates, *ws_.platform.clock);
    StampLastActivity(ws_);
    ShowCurrentRecord(ws_, timers);
    StampLastActivity(ws_);
}

void frmMain::TimeOutsClick() {
    FirstSteps();
    OpenEntryWindow(1);
}

void frmMain::InfractionsClick() {
    FirstSteps();
    // A Yes clears the last slips before the entry window opens.
    UnclearedSlipsCheck(ws_);
    OpenEntryWindow(0);
}

void frmMain::OpenEntryWindow(int minorMode) {
    // One entry window at a time: a second press brings the open one forward
    // in the mode it was opened in, with its entries.
    if (entryWindow_) {
        entryWindow_->raise();
        entryWindow_->activateWindow();
        return;
    }
    ws_.MinorMode = minorMode;
    auto* window = new frmInfractions(ws_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    entryWindow_ = window;
    window->show();
    if (minorMode == 1)
        window->cmdUndoClear->setEnabled(false);
}

void frmMain::Command6Click() {
    FirstSteps();
    // Clearing stops the timers and leaves them stopped; they run again once it ends.
    TimerGuard timers(ws_.Timers());
    ClearDetentionSlips(ws_);
}

void frmMain::Command3Click() {
    FirstSteps();
    TODAY(ws_.dates, *ws_.platform.clock);
    // Its boxes as the window's own loading leaves them.
    if (frmTaskManager* window = LoadTaskManager())
        ShowTaskManager(window);
}

void frmMain::Command4Click() {
    FirstSteps();
    if (frmTaskManager* window = LoadTaskManager()) {
        window->SetTasks(false, true, false, false);
        ShowTaskManager(window);
    }
}

void frmMain::Command5Click() {
    FirstSteps();
    EditorNotice(ws_);
    StampLastActivity(ws_);
    // The table revalidates and writes every record it counts: the timers
    // stay stopped for the pass and start again once it is done.
    TimerGuard timers(*this);
    ShowVarsenTable(ws_, this);
}

void frmMain::Command9Click() {
    auto* window = new frmContactHome(ws_, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->ShowRequestCount();
}

void frmMain::Command7Click() {
    FirstSteps();
    if (frmTaskManager* window = LoadTaskManager()) {
        window->SetTasks(false, false, false, true);
        ShowTaskManager(window);
    }
}

void frmMain::Command10Click() {
    FirstSteps();
    frmAddStudent window(ws_, this);
    window.exec();
}

void frmMain::Command13Click() {
    FirstSteps();
    // One analysis window at a time; a second press brings it forward.
    if (analysis_) {
        analysis_->raise();
        analysis_->activateWindow();
        return;
    }
    analysis_ = OpenDataAnalysis(ws_, this);
}

void frmMain::Command11Click() {
    // Stamp, show, then the web timer off: the order this button has always had.
    StampLastActivity(ws_);
    if (!groups_) {
        groups_ = new frmFlags(ws_, this);
        groups_->setAttribute(Qt::WA_DeleteOnClose);
    }
    groups_->show();
    groups_->raise();
    groups_->activateWindow();
    WebTimer->stop();
}

void frmMain::cmdSlipMakerClick() {
    FirstSteps();
    OpenSlipMaker(ws_, this);
}

frmTaskManager* frmMain::LoadTaskManager() {
    // One task manager: a second press works on the one already open.
    if (taskManager_)
        return taskManager_;
    auto* window = new frmTaskManager(ws_, this);
    // A loading stopped because the user would not have the serve-date
    // settings rebuilt leaves a window that is not to be shown, whichever
    // button loaded it.
    if (window->LoadCancelled()) {
        delete window;
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    taskManager_ = window;
    return window;
}

void frmMain::ShowTaskManager(frmTaskManager* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void frmMain::Command1Click() {
    // No stamp: closing switches the web timer off and never comes back.
    WebTimer->stop();
    CloseProgram(ws_);
}

void frmMain::cmdGuideClick() {
    const QString savedText = Label3->text();
    const bool savedVisible = !Label3->isHidden();
    Label3->setText(ToQt(std::string(kGuideLoadingNotice)));
    Label3->show();
    ScreenCatchUp();
    auto restore = [&] {
        Label3->setText(savedText);
        Label3->setVisible(savedVisible);
    };
    try {
        OpenOperatorsGuide(ws_.platform, ws_.paths);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void frmMain::chkHelpClick() {
    const bool on = chkHelp->isChecked();
    SetFormSizeTwips(this, kFormWidth, on ? kHelpOnHeight : kHelpOffHeight);
    help->setVisible(on);
    cmdGuide->setVisible(on);
}

void frmMain::WebTimerTimer() {
    if (inTick_)
        return;
    WebTimer->stop();
    inTick_ = true;
    RunGuarded([this] { WebTimerTick(ws_); });
    inTick_ = false;
}

void frmMain::NetWorkTimerTimer() {
    if (inTick_)
        return;
    inTick_ = true;
    bool polled = false;
    RunGuarded([this, &polled] { polled = NetworkTimerTick(ws_); });
    // The shared folder is listed every few seconds, not at every tick.
    constexpr int kTicksBetweenCounts = 5;
    if (polled || ++ticksSinceCount_ >= kTicksBetweenCounts)
        ShowRequestsWaiting();
    inTick_ = false;
}

void frmMain::ClaimTimerTimer() {
    // Within a tick's work (a message box of it stands) the claim is renewed
    // all the same; it is given up, where another program took it, only
    // between ticks.
    RunGuarded([this] { ClaimTimerTick(ws_, !inTick_); });
}

void frmMain::ShowRequestsWaiting() {
    ticksSinceCount_ = 0;
    std::string notice;
    RunGuarded([this, &notice] { notice = RequestsWaitingNotice(ws_); });
    lblRequestsWait->setText(ToQt(notice));
    lblRequestsWait->setVisible(!notice.empty());
}

}  // namespace varsen
