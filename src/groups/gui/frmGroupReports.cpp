/*
 * Shows a list of students beside a set of print choices and prints the marked ones as one job.
 * items_ holds the data and the list rows mirror it: row i stands for items_[i], so a changed mark
 * goes into items_ first and is then drawn by ShowItem or ShowItems, with the counter recounted
 * from items_. The three radio buttons pick the period; the two date boxes matter for the third
 * alone and are checked when left and again when printing. startLeft_ and endLeft_ carry what was
 * read from the boxes from one check to the next.
 */
#include "groups/gui/frmGroupReports.h"

#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/StudentReport.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/DateBoxes.h"

namespace varsen {

namespace {

constexpr std::uint32_t kGroupReportsGreyBgr = 0xC0C0C0;
constexpr std::uint32_t kWarningYellowBgr = 0x80FFFF;  // RGB FFFF80
constexpr int kLeft = 120;
constexpr int kColumnWidth = 3960;
constexpr int kBelowList = 500;
constexpr int kRightOfList = 300;
constexpr char16_t kBullet = u'\u2022';

constexpr const char* kHelpStart = "Move pointer over items above to view help.";

QPushButton* ReportButton(QWidget* parent, const char* name, const char* caption, int left, int top) {
    return MakePlacedButton(parent, name, caption, left, top, 1215);
}

// The top of 1170 counts from the parent's corner, here Frame1, and is shared so that both boxes
// stand on one line; just the left edge differs.
QLineEdit* MakeDateBox(QWidget* parent, const char* name, int left) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    PlaceTwips(box, left, 1170, 975, 285);
    return box;
}

}  // namespace

frmGroupReports::frmGroupReports(Workspace& ws, std::vector<ReportListItem> items, QWidget* parent)
    : QDialog(parent), ws_(ws), items_(std::move(items)) {
    setObjectName("frmGroupReports");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, 8400, 4755);

    Frame1 = MakePlaced<QGroupBox>(this, "Frame1", "Make a selection:", kLeft, 120, kColumnWidth, 1575);
    Option1 = MakePlaced<QRadioButton>(Frame1, "Option1", "Full Report", 120, 270, 3700, 255);
    Option2 =
        MakePlaced<QRadioButton>(Frame1, "Option2", "Short Report (14 day window)", 120, 570, 3700, 255);
    Option3 = MakePlaced<QRadioButton>(Frame1, "Option3", "Report from:", 120, 870, 1500, 255);
    textStart = MakeDateBox(Frame1, "textStart", 360);
    Label1 = MakePlaced<QLabel>(Frame1, "Label1", "to", 1440, 1200, 300, 255);
    Label1->setAlignment(Qt::AlignCenter);
    textEnd = MakeDateBox(Frame1, "textEnd", 1800);
    // Ticked before the toggled signals are connected below, so this does not run KindChosen; the
    // call at the end of the constructor sets up the date boxes instead.
    Option1->setChecked(true);

    chkSkip = MakePlaced<QCheckBox>(this, "chkSkip", "Skip students with no discipline entries.", kLeft, 1815,
                                    kColumnWidth, 255);
    chkBeyondRestart = MakePlaced<QCheckBox>(
        this, "chkBeyondRestart", "Include entries beyond Restart Markers", kLeft, 2115, kColumnWidth, 255);

    Command1 = ReportButton(this, "Command1", "Mark All", kLeft, 2535);
    Command2 = ReportButton(this, "Command2", "Clear All", 1440, 2535);
    counter = MakePlaced<QLabel>(this, "counter", "0", 2760, 2595, 480, 255);
    counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = MakePlaced<QLabel>(this, "Label2", "marked.", 3300, 2595, 780, 255);
    Command3 = ReportButton(this, "Command3", "Print", kLeft, 3030);
    Command3->setDefault(true);
    Command4 = ReportButton(this, "Command4", "Close", 1440, 3030);
    help = MakePlaced<QCheckBox>(this, "help", "help", 2760, 3090, 1000, 255);
    warning = MakePlaced<QLabel>(this, "warning", kHelpStart, kLeft, 3540, kColumnWidth, 1095);
    warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    warning->setFrameShape(QFrame::Box);
    SetBackColor(warning, ColorFromBgr(kWarningYellowBgr));

    ListPrintJob = new QListWidget(this);
    ListPrintJob->setObjectName("ListPrintJob");
    PlaceTwips(ListPrintJob, 4200, 120, 4080, 4515);
    ListPrintJob->setFont(FormFont("Courier New", 9.75));
    ListPrintJob->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row numbers serve as indexes into items_, so the widget must not reorder its rows.
    ListPrintJob->setSortingEnabled(false);
    SetBackColor(ListPrintJob, ColorFromBgr(kWhiteBgr));
    ListPrintJob->setMouseTracking(true);

    helpTexts_ = new HelpTexts(help, warning);
    RegisterHelp();

    connect(ListPrintJob, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([this, item] { ListClick(item); }); });
    connect(ListPrintJob, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { RunGuarded([this, item] { ListDblClick(item); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetAllMarks(true); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetAllMarks(false); }); });
    connect(chkSkip, &QCheckBox::clicked, this, [this] { RunGuarded([this] { chkSkipClick(); }); });
    for (QRadioButton* kind : {Option1, Option2, Option3})
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            // Moving the choice toggles two buttons, one off and one on; reacting to the one that
            // goes on runs KindChosen once per change.
            if (on)
                KindChosen();
        });
    for (QLineEdit* box : {textStart, textEnd})
        connect(box, &QLineEdit::editingFinished, this,
                [this, box] { RunGuarded([this, box] { DateBoxLeft(box); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);

    KindChosen();
    ShowItems();
}

void frmGroupReports::RegisterHelp() {
    helpTexts_->Register(this, QString::fromLatin1(kHelpStart));
    helpTexts_->Register(warning, "Move the pointer over items above to view help.");
    helpTexts_->Register(Command4, "Click here or press [Esc] key when finished.");
    helpTexts_->Register(Command3,
                         "After you have set the print range and marked the students, click here or "
                         "press [Enter] key to print the reports.");
    helpTexts_->Register(Command1,
                         "Click here to mark every name in list for printing. Click names at the "
                         "right that you want to excluded.");
    helpTexts_->Register(Command2,
                         "Click here to clear all marks and then click on name or names you want "
                         "reports printed.");
    helpTexts_->Register(chkSkip,
                         "Check this box to remove marks from students with empty discipline records to "
                         "print fewer reports.");
    // Both boxes are read inside the function, the start first: with two bad dates the message is
    // about the start. Under the other two choices the dates are not looked at and the general
    // text is given.
    helpTexts_->Register(Frame1, [this] {
        if (Option3->isChecked() &&
            !ReportDateText(ws_, DateBox::GroupReportFrom, FromQt(textStart->text()), startLeft_))
            return QStringLiteral("You need enter a correct starting date");
        if (Option3->isChecked() &&
            !ReportDateText(ws_, DateBox::GroupReportTo, FromQt(textEnd->text()), endLeft_))
            return QStringLiteral("You need to enter a correct ending date");
        return QStringLiteral("Select the range of dates to be included here.");
    });
    // The number is read from the label inside the function, so the sentence carries the count of
    // the moment and not the one at construction. counter and Label2 share it.
    const auto countText = [this] {
        const QString n = counter->text();
        return "This indicates that " + n + " names are marked and " + n +
               " reports will be printed at one time when you click the Print button above.";
    };
    helpTexts_->Register(counter, countText);
    helpTexts_->Register(Label2, countText);
    helpTexts_->Register(ListPrintJob, [this] {
        // The pointer over the names counts as the user at work.
        StampLastActivity(ws_);
        return "The " + counter->text().trimmed() +
               " names marked here will be used in your print request. Click individual names to toggle "
               "mark on and off or use buttons at the left to set and clear all marks.  Double click a name "
               "to view the record.";
    });
}

// Redraws one row from items_. The index must be valid there and the row must already exist, since
// item(index) is null otherwise. A marked name gets a bullet in front and an unmarked one a blank,
// so in the fixed-width font the names stay in line.
void frmGroupReports::ShowItem(int index) {
    const ReportListItem& item = items_[static_cast<std::size_t>(index)];
    ListPrintJob->item(index)->setText(QChar(item.marked ? kBullet : u' ') + ToQt(item.displayName));
}

void frmGroupReports::ShowItems() {
    ListPrintJob->clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        ListPrintJob->addItem(QString());
        ShowItem(i);
    }
    counter->setText(QString::number(MarkedCount(items_)));
}

void frmGroupReports::SetAllMarks(bool marked) {
    if (items_.empty()) {
        ws_.platform.prompter->Beep();
        return;
    }
    for (ReportListItem& item : items_)
        item.marked = marked;
    ShowItems();
    ListPrintJob->setCurrentRow(-1);
}

void frmGroupReports::ListClick(QListWidgetItem* item) {
    const int row = ListPrintJob->row(item);
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    ReportListItem& listed = items_[static_cast<std::size_t>(row)];
    listed.marked = !listed.marked;
    ShowItem(row);
    counter->setText(QString::number(MarkedCount(items_)));
    ListPrintJob->setCurrentRow(row);
}

void frmGroupReports::ListDblClick(QListWidgetItem* item) {
    // The click that came with the double-click toggled the mark: put it back.
    ListClick(item);
    const int row = ListPrintJob->row(item);
    if (row < 0 || row >= static_cast<int>(items_.size()))
        return;
    // A result of 0 means there is no record to open, and the double-click ends here with the mark
    // already restored.
    const long n = ReportItemRecord(ws_, items_[static_cast<std::size_t>(row)]);
    if (n == 0)
        return;
    TimerGuard timers(ws_.Timers());
    ShowRecordAt(ws_, n, timers);
}

void frmGroupReports::chkSkipClick() {
    if (!chkSkip->isChecked()) {
        // Unticking marks the whole list again, including names that were cleared by hand before.
        SetAllMarks(true);
        return;
    }
    TimerGuard timers(ws_.Timers());
    // Works on items_ directly, so the rows and the counter have to be redrawn afterwards.
    UnmarkEmptyHistories(ws_, items_);
    ShowItems();
    ListPrintJob->setCurrentRow(-1);
}

void frmGroupReports::KindChosen() {
    const bool between = Option3->isChecked();
    for (QLineEdit* box : {textStart, textEnd}) {
        box->setEnabled(between);
        SetBackColor(box, between ? palette().color(QPalette::Window) : ColorFromBgr(kGroupReportsGreyBgr));
    }
    // DateBoxLeft may have disabled Print over a bad date. The other choices use no dates, so
    // Print must come back here, or a user who gives up on the dates could not print at all.
    if (!between)
        Command3->setEnabled(true);
}

// Runs when a date box is left or Enter is pressed in it. The reading is stored per box and handed
// to LeaveDateBox the next time, so a date already rewritten in the box can keep its earlier
// meaning. A bad date locks Print and the other box, so the way on is to correct this box or to
// pick another kind of report.
void frmGroupReports::DateBoxLeft(QLineEdit* box) {
    if (!Option3->isChecked())
        return;
    QLineEdit* other = box == textStart ? textEnd : textStart;
    const DateBox row = box == textStart ? DateBox::GroupReportFrom : DateBox::GroupReportTo;
    std::optional<LeftDateBox>& left = LeftOf(box);
    left = LeaveDateBox(ws_, row, FromQt(box->text()), left);
    if (left->reading.code) {
        box->setText(ToQt(left->shown));
        Command3->setEnabled(true);
        other->setEnabled(true);
        // The yellow label is both help panel and warning, so after a good date it stays visible
        // just while help is ticked.
        warning->setVisible(help->isChecked());
        return;
    }
    warning->setText(box == textStart ? "Warning: Start date does not make sense"
                                      : "Warning: End date does not make sense");
    // Shown even with help unticked, because Print is about to be disabled and the user needs the
    // reason.
    warning->show();
    ws_.platform.prompter->Beep();
    Command3->setEnabled(false);
    other->setEnabled(false);
}

void frmGroupReports::Command3Click() {
    const ReportChoice choice = Option3->isChecked()   ? ReportChoice::FromTo
                                : Option2->isChecked() ? ReportChoice::Short
                                                       : ReportChoice::Full;
    // The dates are judged here again, because Print can be enabled while a box holds a bad date:
    // enter one, choose the full report, then go back to the third choice.
    const ReportPeriod period =
        ReadReportPeriod(ws_, choice, FromQt(textStart->text()), FromQt(textEnd->text()),
                         DateBox::GroupReportFrom, DateBox::GroupReportTo, startLeft_, endLeft_);
    if (items_.empty() || period.refusedBox != 0) {
        ws_.platform.prompter->Beep();
        return;
    }
    if (!ConfirmGroupReports(ws_, items_))
        return;
    TimerGuard timers(ws_.Timers());
    // Read from its box at every print: unticking it takes effect at once.
    const GroupReportsResult printed = PrintGroupReports(ws_, items_, period, chkBeyondRestart->isChecked());
    // lastPrinted is a position in items_ and so a row number; below 0 the selection is left
    // alone.
    if (printed.lastPrinted >= 0)
        ListPrintJob->setCurrentRow(printed.lastPrinted);
}

// The window is a child of the member list and deletes itself on closing, so the returned pointer
// is good for no longer than that. Without a member list it keeps its default title and place.
frmGroupReports* ShowGroupReports(Workspace& ws, std::vector<ReportListItem> items, QWidget* memberList) {
    auto* window = new frmGroupReports(ws, std::move(items), memberList);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (memberList) {
        window->setWindowTitle(QString::fromLatin1(kGroupReportsCaption.data(),
                                                   static_cast<qsizetype>(kGroupReportsCaption.size())) +
                               memberList->windowTitle());
        window->move(memberList->pos() + QPoint(twips(kRightOfList), twips(kBelowList)));
    }
    window->show();
    return window;
}

}  // namespace varsen
