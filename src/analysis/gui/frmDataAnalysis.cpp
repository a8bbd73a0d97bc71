/*
 * Runs the data analysis window, in which nine tabs choose the report frame that stands beside a
 * shared date range and shared grade boxes. SelectTab decides what is visible and starts the work
 * some tabs do on entry. The event report is handled here: one scan fills report_, and the lists,
 * the drill-downs and the return to the full view are all drawn from it without scanning again.
 * shown_ tells which view the lists hold, while printing_ and settingDays_ keep handlers from
 * reacting to changes made by the code. New results need ResetAnalysisResults first, since it
 * clears both lists and the print buttons.
 */
#include "analysis/gui/frmDataAnalysis.h"

#include <QCloseEvent>

#include "analysis/AnalysisRules.h"
#include "analysis/gui/AdminAssignFrame.h"
#include "analysis/gui/FrequentFrame.h"
#include "analysis/gui/RankOrderFrame.h"
#include "analysis/gui/StaffReportFrame.h"
#include "analysis/gui/StuConsFrame.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/TabRows.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "student/gui/frmStudentSummery.h"

namespace varsen {

namespace {

constexpr int kDataAnalysisFormWidth = 9720;
// The nine tabs stand whole in two rows (one row would cut them off at this
// width), so everything under them is one tab row lower.
constexpr int kTabRowHeight = 330;
constexpr int kTabsPerRow = 5;
constexpr int kSecondRow = 240;
// With help off the window ends at 5220 + 240 = 5460, exactly where the help label begins, so the
// label lies below the edge. With help on it ends at 6180, which leaves room for the label's 660
// and a small margin. Change the two heights together with the label's place in BuildHelp.
constexpr int kHelpOffHeight = 5220 + kSecondRow;
constexpr int kHelpOnHeight = 5940 + kSecondRow;
constexpr int kFrameTop = 600 + kSecondRow;
constexpr int kDataLeft = 2880;
constexpr int kDataWidth = 6720;
constexpr int kDataHeight = 4140;

struct TabText {
    const char* caption;
    const char* tip;
    const char* title;
};
// The position in this table is the tab number less one, so the order must match the tab constants
// that SelectTab compares with. An empty tip means the tab gets no tooltip; the title is what
// DataTabStripClick appends to the window caption.
constexpr std::array<TabText, kAnalysisTabCount> kTabs{{
    {"Staff Member Rprt", "Print a report on a staff member", "Staff Member Report"},
    {"Rank Order", "Rank Order of Students by Demerits", "Rank Order by Demerits"},
    {"Event Rpts", "Calculate the number of eventgs by type", "Event Reports"},
    {"Ethnic Rpts", "Ethnicity and Disproportionality", "Ethnic Reports"},
    {"Frequent Infractions", "Find students with multiple entries for same type of infraction.",
     "Frequent Infractions Report"},
    {"Administrator's Rpts", "Reports on Direct Assignments", "Administrator's Reports"},
    {"Student/Cons. Rprt", "Find the number of students assigned to each consequence", "Consequence Report"},
    {"Student Summaries", "", "Individual Student Summaries"},
    {"Flagged Group Rprts", "", "Flagged Group Reports"},
}};

constexpr const char* kBackgroundHelp = "Move your mouse pointer over any item to view help.";
constexpr const char* kDataAnalysisFrameHelp = "Move pointer over any object to view help.";
constexpr const char* kRangeHelp =
    "Use this controls in this box to set starting and ending dates you want the computer to  use when "
    "gathering data. Note: the days box displays the number of calendar days between the two dates, not the "
    "number of school days.";
constexpr const char* kGradesHelp =
    "Use these check boxes to determine which grade or grades you want included in your report.";
constexpr const char* kFromHelp =
    "The computer will scan your data base and enter the earliest date that any student record was created "
    "here.  You can enter your own date if you wish.  Note: dates may be entered in any valid format. "
    "Examples: 11-04, 11-4, Nov. 4";
constexpr const char* kEventListHelp =
    "This represents the number of events recorded, not the number of items checked. If more than one item "
    "was checked on a slip, only the most significant item has been counted. The totals you see here might "
    "not be the same as those calculated on the staff member report.";
constexpr const char* kSummaryTitle = "Individual Summary for:";

}  // namespace

frmDataAnalysis::frmDataAnalysis(Workspace& ws, QWidget* parent) : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("frmDataAnalysis");
    setWindowTitle(QString::fromLatin1(kAnalysisCaption));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kDataAnalysisFormWidth, kHelpOffHeight);

    DataTabStrip = new QTabBar(this);
    DataTabStrip->setObjectName("DataTabStrip");
    DataTabStrip->setElideMode(Qt::ElideNone);
    DataTabStrip->setUsesScrollButtons(true);
    DataTabStrip->setExpanding(false);
    DataTabStrip->setDrawBase(false);
    for (int i = 0; i < kAnalysisTabCount; ++i) {
        const TabText& tab = kTabs[static_cast<std::size_t>(i)];
        DataTabStrip->addTab(QString::fromLatin1(tab.caption));
        if (*tab.tip)
            DataTabStrip->setTabToolTip(i, QString::fromLatin1(tab.tip));
    }
    PlaceTwips(DataTabStrip, 120, 120, kDataAnalysisFormWidth - 240, kFrameTop - 180);

    BuildRange();
    BuildGrades();
    BuildEventFrame();
    frameEthnicity = new EthnicityFrame(ws_, this);
    PlaceTwips(frameEthnicity, kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    frameStudentSummery =
        MakePlaced<QGroupBox>(this, "frameStudentSummery", "", kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    cmdEnterStudent = MakeButton(frameStudentSummery, "cmdEnterStudent", "Enter a Student");
    PlaceTwips(cmdEnterStudent, 2400, 1800, 1935, 375);
    connect(cmdEnterStudent, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdEnterStudentClick(); }); });
    // The order of building matters here. BuildHelp registers texts on widgets made by BuildRange,
    // BuildGrades and BuildEventFrame, and it creates the helpTexts_ that StaffReportFrame
    // receives by reference below.
    BuildHelp();
    frameAdminAssign = new AdminAssignFrame(*this, ws_);
    PlaceTwips(frameAdminAssign, kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    frameStuConsReport = new StuConsFrame(*this, ws_);
    PlaceTwips(frameStuConsReport, kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    FrameFrequent = new FrequentFrame(*this, ws_);
    PlaceTwips(FrameFrequent, kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    DataFrame0 = new StaffReportFrame(*this, ws_, *helpTexts_);
    PlaceTwips(DataFrame0, kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    // This takes the same place as the grade boxes in the left column. SelectTab shows it on tab
    // 1, where the grade boxes are hidden, so the two do not overlap.
    PlaceTwips(DataFrame0->frameStaffIncludes, 120, kFrameTop + 1920, 2640, 2220);
    DataFrame1 = new RankOrderFrame(*this, ws_);
    PlaceTwips(DataFrame1, kDataLeft, kFrameTop, kDataWidth, kDataHeight);

    DataTabButtons =
        ShowTabsInRows(DataTabStrip, 120, 120, kDataAnalysisFormWidth - 240, kTabRowHeight, kTabsPerRow);
    // Connected after the tabs are added, because adding the first tab already makes it current
    // and would call the handler on a half-built window.
    connect(DataTabStrip, &QTabBar::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { DataTabStripClick(index); }); });

    // Opening: today, the grade boxes of the grades in use, the first tab.
    TODAY(ws_.dates, *ws_.platform.clock);
    // printing_ also serves as a general hold: while it is set, the grade box handler skips its
    // reset.
    printing_ = true;
    const std::string& span = ws_.settings.GradeSpan;
    for (std::size_t i = 0; i < chkGrade.size(); ++i) {
        // Each character of GradeSpan is one grade and belongs to the box at the same position. A
        // span of three characters shows and ticks boxes 0 to 2; the others stay hidden and
        // unticked, which Grades() relies on.
        const bool used = i < span.size();
        chkGrade[i]->setVisible(used);
        chkGrade[i]->setChecked(used);
        if (used)
            chkGrade[i]->setText(
                ToQt(GradeCodeToText(std::string(1, span[i]), ws_.dates.USA, ws_.settings.CANADA)));
    }
    printing_ = false;
    // Opening calls SelectTab directly, not DataTabStripClick, so the window starts with the plain
    // caption and no report title behind it.
    SelectTab(1);
    setWindowTitle(QString::fromLatin1(kAnalysisCaption));
}

// The position in OptRange is the meaning the handlers test: 0 takes the whole year, 1 counts days
// back from the end date, 2 takes both dates as typed.
void frmDataAnalysis::BuildRange() {
    frameRange = MakePlaced<QGroupBox>(this, "frameRange", "", 120, kFrameTop, 2640, 1800);
    OptRange[0] = MakePlaced<QRadioButton>(frameRange, "OptRange0", "Whole Year", 120, 240, 1800, 255);
    OptRange[1] = MakePlaced<QRadioButton>(frameRange, "OptRange1", "Days:", 120, 540, 900, 255);
    OptRange[2] = MakePlaced<QRadioButton>(frameRange, "OptRange2", "Starting/Ending:", 120, 840, 2000, 255);
    OptRange[0]->setChecked(true);
    textDaysBack = new QLineEdit(frameRange);
    textDaysBack->setObjectName("textDaysBack");
    PlaceTwips(textDaysBack, 1080, 510, 735, 285);
    labelFrom = MakePlaced<QLabel>(frameRange, "labelFrom", "from:", 120, 1170, 480, 255);
    textFrom = new QLineEdit(frameRange);
    textFrom->setObjectName("textFrom");
    PlaceTwips(textFrom, 660, 1140, 1215, 285);
    labelTo = MakePlaced<QLabel>(frameRange, "labelTo", "to:", 120, 1470, 480, 255);
    textTo = new QLineEdit(frameRange);
    textTo->setObjectName("textTo");
    PlaceTwips(textTo, 660, 1440, 1215, 285);
    // Whole Year is the starting choice, so all three boxes begin locked; OptRangeClick unlocks
    // the ones that fit the chosen option.
    for (QLineEdit* box : {textDaysBack, textFrom, textTo})
        box->setEnabled(false);
    // clicked comes once for each user choice. toggled would come twice, for the option going off
    // and for the one going on, and also for setChecked.
    for (QRadioButton* option : OptRange)
        connect(option, &QRadioButton::clicked, this, [this] { RunGuarded([this] { OptRangeClick(); }); });
    connect(textDaysBack, &QLineEdit::textChanged, this,
            [this] { RunGuarded([this] { textDaysBackChange(); }); });
    // textChanged also fires when the code fills a box, so the day count follows both sources.
    // Tidying the date waits for editingFinished, because rewriting the text at each keystroke
    // would disturb the typing.
    for (QLineEdit* box : {textFrom, textTo}) {
        connect(box, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { DateBoxChange(); }); });
        connect(box, &QLineEdit::editingFinished, this,
                [this, box] { RunGuarded([this, box] { DateBoxLostFocus(box); }); });
    }
}

void frmDataAnalysis::BuildGrades() {
    frameGradeIncludes = MakePlaced<QGroupBox>(this, "frameGradeIncludes", "Include grades: ", 120,
                                               kFrameTop + 1920, 2640, 2220);
    // Seven boxes go in a column: i = 9 is column 1, row 2, so x = 90 + 1380 = 1470 and y = 270 +
    // 540 = 810. The second column is narrower so that it ends at 2550, inside the frame's 2640.
    for (std::size_t i = 0; i < chkGrade.size(); ++i) {
        const int column = static_cast<int>(i / 7);
        const int row = static_cast<int>(i % 7);
        chkGrade[i] =
            MakePlaced<QCheckBox>(frameGradeIncludes, QStringLiteral("chkGrade%1").arg(i), "",
                                  90 + column * 1380, 270 + row * 270, column == 0 ? 1290 : 1080, 255);
        chkGrade[i]->hide();
        connect(chkGrade[i], &QCheckBox::clicked, this, [this] {
            RunGuarded([this] {
                if (!printing_)
                    ResetAnalysisResults();
            });
        });
    }
    frameGradeIncludes->hide();
}

void frmDataAnalysis::BuildEventFrame() {
    DataFrame2 = MakePlaced<QGroupBox>(this, "DataFrame2", "", kDataLeft, kFrameTop, kDataWidth, kDataHeight);
    EventTabStrip = new QTabBar(DataFrame2);
    EventTabStrip->setObjectName("EventTabStrip");
    EventTabStrip->setElideMode(Qt::ElideNone);
    EventTabStrip->setExpanding(false);
    // The tab index is the EventKind value, and Kind() casts it back, so the tabs must be added in
    // the order of the enum.
    for (int kind = 0; kind < 4; ++kind)
        EventTabStrip->addTab(QString::fromLatin1(TextsOf(static_cast<EventKind>(kind)).tabCaption));
    PlaceTwips(EventTabStrip, 120, 240, kDataWidth - 240, 375);
    sortedStaffList = new QListWidget(DataFrame2);
    sortedStaffList->setObjectName("sortedStaffList");
    // A fixed-pitch font keeps the counts lined up. The click handlers read these lines by
    // character position, so the line layout matters for more than looks.
    sortedStaffList->setFont(FormFont("Courier New", 9));
    PlaceTwips(sortedStaffList, 120, 720, 2280, 2640);
    sortedInfractionItemList = new QListWidget(DataFrame2);
    sortedInfractionItemList->setObjectName("sortedInfractionItemList");
    sortedInfractionItemList->setFont(FormFont("Courier New", 9));
    PlaceTwips(sortedInfractionItemList, 2520, 720, 4080, 2640);
    InfractionTotal = MakePlaced<QLabel>(DataFrame2, "InfractionTotal", "", 2520, 3390, 4080, 255);
    InfractionTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    constexpr int kButtonTop = 3690;
    cmdViewInfractionList = MakeButton(DataFrame2, "cmdViewInfractionList", "View Lists");
    PlaceTwips(cmdViewInfractionList, 120, kButtonTop, 1215, 375);
    cmdShowAll = MakeButton(DataFrame2, "cmdShowAll", "Show All");
    PlaceTwips(cmdShowAll, 120, kButtonTop, 1215, 375);
    // Show All shares its place with View Lists. Wherever one is shown the other must be hidden:
    // View Lists goes with the full lists, Show All with a drill-down.
    cmdShowAll->hide();
    cmdPrintStaff = MakeButton(DataFrame2, "cmdPrintStaff", "Print Staff");
    PlaceTwips(cmdPrintStaff, 1440, kButtonTop, 1215, 375);
    cmdPrintBoth = MakeButton(DataFrame2, "cmdPrintBoth", "Print Both");
    PlaceTwips(cmdPrintBoth, 2760, kButtonTop, 1215, 375);
    cmdPrintInfractions = MakeButton(DataFrame2, "cmdPrintInfractions", "Print Infractions");
    PlaceTwips(cmdPrintInfractions, 4080, kButtonTop, 2040, 375);
    for (QPushButton* button : {cmdPrintStaff, cmdPrintBoth, cmdPrintInfractions})
        button->setEnabled(false);

    connect(EventTabStrip, &QTabBar::currentChanged, this,
            [this] { RunGuarded([this] { EventTabClick(); }); });
    connect(cmdViewInfractionList, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdViewInfractionListClick(); }); });
    connect(cmdShowAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdShowAllClick(); }); });
    for (QPushButton* button : {cmdPrintStaff, cmdPrintBoth, cmdPrintInfractions})
        connect(button, &QPushButton::clicked, this,
                [this, button] { RunGuarded([this, button] { PrintButtonClick(button); }); });
    // currentRowChanged reports changes made by the code as well as by the user, and gives -1 when
    // no row is left. That is why the lists are cleared, filled and moved under a QSignalBlocker
    // and why the handlers turn away negative rows.
    connect(sortedStaffList, &QListWidget::currentRowChanged, this,
            [this](int row) { RunGuarded([this, row] { StaffLineClick(row); }); });
    connect(sortedInfractionItemList, &QListWidget::currentRowChanged, this,
            [this](int row) { RunGuarded([this, row] { ItemLineClick(row); }); });
    DataFrame2->hide();
}

void frmDataAnalysis::BuildHelp() {
    chkDataHelp = MakePlaced<QCheckBox>(this, "chkDataHelp", "Help", 120, kHelpOffHeight - 375, 1000, 255);
    help = MakePlaced<QLabel>(this, "help", "Move pointer over any object to view help.", 120, kHelpOffHeight,
                              kDataAnalysisFormWidth - 240, 660);
    help->setWordWrap(true);
    help->setAutoFillBackground(true);
    help->setFrameShape(QFrame::Box);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    helpTexts_ = new HelpTexts(chkDataHelp, help);
    helpTexts_->Register(this, QString::fromLatin1(kBackgroundHelp));
    helpTexts_->Register(DataFrame2, QString::fromLatin1(kDataAnalysisFrameHelp));
    // Moving over the range or grade frame is a user action, help or not.
    helpTexts_->Register(frameRange, std::function<QString()>([this] {
                             StampLastActivity(ws_);
                             return QString::fromLatin1(kRangeHelp);
                         }));
    helpTexts_->Register(frameGradeIncludes, std::function<QString()>([this] {
                             StampLastActivity(ws_);
                             return QString::fromLatin1(kGradesHelp);
                         }));
    helpTexts_->Register(textFrom, QString::fromLatin1(kFromHelp));
    // The element type is spelled out because the list mixes QListWidget and QLabel pointers, from
    // which the compiler cannot deduce a common type.
    for (QWidget* control :
         std::initializer_list<QWidget*>{sortedStaffList, sortedInfractionItemList, InfractionTotal})
        helpTexts_->Register(control, QString::fromLatin1(kEventListHelp));
    connect(chkDataHelp, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkDataHelpClick(); }); });
}

// Only the window height changes here. The help label stays in place and is uncovered or cut off
// by the lower edge.
void frmDataAnalysis::chkDataHelpClick() {
    SetFormSizeTwips(this, kDataAnalysisFormWidth, chkDataHelp->isChecked() ? kHelpOnHeight : kHelpOffHeight);
}

// Runs whenever the window is closed through close() or its title bar. Deleting the window without
// closing it would send no close event and so skip the networking start.
void frmDataAnalysis::closeEvent(QCloseEvent* event) {
    ws_.Timers().StartNetworking();
    event->accept();
}

// The bar counts from 0 and SelectTab from 1: index 1 selects tab 2 and adds "Rank Order by
// Demerits" to the caption. An index of -1 means the bar has no current tab.
void frmDataAnalysis::DataTabStripClick(int index) {
    if (index < 0 || !DataTabStrip->isTabEnabled(index))
        return;
    SelectTab(index + 1);
    setWindowTitle(QString::fromLatin1(kAnalysisCaption) + " - " +
                   QString::fromLatin1(kTabs[static_cast<std::size_t>(index)].title));
}

// Visibility follows from the tab number alone, so the previous tab need not be known. A new frame
// needs its own setVisible line here, or it would stay on top of the others in the shared area.
void frmDataAnalysis::SelectTab(int tab) {
    selectedTab_ = tab;
    {
        // Without the blocker, setting the index would emit currentChanged and come back here
        // through DataTabStripClick when the tab differs.
        const QSignalBlocker block(DataTabStrip);
        DataTabStrip->setCurrentIndex(tab - 1);
    }
    // The bar's signal is blocked above, so its buttons follow here.
    if (DataTabButtons != nullptr)
        if (QAbstractButton* button = DataTabButtons->button(tab - 1))
            button->setChecked(true);
    frameRange->show();
    frameStudentSummery->setVisible(tab == kStudentSummariesTab);
    frameGradeIncludes->setVisible(tab != 1 && tab != kStudentSummariesTab);
    DataFrame2->setVisible(tab == kEventReportsTab);
    frameAdminAssign->setVisible(tab == kAdminReportsTab);
    frameStuConsReport->setVisible(tab == kConsequenceReportTab);
    if (tab == kConsequenceReportTab)
        frameStuConsReport->FillConsequenceBoxes();
    // One frame serves two tabs; the intro called further down decides whether it presents the
    // ethnic or the group reports.
    frameEthnicity->setVisible(tab == kEthnicReportsTab || tab == kGroupReportsTab);
    // The ethnicity report counts the whole student body: no date range.
    frameRange->setVisible(tab != kEthnicReportsTab && tab != kGroupReportsTab);
    if (tab == kEthnicReportsTab)
        frameEthnicity->ShowEthnicIntro();
    if (tab == kGroupReportsTab)
        frameEthnicity->ShowGroupIntro();
    DataFrame0->setVisible(tab == 1);
    // The staff choices stand in the left column, outside the area of DataFrame0, and are
    // therefore switched separately.
    DataFrame0->frameStaffIncludes->setVisible(tab == 1);
    if (tab == 1)
        DataFrame0->StaffReport();
    FrameFrequent->setVisible(tab == kFrequentInfractionsTab);
    if (tab == kFrequentInfractionsTab)
        FrameFrequent->FrequentInfractionsReport();
    DataFrame1->setVisible(tab == kRankOrderTab);
    DataFrame1->CloseAwardFrame();
    // Entering Rank Order puts the default dates back into the shared boxes, so dates typed on
    // another tab are not carried over.
    if (tab == kRankOrderTab) {
        DataFrame1->TabSelected();
        SetDefaultDateRange();
    }
}

// A file error is reported but does not stop the method; the range is put into the boxes either
// way. The day count comes last because it is derived from both dates. For an archive other than
// "current" it is left alone here.
void frmDataAnalysis::SetDefaultDateRange() {
    const DefaultRange range = DefaultDateRange(ws_);
    if (range.fileError != 0)
        Tell(ws_.platform, "A student record could not be written: error " + std::to_string(range.fileError),
             "VRS", MsgIcon::Exclamation);
    textTo->setText(ToQt(range.to));
    textFrom->setText(ToQt(range.from));
    if (ws_.dates.Archive == "current")
        textDaysBack->setText(ToQt(DayCountText(ws_, range.from, range.to)));
}

// Only Whole Year replaces the dates. The other two options keep what the boxes hold as a starting
// point and merely unlock them. The day count is written here for whichever archive is open, which
// SetDefaultDateRange does not do.
void frmDataAnalysis::OptRangeClick() {
    if (OptRange[0]->isChecked()) {
        SetDefaultDateRange();
        textDaysBack->setText(ToQt(DayCountText(ws_, FromQt(textFrom->text()), FromQt(textTo->text()))));
    }
    textDaysBack->setEnabled(OptRange[1]->isChecked());
    textFrom->setEnabled(OptRange[2]->isChecked());
    textTo->setEnabled(OptRange[2]->isChecked());
}

// A changed day count means a changed range, so old results go first, whichever option is on. The
// start date is then worked out only in Days mode, where the count is the user's input rather than
// a result.
void frmDataAnalysis::textDaysBackChange() {
    ResetAnalysisResults();
    if (!OptRange[1]->isChecked() || settingDays_)
        return;
    // toInt gives 0 for an empty or non-numeric text, so "" and "abc" both end up as "1". The
    // nested call made by setText computes the start date for that, and this call must return
    // without doing it again.
    const int days = textDaysBack->text().trimmed().toInt();
    if (days < 1) {
        textDaysBack->setText("1");  // runs this handler again
        return;
    }
    // When no start date can be worked out, the old one stays in the box.
    if (std::optional<std::string> from = DaysBackFrom(ws_, FromQt(textTo->text()), days))
        textFrom->setText(ToQt(*from));
}

// Dates drive the count only in Starting/Ending mode. In Days mode the count drives the start
// date, and answering here would feed the result back into its own source.
void frmDataAnalysis::DateBoxChange() {
    if (!OptRange[2]->isChecked())
        return;
    // Tells textDaysBackChange that this count came from the dates: it still clears old results
    // but does not derive a start date.
    settingDays_ = true;
    textDaysBack->setText(ToQt(DayCountText(ws_, FromQt(textFrom->text()), FromQt(textTo->text()))));
    settingDays_ = false;
}

void frmDataAnalysis::DateBoxLostFocus(QLineEdit* box) {
    // A box that holds no date keeps the text typed; the day count says "###".
    const DateBox which = box == textFrom ? DateBox::AnalysisFrom : DateBox::AnalysisTo;
    // When the rewritten text differs from the typed one, setText fires textChanged, so
    // DateBoxChange refreshes the day count without a call from here.
    if (std::optional<AnalysisDate> date = ReadAnalysisDate(ws_, which, FromQt(box->text())))
        box->setText(ToQt(date->text));
}

// The ticks are collected in box order, which is the order of the characters in GradeSpan;
// SelectedGrades depends on that match.
std::string frmDataAnalysis::Grades() const {
    std::vector<bool> ticked;
    for (QCheckBox* box : chkGrade)
        ticked.push_back(box->isChecked());
    return SelectedGrades(ws_.settings.GradeSpan, ticked);
}

// currentIndex is -1 when no tab is current; max turns that into the first kind instead of an
// invalid enum value.
EventKind frmDataAnalysis::Kind() const {
    return static_cast<EventKind>(std::max(0, EventTabStrip->currentIndex()));
}

// Clears what is displayed and locks printing, but leaves report_ as it was until the next scan
// replaces it. The print buttons must be off here, since they would otherwise print empty lists.
void frmDataAnalysis::ResetAnalysisResults() {
    InfractionTotal->clear();
    {
        const QSignalBlocker a(sortedStaffList), b(sortedInfractionItemList);
        sortedStaffList->clear();
        sortedInfractionItemList->clear();
    }
    for (QPushButton* button : {cmdPrintStaff, cmdPrintInfractions, cmdPrintBoth})
        button->setEnabled(false);
    cmdShowAll->hide();
    cmdViewInfractionList->show();
    // With no grade ticked there is nothing to scan, so View Lists is locked until a grade is
    // chosen.
    cmdViewInfractionList->setEnabled(!Grades().empty());
    // The rank order frame is the last one the constructor makes, so the pointer is tested before
    // a reset is passed on to it.
    if (DataFrame1)
        DataFrame1->ResetResults(!Grades().empty());
}

// Results belong to one kind of event, so changing the tab drops them. Kind() already reads the
// new tab when the print button gets its caption.
void frmDataAnalysis::EventTabClick() {
    ResetAnalysisResults();
    cmdViewInfractionList->setEnabled(true);
    cmdPrintInfractions->setText(QString::fromLatin1(TextsOf(Kind()).printCaption));
}

// The dates are checked before anything is cleared, so the scan starts only if the check says Run.
// The day numbers for the scan come from the check result, not from reading the boxes again.
void frmDataAnalysis::cmdViewInfractionListClick() {
    const DateCheckResult check = CheckAnalysisDates(ws_, FromQt(textFrom->text()), FromQt(textTo->text()));
    // The start text is saved first because the first setText overwrites it. The exchange happens
    // even when the check then refuses to run.
    if (check.flip) {
        const QString from = textFrom->text();
        textFrom->setText(textTo->text());
        textTo->setText(from);
    }
    if (check.check != DateCheck::Run)
        return;
    ResetAnalysisResults();
    EventScan scan = ScanEventCounts(ws_, Kind(), Grades(), check.fromDay, check.toDay);
    report_ = std::move(scan.report);
    // A cancelled scan leaves the lists empty as the reset left them, although report_ has already
    // been replaced.
    if (!scan.cancelled)
        FillEventLists();
    for (QPushButton* button : {cmdPrintStaff, cmdPrintBoth, cmdPrintInfractions})
        button->setEnabled(true);
}

// Clearing a list changes its current row, which would start a drill-down handler in the middle of
// filling; the blocker holds that back.
void frmDataAnalysis::ShowLines(QListWidget* list, const std::vector<std::string>& lines) {
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& line : lines)
        list->addItem(ToQt(line));
}

// The word brings its own leading space: 12 and " entries" give " 12 entries".
void frmDataAnalysis::SetTotal(int count, const char* word) {
    InfractionTotal->setText(" " + QString::number(count) + QString::fromLatin1(word));
}

// Returns both lists, the title and the total to the full view of report_. The buttons are left to
// the callers, which must swap Show All and View Lists themselves.
void frmDataAnalysis::FillEventLists() {
    ShowLines(sortedStaffList, report_.StaffLines());
    setWindowTitle(QString::fromLatin1(TextsOf(report_.kind).fullCaption));
    ShowLines(sortedInfractionItemList, report_.ItemLines());
    SetTotal(report_.Total(), " entries");
    shown_ = Shown::Full;
}

// Narrows the item list to one staff member while the staff list stays complete. It is also
// reached by moving through the list with the keyboard, since it follows the current row.
void frmDataAnalysis::StaffLineClick(int row) {
    if (printing_ || row < 0)
        return;
    // The first five characters hold the count and the gap, so "  12 ABC" yields "ABC"; substr
    // throws on a line shorter than five. The text is copied now because refilling the list below
    // deletes the item and makes the row number meaningless.
    std::string code = FromQt(sortedStaffList->item(row)->text()).substr(5);
    if (shown_ == Shown::Item) {
        // From an item's staff to a member's items: the full lists first.
        FillEventLists();
        cmdShowAll->hide();
        cmdViewInfractionList->show();
        const QSignalBlocker block(sortedStaffList);
        // The member stood at another row in the shorter list, so the row is looked up again by
        // name in the full one.
        for (int i = 0; i < sortedStaffList->count(); ++i) {
            if (FromQt(sortedStaffList->item(i)->text()).substr(5) == code)
                sortedStaffList->setCurrentRow(i);
        }
    }
    // The enabled print buttons tell PrintEventReportNow which lists to print. After a staff
    // drill-down only the item list is specific to the member, so only Print Infractions stays on.
    cmdPrintBoth->setEnabled(false);
    cmdPrintStaff->setEnabled(false);
    cmdPrintInfractions->setEnabled(true);
    {
        const QSignalBlocker block(sortedInfractionItemList);
        sortedInfractionItemList->clear();
    }
    cmdViewInfractionList->hide();
    cmdShowAll->show();
    setWindowTitle(QString::fromLatin1(TextsOf(report_.kind).staffDrill) + ToQt(code));
    ShowLines(sortedInfractionItemList, report_.ItemLinesOf(code));
    SetTotal(report_.StaffTotal(code), " entries");
    shown_ = Shown::Staff;
}

// The counterpart of StaffLineClick: narrows the staff list to those with this item and keeps the
// item list complete.
void frmDataAnalysis::ItemLineClick(int row) {
    if (printing_ || row < 0)
        return;
    const std::string line = FromQt(sortedInfractionItemList->item(row)->text());
    const std::string name = line.substr(5);
    if (shown_ == Shown::Staff) {
        FillEventLists();
        cmdShowAll->hide();
        cmdViewInfractionList->show();
        const QSignalBlocker block(sortedInfractionItemList);
        for (int i = 0; i < sortedInfractionItemList->count(); ++i) {
            if (FromQt(sortedInfractionItemList->item(i)->text()).substr(5) == name) {
                sortedInfractionItemList->setCurrentRow(i);
                break;
            }
        }
    }
    // Coming from a staff view, the clicked line holds that member's count, not the overall one.
    // If it says 2 and the refilled list says 15, the total must show 15, so the count is read
    // from the row selected there; the clicked line is the fallback.
    const QString count = sortedInfractionItemList->currentItem()
                              ? sortedInfractionItemList->currentItem()->text().left(4)
                              : ToQt(line.substr(0, 4));
    cmdPrintBoth->setEnabled(false);
    cmdPrintInfractions->setEnabled(false);
    cmdPrintStaff->setEnabled(true);
    cmdViewInfractionList->hide();
    cmdShowAll->show();
    setWindowTitle(QString::fromLatin1(TextsOf(report_.kind).itemDrill) + ToQt(name));
    ShowLines(sortedStaffList, report_.StaffLinesOf(name));
    // The count is already text, cut from the line with its padding, so it is joined directly
    // instead of going through SetTotal, which takes a number.
    InfractionTotal->setText(count + " entries");
    shown_ = Shown::Item;
}

// Goes back to the full lists from report_ without a new scan. Both lists are complete again, so
// all three print buttons come on.
void frmDataAnalysis::cmdShowAllClick() {
    FillEventLists();
    SetTotal(report_.Total(), " infractions");
    cmdShowAll->hide();
    cmdViewInfractionList->show();
    for (QPushButton* button : {cmdPrintInfractions, cmdPrintBoth, cmdPrintStaff})
        button->setEnabled(true);
}

// Selects the blocks by switching off the opposite button for the length of the print. Print Both
// has no opposite and leaves the two buttons as they are.
void frmDataAnalysis::PrintButtonClick(QPushButton* button) {
    QPushButton* other = button == cmdPrintStaff         ? cmdPrintInfractions
                         : button == cmdPrintInfractions ? cmdPrintStaff
                                                         : nullptr;
    if (other)
        other->setEnabled(false);
    PrintEventReportNow();
    // Needed when there is no printer: PrintEventReportNow then returns before it reaches its own
    // enabling of the buttons.
    if (other)
        other->setEnabled(true);
}

// Prints what the window shows, reading title, lines and total from the widgets, so a drill-down
// prints as a drill-down. All of it must be copied before FillEventLists, which rewrites the title
// and both lists.
void frmDataAnalysis::PrintEventReportNow() {
    if (!ws_.platform.printer)
        return;
    // While this is set, list selections and grade box clicks are ignored, so the lists being
    // copied stay as they are.
    printing_ = true;
    if (ws_.platform.progress)
        ws_.platform.progress->Show("Printing Report", 0);
    EventPrintout printout;
    printout.title = FromQt(windowTitle());
    printout.today = ws_.dates.dt;
    // For the whole year the line ends with today's date and ignores the date boxes; the other two
    // options quote the boxes as they stand.
    printout.rangeLine = OptRange[0]->isChecked()
                             ? "From beginning of school to " + ws_.dates.dt
                             : "From " + FromQt(textFrom->text()) + " to " + FromQt(textTo->text());
    printout.gradeLine = GradeLine(ws_.settings.GradeSpan, Grades(), ws_.dates.USA, ws_.settings.CANADA);
    // The enabled state of the buttons is the choice of blocks, set by PrintButtonClick or by the
    // last drill-down. Enabling them earlier in this method would print both lists.
    printout.staffBlock = cmdPrintStaff->isEnabled();
    printout.itemBlock = cmdPrintInfractions->isEnabled();
    for (int i = 0; i < sortedStaffList->count(); ++i)
        printout.staffLines.push_back(FromQt(sortedStaffList->item(i)->text()));
    for (int i = 0; i < sortedInfractionItemList->count(); ++i)
        printout.itemLines.push_back(FromQt(sortedInfractionItemList->item(i)->text()));
    printout.totalCaption = FromQt(InfractionTotal->text());
    printout.pageBottom = ws_.settings.PageBottom;
    PagePrinter page(*ws_.platform.printer, ws_.settings);
    ws_.platform.printer->SetDocumentName("Event report");
    PrintEventReport(page, printout);
    printing_ = false;
    // After printing, the window returns to the full view even if a drill-down was printed, and
    // the buttons are set to match.
    FillEventLists();
    cmdShowAll->hide();
    cmdViewInfractionList->show();
    for (QPushButton* b : {cmdPrintInfractions, cmdPrintBoth, cmdPrintStaff})
        b->setEnabled(true);
    if (ws_.platform.progress)
        ws_.platform.progress->Hide();
    EndPrintout(ws_.platform);
}

void frmDataAnalysis::cmdEnterStudentClick() {
    // The summary window reads the student found as it opens; none stays current.
    ScopedCurrentStudent borrowed(ws_.store);
    // If no student is found, the method ends here, and leaving the scope still ends the
    // borrowing.
    if (!AskForStudent(ws_, kSummaryTitle).found)
        return;
    ShowStudentSummary(ws_, this);
}

// The window deletes itself once it is closed, so the caller must not delete it afterwards or use
// the returned pointer after that.
frmDataAnalysis* OpenDataAnalysis(Workspace& ws, QWidget* parent) {
    auto* window = new frmDataAnalysis(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    CentreOnScreen(window);
    return window;
}

}  // namespace varsen
