/*
 * Lets the user mark infraction codes and list or print the students who have at least a minimum
 * number of them. The marks have no store of their own: each is the first character of a line in
 * InfractionsList, and MarkedCodes reads them back from there. View and Print both check the dates
 * first, then gather kind, codes, minimum, grades and days through Settings and hand them to the
 * scan. A change of marks calls HideResults, because the listed students no longer answer the
 * marks on screen. The busy_ flag makes the code list ignore clicks while marks are being changed
 * or a run is under way.
 */
#include "analysis/gui/FrequentFrame.h"

#include <QKeySequence>

#include "analysis/gui/AnalysisInputs.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/opening/RecordLookup.h"
#include "store/records/Names.h"
#include "store/records/StudentFlags.h"

namespace varsen {

namespace {

// Positions and sizes for PlaceTwips. The wide list runs from 120 to 5175 (120 + 5055). When
// narrowed it ends at 2535, and the result list takes 2595 to 5175, so both layouts keep the same
// right edge and clear the buttons at 5295.
constexpr int kWideList = 5055;
constexpr int kNarrowList = 2415;
constexpr int kListTop = 1020;
constexpr int kListHeight = 2520;
constexpr int kButtonLeft = 5295;
constexpr int kButtonWidth = 1305;
// The mark that takes the place of the leading blank of a code line. Set-up, toggling and
// MarkedCodes all rely on it being exactly one character at position 0.
const QChar kMark(0x2022);

constexpr const char* kFrequentFrameFrameHelp =
    "The Frequent Infractions Report will allow you to print names of students who have received multiple "
    "entries of particular infractions. This is handy if you want to put groups together to work at "
    "currecting certain behaviors.";
constexpr const char* kOptionHelp =
    "Use these radio buttons to switch between Standard and Minor Infractions and Administrative "
    "Assignments.";
constexpr const char* kMinimumHelp =
    "Only students with this number or more of the infractions marked below will be included in your printed "
    "list.";
constexpr const char* kFrequentFrameListHelp =
    "Click any item in this list to toggle the mark on and off. The computer will search for only marked "
    "entries You may also use the MARK ALL and CLEAR ALL buttons to quickly set your choices.";
constexpr const char* kMarkAllHelp =
    "Click here to quickly mark all of the items above. Then click individual items to unmark them if you "
    "wish.";
constexpr const char* kClearHelp =
    "Click here to quickly unmark all of the items above. Then click individual items to remark them if you "
    "wish.";
constexpr const char* kFrequentFrameViewHelp =
    "Click here to view the students and number of infractions without printing. You may then double click a "
    "student's name to view his/her record.";
constexpr const char* kFrequentFramePrintHelp = "Click here to print the report.";
constexpr const char* kCloseHelp = "Click here when you are done.";
constexpr const char* kResultHelp =
    "The number to the left of each name is the number of entries matching your settings assigned each "
    "student. You may double click any name here to view that student's record.";

// Set for the length of a piece of work, cleared however it ends.
class BusyMark {
public:
    // The destructor writes false, not the value found here, so a second mark on the same flag
    // inside the first would clear it too early. Callers create it after their early returns and
    // don't nest it.
    explicit BusyMark(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyMark() { busy_ = false; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    bool& busy_;
};

}  // namespace

FrequentFrame::FrequentFrame(frmDataAnalysis& window, Workspace& ws)
    : QGroupBox("Frequent Infractions Report", &window), window_(window), ws_(ws) {
    setObjectName("FrameFrequent");
    optStandard = MakePlaced<QRadioButton>(this, "optStandard", "Infractions", 120, 300, 1320, 255);
    Option2 = MakePlaced<QRadioButton>(this, "Option2", "Minor Infractions", 1560, 300, 1920, 255);
    optAdminAssign =
        MakePlaced<QRadioButton>(this, "optAdminAssign", "Admin. Assignments", 3600, 300, 2160, 255);
    optStandard->setChecked(true);
    Label2 = MakePlaced<QLabel>(this, "Label2", "Minimum number of infractions:", 120, 660, 2880, 255);
    MinBox = new QLineEdit("3", this);
    MinBox->setObjectName("MinBox");
    PlaceTwips(MinBox, 3060, 630, 615, 285);

    InfractionsList = new QListWidget(this);
    InfractionsList->setObjectName("InfractionsList");
    InfractionsList->setFont(FormFont("Courier New", 8.25));
    PlaceTwips(InfractionsList, 120, kListTop, kWideList, kListHeight);
    stuList = new QListWidget(this);
    stuList->setObjectName("stuList");
    stuList->setFont(FormFont("Courier New", 8.25));
    // Shares top and height with the code list and fills what the narrow form leaves free: 5055 -
    // 2415 - 60 = 2580 wide. It stays hidden until a View, so the code list can start at full
    // width.
    PlaceTwips(stuList, 120 + kNarrowList + 60, kListTop, kWideList - kNarrowList - 60, kListHeight);
    stuList->hide();
    // Side by side both lists are narrow: a long code name or student name
    // goes on to a second line rather than being cut at the list's edge.
    for (QListWidget* list : {InfractionsList, stuList}) {
        list->setWordWrap(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    Label4 = MakePlaced<QLabel>(this, "Label4", "", 120 + kNarrowList + 60, kListTop + kListHeight + 60,
                                kWideList - kNarrowList - 60, 255);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cmdMarkAll = MakeButton(this, "cmdMarkAll", "Mark All");
    PlaceTwips(cmdMarkAll, kButtonLeft, kListTop, kButtonWidth, 375);
    cmdClearMarks = MakeButton(this, "cmdClearMarks", "Clear All");
    PlaceTwips(cmdClearMarks, kButtonLeft, kListTop + 450, kButtonWidth, 375);
    cmdPrintFrequents = MakeButton(this, "cmdPrintFrequents", "Print");
    PlaceTwips(cmdPrintFrequents, kButtonLeft, kListTop + 900, kButtonWidth, 375);
    Command4 = MakeButton(this, "Command4", "View");
    PlaceTwips(Command4, kButtonLeft, kListTop + 1350, kButtonWidth, 375);
    Command3 = MakeButton(this, "Command3", "Close");
    PlaceTwips(Command3, kButtonLeft, kListTop + kListHeight - 375, kButtonWidth, 375);
    // Escape acts as Close, and Close is connected to the analysis window itself, so either one
    // closes the whole window and not just this frame.
    Command3->setShortcut(QKeySequence(Qt::Key_Escape));

    // The clicked signal comes from the user and not from setChecked, so the default choice made
    // above fills no list. The first fill comes from FrequentInfractionsReport.
    for (QRadioButton* option : {optStandard, Option2})
        connect(option, &QRadioButton::clicked, this,
                [this] { RunGuarded([this] { FrequentInfractionSetUp(); }); });
    connect(optAdminAssign, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { FrequentInfractionSetUp(); }); });
    connect(InfractionsList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { InfractionsListClick(InfractionsList->row(item)); });
    });
    connect(cmdMarkAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { MarkAll(true); }); });
    connect(cmdClearMarks, &QPushButton::clicked, this, [this] { RunGuarded([this] { MarkAll(false); }); });
    connect(cmdPrintFrequents, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintFrequentsClick(); }); });
    // The first action is the plain View. The second passes hidden = true, which makes ViewRelease
    // ask about the export file before it scans.
    ConnectReleaseActions(
        Command4, [this] { ViewRelease(false); }, [this] { ViewRelease(true); });
    connect(Command3, &QPushButton::clicked, &window_, &QWidget::close);
    connect(stuList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { stuListDblClick(stuList->row(item)); });
    });

    // Help texts go into the analysis window's help label; moving over the
    // frame or its lists is a user action, help or not.
    auto* help = new HelpTexts(window_.chkDataHelp, window_.help);
    for (QWidget* active : std::initializer_list<QWidget*>{this, InfractionsList, stuList}) {
        const char* text = active == this      ? kFrequentFrameFrameHelp
                           : active == stuList ? kResultHelp
                                               : kFrequentFrameListHelp;
        // Registered as a function and not as fixed text, so that the activity stamp is made each
        // time the help is asked for. The captured pointer refers to a string constant and stays
        // valid after the constructor ends.
        help->Register(active, std::function<QString()>([this, text] {
                           StampLastActivity(ws_);
                           return QString::fromLatin1(text);
                       }));
    }
    for (QWidget* option : std::initializer_list<QWidget*>{optStandard, Option2, optAdminAssign})
        help->Register(option, QString::fromLatin1(kOptionHelp));
    help->Register(Label2, QString::fromLatin1(kMinimumHelp));
    help->Register(MinBox, QString::fromLatin1(kMinimumHelp));
    help->Register(cmdMarkAll, QString::fromLatin1(kMarkAllHelp));
    help->Register(cmdClearMarks, QString::fromLatin1(kClearHelp));
    help->Register(Command4, QString::fromLatin1(kFrequentFrameViewHelp));
    help->Register(cmdPrintFrequents, QString::fromLatin1(kFrequentFramePrintHelp));
    help->Register(Command3, QString::fromLatin1(kCloseHelp));
    // With no count on show, the function returns the text the help label already holds, so
    // pointing at the empty label changes nothing.
    help->Register(Label4, std::function<QString()>([this] {
                       if (Label4->text().isEmpty())
                           return window_.help->text();
                       return "There are " + Label4->text() + " students displayed in the view list.";
                   }));
    hide();
}

// Admin. Assignments is tested first, then Minor Infractions; anything else counts as Infractions,
// so a kind is returned even if no button were checked.
FrequentKind FrequentFrame::Kind() const {
    if (optAdminAssign->isChecked())
        return FrequentKind::DirectAssign;
    return Option2->isChecked() ? FrequentKind::Minors : FrequentKind::Infractions;
}

void FrequentFrame::FrequentInfractionsReport() {
    FrequentInfractionSetUp();
}

// Rebuilds the code list for the chosen kind. Each line gets a blank in front as the place for its
// mark, so a code line starting with "A" is stored as " A" and its code sits at position 1. All
// marks are lost, since they exist only in the old lines.
void FrequentFrame::FrequentInfractionSetUp() {
    const QSignalBlocker block(InfractionsList);
    InfractionsList->clear();
    for (const std::string& line : FrequentCodeLines(ws_, Kind()))
        InfractionsList->addItem(" " + ToQt(line));
    // With no codes there is nothing to mark, so Mark All is greyed until a kind with codes is
    // chosen.
    cmdMarkAll->setEnabled(InfractionsList->count() > 0);
}

// Returns to the layout before a View: result list hidden, count empty, code list at full width,
// and the button reading View instead of Refresh. The result lines themselves stay in the hidden
// list until the next ViewRelease clears them.
void FrequentFrame::HideResults() {
    stuList->hide();
    Label4->clear();
    PlaceTwips(InfractionsList, 120, kListTop, kWideList, kListHeight);
    Command4->setText("View");
}

// Toggles the mark of one line. Clicks are dropped while busy_ is set, so the codes can't change
// in the middle of a run.
void FrequentFrame::InfractionsListClick(int row) {
    if (busy_ || row < 0)
        return;
    const BusyMark busy(busy_);
    HideResults();
    QListWidgetItem* item = InfractionsList->item(row);
    QString text = item->text();
    // Position 0 exists because FrequentInfractionSetUp puts a blank before each line. " A"
    // becomes the mark followed by "A", and a second click restores the blank.
    text[0] = text[0] == kMark ? QChar(' ') : kMark;
    item->setText(text);
    // The selection is removed so that the mark alone shows whether a code is chosen.
    InfractionsList->clearSelection();
    InfractionsList->setCurrentRow(-1);
}

// Sets all lines to the same state instead of toggling them, so lines that already have that state
// keep it.
void FrequentFrame::MarkAll(bool mark) {
    const BusyMark busy(busy_);
    HideResults();
    for (int i = 0; i < InfractionsList->count(); ++i) {
        QListWidgetItem* item = InfractionsList->item(i);
        QString text = item->text();
        if (!text.isEmpty())
            text[0] = mark ? kMark : QChar(' ');
        item->setText(text);
    }
    InfractionsList->clearSelection();
    InfractionsList->setCurrentRow(-1);
}

// Joins the character after the mark of each marked line, in list order: marked lines with codes A
// and C give "AC". A line holding nothing after its mark is skipped, and no marks at all give an
// empty string.
std::string FrequentFrame::MarkedCodes() const {
    std::string codes;
    for (int i = 0; i < InfractionsList->count(); ++i) {
        const QString text = InfractionsList->item(i)->text();
        if (text.size() > 1 && text[0] == kMark)
            codes += FromQt(text.mid(1, 1));
    }
    return codes;
}

// The one place where the frame's controls become scan settings, so View and Print count by the
// same rules. The caller supplies the days from a date check that has succeeded.
FrequentSettings FrequentFrame::Settings(const std::string& grades, const DateCheckResult& range) const {
    FrequentSettings settings;
    settings.kind = Kind();
    settings.codes = MarkedCodes();
    settings.minimum = FieldNumber(FromQt(MinBox->text()));
    settings.grades = grades;
    settings.fromDay = range.fromDay;
    settings.toDay = range.toDay;
    return settings;
}

void FrequentFrame::ViewRelease(bool hidden) {
    // The timers stay stopped for the whole run, so that no request is
    // applied to the student file while the scan reads it.
    TimerGuard timers(ws_.Timers());
    const std::optional<DateCheckResult> range = CheckWindowDates(window_, ws_);
    if (!range)
        return;
    bool exporting = false;
    // The export question comes before any change to the screen, so Cancel leaves the earlier
    // results and layout as they were.
    if (hidden) {
        const FrequentExportChoice choice = AskFrequentExport(ws_);
        if (choice == FrequentExportChoice::Cancel)
            return;
        exporting = choice == FrequentExportChoice::Export;
    }
    const BusyMark busy(busy_);
    PlaceTwips(InfractionsList, 120, kListTop, kNarrowList, kListHeight);
    stuList->clear();
    stuList->show();
    const FrequentView view = RunFrequentView(ws_, Settings(TickedGrades(window_, ws_), *range), exporting);
    // A run that did not complete shows no partial list. The button caption is left alone, as it
    // turns to Refresh only after a full run.
    if (!view.completed) {
        stuList->clear();
        return;
    }
    for (const std::string& line : view.lines)
        stuList->addItem(ToQt(line));
    Label4->setText(QString::number(view.listed));
    Command4->setText("Refresh");
}

// Makes its own scan from the present settings instead of printing the lines in stuList, so no
// View is needed first. Without valid dates or a printer it ends before anything is started.
void FrequentFrame::cmdPrintFrequentsClick() {
    TimerGuard timers(ws_.Timers());
    const std::optional<DateCheckResult> range = CheckWindowDates(window_, ws_);
    if (!range || !ws_.platform.printer)
        return;
    const BusyMark busy(busy_);
    PagePrinter page(*ws_.platform.printer, ws_.settings);
    ws_.platform.printer->SetDocumentName("Frequent infractions");
    // The last argument carries the minimum and both dates as typed, beside the parsed values in
    // the settings.
    RunFrequentPrint(
        ws_, page, Settings(TickedGrades(window_, ws_), *range),
        {FromQt(MinBox->text()), FromQt(window_.textFrom->text()), FromQt(window_.textTo->text())});
}

void FrequentFrame::stuListDblClick(int row) {
    if (row < 0)
        return;
    // The name starts at position 4, after the count: "  5 Smith, Ann" gives "Smith, Ann". A line
    // of four characters or fewer gives an empty name, and one without ", " is not taken for a
    // student; both end here.
    const std::string line = FromQt(stuList->item(row)->text());
    const std::string name = line.size() > 4 ? line.substr(4) : std::string();
    if (name.find(", ") == std::string::npos)
        return;
    // The student of the line, by the whole stored name: a name that only
    // begins the same way is another student.
    const long n = FindRecordByName(ws_, RemoveFirstComma(name));
    // Record number 0 means that no stored name matched, so nothing is opened.
    if (n == 0)
        return;
    TimerGuard timers(ws_.Timers());
    ShowRecordAt(ws_, n, timers);
}

}  // namespace varsen
