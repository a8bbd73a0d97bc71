/*
 * Ranks students by demerits or Bravo points, or lists them by name, and offers the result for
 * printing, export and the award of bonus points. View List scans the students once into all_ and
 * keeps the settings used in scanOptions_. ShowRanking then orders and cuts that scan into shown_,
 * which feeds the lists on screen, the printout, the export and the bonus candidates. ResetResults
 * empties all of this, and scanned_ tells the order buttons whether there is a scan to rearrange.
 * The award controls lie on a second frame drawn over the first, with their own list in bonus_.
 */
#include "analysis/gui/RankOrderFrame.h"

#include <QMouseEvent>

#include "analysis/BonusPoints.h"
#include "analysis/gui/AnalysisInputs.h"
#include "analysis/gui/frmDataAnalysis.h"
#include "base/NetworkTimers.h"
#include "base/NumberText.h"
#include "groups/ListExport.h"
#include "groups/gui/frmCSV.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/HiddenActions.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Positions and sizes for PlaceTwips. The right column starts 120 past the lists, which end at 120
// + 3720 = 3840. Frame width and height are used for the award frame, which has to cover
// everything here.
constexpr int kFrameWidth = 6720;
constexpr int kFrameHeight = 4140;
constexpr int kRight = 3960;
constexpr int kRightWidth = 2640;
constexpr int kRankOrderFrameButtonTop = 3660;

constexpr const char* kRankOrderFrameViewHelp = "Click here to display list you have requested. ";
// This and the other texts that start with a blank are appended to another help text by
// RegisterHelp while certain controls are in a given state; the blank separates the two sentences.
constexpr const char* kViewEmptyHelp =
    " The PRINT LIST and SHOW AWARD FRAME buttons are disabled because your list is currently empty.  Click "
    "here first.";
constexpr const char* kDefaultsHelp = "Click here to quickly reset all the controls on this window.";
constexpr const char* kRankOrderFramePrintHelp =
    "Click here to print a copy of the list in the window above.";
constexpr const char* kRankOrderFrameListHelp =
    "Click once on any name here and you can view the rank order of that student at the bottom left corner "
    "of "
    "this list. Double click on any name to open that student's record.";
constexpr const char* kTotalEmptyHelp =
    "After you request a list by clicking VIEW LIST below, you will see the total number of students in the "
    "list here.";
constexpr const char* kTotalHelp = "This is the number of students in the current list.";
constexpr const char* kRankHelp =
    "This number indicates the rank order of the selected student above. Your biggest offender is ranked "
    "number 1.";
constexpr const char* kRankEmptyHelp =
    "Click on a student name above to see a number indicating rank here.  A number only appears if the list "
    "displays rank order.";
constexpr const char* kOrderHelp =
    "Use these controls to switch between a high-low and low-high display on the list at the right.";
constexpr const char* kOrderOffHelp =
    " These items are disabled, make sure that BY DEMERITS above and WHOLE LIST below are selected to turn "
    "them back on.";
constexpr const char* kListFrameHelp =
    "If you would like to list your students alphabetically instead of rank order, you may do so here. Many "
    "options on this screen will be disabled when alphabetical order is selected.";
constexpr const char* kListFrameTopHelp =
    " These items are disabled, click the WHOLE LIST button below to turn them back on.";
constexpr const char* kCutHelp =
    "Often you may only want a list of your most frequenct offenders. Select TOP here and enter the number "
    "of "
    "names you would like to display. \r\r\nSelect MAX here and enter the maximum number of demerits of the "
    "students you want to display.";
constexpr const char* kDateHelp =
    "The computer has scanned your data for the earliest date that a student record was created for the FROM "
    "date.  The TO date is today's date.  You may change these dates. Note: you may enter dates in any valid "
    "format.  Examples: 11-04, 11-4, Nov. 4, etc.";
constexpr const char* kAwardFrameHelp = "Click here to view your Bravo Point options.";
constexpr const char* kBonusHelp =
    "If you would like to award bonus Bravo Points to students you can set the parameters here.  Choose "
    "between 1 and 5 points. Select the minimum number of demerits a student must have and the date for your "
    "entries. Then click View Bonus List.";

// Overwrites the caption in place from the first `word`, keeping its length.
QString OverwriteFrom(const QString& caption, const QString& word, const QString& with) {
    // A caption without the word is returned unchanged.
    const int at = caption.indexOf(word);
    if (at < 0)
        return caption;
    QString out = caption;
    // The copy stops at the end of the caption, so its length never grows. In "By Demerits" the
    // word is found at 3 with 8 characters left, so 8 of the 10 characters of "Bravos    " are
    // used, giving "By Bravos" and two blanks.
    const int n = std::min<int>(static_cast<int>(out.size()) - at, static_cast<int>(with.size()));
    out.replace(at, n, with.left(n));
    return out;
}

// Both lists get the same place and size, so they lie on top of each other and the handlers switch
// between them by showing one and hiding the other.
QListWidget* MakeRankList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFont(FormFont("Courier", 9.75));
    PlaceTwips(list, 120, 240, 3720, 2760);
    return list;
}

// A label that reports a click (the date help).
class ClickLabel : public QLabel {
public:
    // The function must not be empty: mousePressEvent calls it without a test, and calling an
    // empty std::function throws.
    ClickLabel(QWidget* parent, std::function<void()> click) : QLabel(parent), click_(std::move(click)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        click_();
        QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> click_;
};

}  // namespace

RankOrderFrame::RankOrderFrame(frmDataAnalysis& window, Workspace& ws)
    : QGroupBox(&window), window_(window), ws_(ws) {
    setObjectName("DataFrame1");

    // RankList holds the ascending order. ReverseList holds the descending and also the
    // alphabetical order, and is the one shown at the start.
    RankList = MakeRankList(this, "RankList");
    ReverseList = MakeRankList(this, "ReverseList");
    ReverseList->hide();
    rank = MakePlaced<QLabel>(this, "rank", "", 120, 3060, 1200, 255);
    total = MakePlaced<QLabel>(this, "total", "", 2520, 3060, 1320, 255);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = new ClickLabel(this, [this] { window_.help->setText(QString::fromLatin1(kDateHelp)); });
    Label3->setObjectName("Label3");
    PlaceTwips(Label3, 120, 3360, 3720, 255);

    // Qt makes radio buttons exclusive among those with the same parent. The three group boxes are
    // therefore what keeps the list, order and cut choices independent of each other.
    frameList = MakePlaced<QGroupBox>(this, "frameList", "List", kRight, 120, kRightWidth, 660);
    optDemerits = MakePlaced<QRadioButton>(frameList, "optDemerits", "by demerits", 120, 210, 2400, 210);
    optAlpha = MakePlaced<QRadioButton>(frameList, "optAlpha", "alphabetically", 120, 420, 2400, 210);
    frameOrder = MakePlaced<QGroupBox>(this, "frameOrder", "Order", kRight, 840, kRightWidth, 660);
    optAscending = MakePlaced<QRadioButton>(frameOrder, "optAscending", "ascending", 120, 210, 2400, 210);
    optDescending = MakePlaced<QRadioButton>(frameOrder, "optDescending", "descending", 120, 420, 2400, 210);
    frameCut = MakePlaced<QGroupBox>(this, "frameCut", "", kRight, 1560, kRightWidth, 1020);
    optWhole = MakePlaced<QRadioButton>(frameCut, "optWhole", "Whole List", 120, 120, 2400, 255);
    optTop = MakePlaced<QRadioButton>(frameCut, "optTop", "Top:", 120, 420, 900, 255);
    txtRange = MakePlaced<QLineEdit>(frameCut, "txtRange", "20", 1080, 400, 600, 285);
    optLessThan = MakePlaced<QRadioButton>(frameCut, "optLessThan", "Max:", 120, 720, 900, 255);
    LessThanDemerits = MakePlaced<QLineEdit>(frameCut, "LessThanDemerits", "0", 1080, 700, 600, 285);
    labelDmrts = MakePlaced<QLabel>(frameCut, "labelDmrts", "dmrts", 1740, 720, 780, 255);
    chkBravoOnly = MakePlaced<QCheckBox>(this, "chkBravoOnly", "Show \"Bravo Points\" only", kRight, 2640,
                                         kRightWidth, 255);
    SubBravos = MakePlaced<QCheckBox>(this, "SubBravos", "Subtract \"Bravo Points\" ", kRight, 2940,
                                      kRightWidth, 255);

    cmdViewList = MakeButton(this, "cmdViewList", "View List");
    PlaceTwips(cmdViewList, 120, kRankOrderFrameButtonTop, 1200, 375);
    cmdDefaults = MakeButton(this, "cmdDefaults", "Default Settings");
    PlaceTwips(cmdDefaults, 1380, kRankOrderFrameButtonTop, 1620, 375);
    cmdPrintRankOrder = MakeButton(this, "cmdPrintRankOrder", "Print List");
    PlaceTwips(cmdPrintRankOrder, 3060, kRankOrderFrameButtonTop, 1200, 375);
    // Print and the award button work on shown_, so they stay off until View List has filled it.
    cmdPrintRankOrder->setEnabled(false);
    cmdShowAwardFrame = MakeButton(this, "cmdShowAwardFrame", "Show \"Award Bonus\" Frame");
    PlaceTwips(cmdShowAwardFrame, 4320, kRankOrderFrameButtonTop, 2280, 375);
    cmdShowAwardFrame->setEnabled(false);

    // Connects a button's clicked signal through RunGuarded. That signal comes from the user or
    // from click(), but not from setChecked(), a difference the defaults below and
    // SetRankOrderDefaults rely on.
    const auto on = [this](QAbstractButton* control, std::function<void()> act) {
        connect(control, &QAbstractButton::clicked, this, [act] { RunGuarded(act); });
    };
    // With a scan at hand, only the order in scanOptions_ is changed and the stored students are
    // ranked again. Without one, the handler just switches to the other, empty list. The rank
    // shown belonged to a line of the old order, so it is cleared.
    on(optAscending, [this] {
        if (scanned_) {
            scanOptions_.order = RankOrder::Ascending;
            ShowRanking();
        }
        RankList->show();
        ReverseList->hide();
        rank->clear();
    });
    on(optDescending, [this] {
        if (scanned_) {
            scanOptions_.order = RankOrder::Descending;
            ShowRanking();
        }
        RankList->hide();
        ReverseList->show();
        rank->clear();
    });
    // Order and Top have no meaning in a list by name, so they are disabled; Max is left usable,
    // and Options() still applies it. The rank label stays hidden until the next View List.
    on(optAlpha, [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{optAscending, optDescending, optWhole, optTop})
            w->setEnabled(false);
        RankList->hide();
        ReverseList->show();
        rank->hide();
        window_.ResetAnalysisResults();
    });
    // Undoes the disabling done for the alphabetical list and brings back the list that fits the
    // checked order. The results are reset because they were made under the other choice.
    on(optDemerits, [this] {
        for (QWidget* w : std::initializer_list<QWidget*>{optAscending, optDescending, optWhole, optTop})
            w->setEnabled(true);
        (optAscending->isChecked() ? RankList : ReverseList)->show();
        rank->hide();
        window_.ResetAnalysisResults();
    });
    // Whole List also puts the order back to descending. setChecked does not run the handler of
    // optDescending, so the lists are switched here by hand.
    on(optWhole, [this] {
        optDescending->setChecked(true);
        RankList->hide();
        ReverseList->show();
        for (QWidget* w : std::initializer_list<QWidget*>{optAscending, optDescending, optDemerits, optAlpha})
            w->setEnabled(true);
        window_.ResetAnalysisResults();
        rank->clear();
    });
    on(optTop, [this] { window_.ResetAnalysisResults(); });
    on(chkBravoOnly, [this] { chkBravoOnlyClick(); });
    on(cmdViewList, [this] { cmdViewListClick(); });
    on(cmdDefaults, [this] { SetRankOrderDefaults(); });
    on(cmdShowAwardFrame, [this] { ShowAwardFrame(); });
    // The plain action prints the list; the hidden one writes the same list to a file.
    ConnectReleaseActions(
        cmdPrintRankOrder, [this] { PrintList(); }, [this] { ExportList(); });
    for (QListWidget* list : {RankList, ReverseList}) {
        // The row is -1 when a list loses its current line, for instance on being emptied;
        // ListClick ignores that.
        connect(list, &QListWidget::currentRowChanged, this,
                [this, list](int row) { RunGuarded([this, list, row] { ListClick(list, row); }); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
            RunGuarded([this, list, item] { ListDoubleClick(list, list->row(item)); });
        });
    }

    // The award frame must exist before RegisterHelp, which registers a text for it.
    BuildBonusFrame();
    RegisterHelp();
    // The defaults are set with setChecked, so no click handler runs and the window is not asked
    // to reset its results while this frame is still being built.
    optDemerits->setChecked(true);
    optDescending->setChecked(true);
    optWhole->setChecked(true);
    hide();
}

// Builds the award frame over the tab's controls and a cover over the date and grade boxes. Both
// are made once and then only shown and hidden.
void RankOrderFrame::BuildBonusFrame() {
    Frame8 =
        MakePlaced<QGroupBox>(this, "Frame8", "Award Bonus Bravo Points", 0, 0, kFrameWidth, kFrameHeight);
    // Drawn over the tab's own controls, so it needs its own background.
    Frame8->setAutoFillBackground(true);
    BonusList = new QListWidget(Frame8);
    BonusList->setObjectName("BonusList");
    // The rows must stay in the order of bonus_, because a double click uses the row number as an
    // index into it. Sorting the list would open the wrong student's record.
    BonusList->setSortingEnabled(false);
    PlaceTwips(BonusList, 120, 300, 3240, 3120);
    BonusCount = MakePlaced<QLabel>(Frame8, "BonusCount", "", 120, 3480, 3240, 255);

    const int x = 3480;
    BonusPoints = MakePlaced<QLineEdit>(Frame8, "BonusPoints", "1", x, 300, 420, 285);
    labelBonusFor = MakePlaced<QLabel>(Frame8, "labelBonusFor", "Bravo pts for <=", x + 480, 315, 1560, 255);
    BonusNum = MakePlaced<QLineEdit>(Frame8, "BonusNum", "0", x + 2100, 300, 420, 285);
    BonusNum->setAlignment(Qt::AlignCenter);
    labelDmts = MakePlaced<QLabel>(Frame8, "labelDmts", "dmts", x + 2580, 315, 540, 255);
    labelUseDate = MakePlaced<QLabel>(Frame8, "labelUseDate", "Use this date:", x, 780, 1440, 255);
    BonusDate = MakePlaced<QLineEdit>(Frame8, "BonusDate", "", x + 1500, 765, 1260, 285);
    BonusDate->setAlignment(Qt::AlignCenter);

    cmdViewBonusList = MakeButton(Frame8, "cmdViewBonusList", "View Bonus List");
    PlaceTwips(cmdViewBonusList, x, 1320, 3120, 375);
    cmdPrintBonusKids = MakeButton(Frame8, "cmdPrintBonusKids", "Print this List");
    PlaceTwips(cmdPrintBonusKids, x, 1800, 3120, 375);
    cmdAwardBonus = MakeButton(Frame8, "cmdAwardBonus", "Award Bonus Now");
    PlaceTwips(cmdAwardBonus, x, 2280, 3120, 375);
    cmdBonusCancel = MakeButton(Frame8, "cmdBonusCancel", "Close \"Award Bonus\" Frame");
    PlaceTwips(cmdBonusCancel, x, 2760, 3120, 375);
    // Both buttons act on the listed candidates, so they wait until cmdViewBonusListClick has
    // accepted the form.
    cmdPrintBonusKids->setEnabled(false);
    cmdAwardBonus->setEnabled(false);

    const auto on = [this](QPushButton* button, std::function<void()> act) {
        connect(button, &QPushButton::clicked, this, [act] { RunGuarded(act); });
    };
    on(cmdViewBonusList, [this] { cmdViewBonusListClick(); });
    on(cmdPrintBonusKids, [this] { cmdPrintBonusKidsClick(); });
    on(cmdAwardBonus, [this] { cmdAwardBonusClick(); });
    on(cmdBonusCancel, [this] { CloseAwardFrame(); });
    connect(BonusList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { BonusListDoubleClick(BonusList->row(item)); });
    });
    Frame8->hide();

    // The cover over the date range and the grade boxes.
    frame9 = new QGroupBox(&window_);
    frame9->setObjectName("frame9");
    frame9->setAutoFillBackground(true);
    frame9->setGeometry(window_.frameRange->geometry().united(window_.frameGradeIncludes->geometry()));
    frame9->hide();
}

// Texts that depend on the state of a control are registered as functions, so that they are worked
// out when the help is shown and not when it is registered.
void RankOrderFrame::RegisterHelp() {
    auto* help = new HelpTexts(window_.chkDataHelp, window_.help);
    help->Register(
        cmdViewList, std::function<QString()>([this] {
            // While Print is off there is no list yet, so the text goes on to say that this button
            // has to be clicked first.
            return QString::fromLatin1(kRankOrderFrameViewHelp) +
                   (cmdPrintRankOrder->isEnabled() ? QString() : QString::fromLatin1(kViewEmptyHelp));
        }));
    help->Register(cmdDefaults, QString::fromLatin1(kDefaultsHelp));
    help->Register(cmdPrintRankOrder, QString::fromLatin1(kRankOrderFramePrintHelp));
    help->Register(RankList, QString::fromLatin1(kRankOrderFrameListHelp));
    help->Register(ReverseList, QString::fromLatin1(kRankOrderFrameListHelp));
    help->Register(total, std::function<QString()>([this] {
                       return QString::fromLatin1(total->text().isEmpty() ? kTotalEmptyHelp : kTotalHelp);
                   }));
    help->Register(rank, std::function<QString()>([this] {
                       return QString::fromLatin1(rank->text().isEmpty() ? kRankEmptyHelp : kRankHelp);
                   }));
    help->Register(frameOrder, std::function<QString()>([this] {
                       return QString::fromLatin1(kOrderHelp) +
                              (optAscending->isEnabled() ? QString() : QString::fromLatin1(kOrderOffHelp));
                   }));
    help->Register(frameList, std::function<QString()>([this] {
                       return QString::fromLatin1(kListFrameHelp) +
                              (optTop->isChecked() ? QString::fromLatin1(kListFrameTopHelp) : QString());
                   }));
    help->Register(frameCut, QString::fromLatin1(kCutHelp));
    help->Register(cmdShowAwardFrame, QString::fromLatin1(kAwardFrameHelp));
    help->Register(Frame8, QString::fromLatin1(kBonusHelp));
}

// Each choice of the tab puts the date in ws_.dates back into the bonus form, replacing one typed
// earlier, and then restores the list choices.
void RankOrderFrame::TabSelected() {
    BonusDate->setText(ToQt(ws_.dates.dt));
    SetRankOrderDefaults();
}

// Puts list, order and cut back to by demerits, descending and whole list. The Bravo boxes and the
// numbers typed for Top and Max are not touched.
void RankOrderFrame::SetRankOrderDefaults() {
    rank->clear();
    total->clear();
    // Enabling has to come first: click() does nothing on a disabled button, and the alphabetical
    // choice disables some of these.
    for (QWidget* w :
         std::initializer_list<QWidget*>{optAscending, optDescending, optDemerits, optAlpha, optWhole})
        w->setEnabled(true);
    // Each option whose selection changes runs its click handler.
    for (QRadioButton* option : {optDescending, optDemerits, optWhole}) {
        // click() is used because setChecked() would skip the handlers that switch lists and reset
        // results. A button already checked is left alone, so when only the order differs, a
        // scanned list is kept and merely ranked again.
        if (!option->isChecked())
            option->click();
    }
}

// Drops the scan and all that came from it. `anyGrade` tells whether a grade is ticked; with none,
// View List is switched off until this is called again with true.
void RankOrderFrame::ResetResults(bool anyGrade) {
    {
        // Emptying a list with a current line would report a row change and run ListClick. The
        // inner block ends the signal stop as soon as both lists are empty.
        const QSignalBlocker a(RankList), b(ReverseList);
        RankList->clear();
        ReverseList->clear();
    }
    // Must go together with emptying all_; otherwise a click on an order button would rank an
    // empty scan.
    scanned_ = false;
    all_.clear();
    shown_.clear();
    cmdPrintRankOrder->setEnabled(false);
    rank->clear();
    cmdViewList->setEnabled(anyGrade);
}

// The alphabetical choice is tested first, since the order buttons keep their check while they are
// disabled.
RankOrder RankOrderFrame::Order() const {
    if (optAlpha->isChecked())
        return RankOrder::Alphabetical;
    return optAscending->isChecked() ? RankOrder::Ascending : RankOrder::Descending;
}

// Reads the controls into scan options, without the days, which the caller adds after checking
// them. "Only" wins over "Subtract" for Bravo points, and neither box ticked gives PassOver.
RankOptions RankOrderFrame::Options() const {
    RankOptions options;
    options.bravo = chkBravoOnly->isChecked() ? BravoRule::Only
                    : SubBravos->isChecked()  ? BravoRule::Subtract
                                              : BravoRule::PassOver;
    options.order = Order();
    // Top is still checked while disabled under the alphabetical order, so it is ruled out here
    // and the list comes out whole. Max applies to either kind of list.
    options.cut = optTop->isChecked() && Order() != RankOrder::Alphabetical ? RankCut::Top
                  : optLessThan->isChecked()                                ? RankCut::Max
                                                                            : RankCut::Whole;
    options.top = static_cast<int>(LeadingNumber(FromQt(txtRange->text())));
    options.max = static_cast<int>(LeadingNumber(FromQt(LessThanDemerits->text())));
    options.grades = TickedGrades(window_, ws_);
    return options;
}

void RankOrderFrame::cmdViewListClick() {
    const std::optional<DateCheckResult> check = CheckWindowDates(window_, ws_);
    if (!check)
        return;
    // A copy of the settings as they are now. Later changes of the controls do not affect the list
    // on show, except the order, whose handlers write to this copy.
    scanOptions_ = Options();
    scanOptions_.fromDay = check->fromDay;
    scanOptions_.toDay = check->toDay;
    // Every student once, in record order; the order and the cut are applied
    // to that, so a change of order needs no second scan.
    RankOptions all = scanOptions_;
    all.order = RankOrder::Alphabetical;
    all.cut = RankCut::Whole;
    all_ = ScanRankOrder(ws_, all);
    // Set only after the scan has returned, so that the order buttons find a filled all_.
    scanned_ = true;
    ShowRanking();
    RankList->setVisible(scanOptions_.order == RankOrder::Ascending);
    ReverseList->setVisible(scanOptions_.order != RankOrder::Ascending);
    rank->clear();
    // Choosing by demerits or alphabetically hides the rank label, and this is where it comes
    // back.
    rank->show();
    cmdPrintRankOrder->setEnabled(true);
    cmdShowAwardFrame->setEnabled(true);
}

// Makes shown_ afresh from all_ and fills the list that belongs to the order. all_ keeps its
// record order and its full length, so the order can be changed back and forth without losing a
// student to an earlier cut.
void RankOrderFrame::ShowRanking() {
    shown_ = RankAndCut(all_, scanOptions_);
    QListWidget* list = scanOptions_.order == RankOrder::Ascending ? RankList : ReverseList;
    // Without this, emptying a list with a selected line could run ListClick in the middle of the
    // refill, which writes to the rank label and the Top box.
    const QSignalBlocker a(RankList), b(ReverseList);
    RankList->clear();
    ReverseList->clear();
    for (const RankEntry& e : shown_) {
        // Giving the list as parent adds the item and makes the list its owner. The record number
        // is stored with it, so a double click needs no search by name.
        auto* item = new QListWidgetItem(ToQt(RankLine(e)), list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(e.recordNumber));
    }
    // Counts the students after the cut: with Top 20 it is not the number scanned.
    total->setText(QString::number(shown_.size()));
}

// Shows the rank of the selected line, worked out from its row, the length of the list and the
// direction of the list it is in.
void RankOrderFrame::ListClick(QListWidget* list, int row) {
    if (row < 0)
        return;
    const int number = RankOfLine(list == RankList ? RankOrder::Ascending : RankOrder::Descending,
                                  static_cast<std::size_t>(list->count()), static_cast<std::size_t>(row));
    rank->setText(QString::number(number));
    // In this list the rank is also put into the Top box. After a click on the student ranked 12,
    // choosing Top and View List asks for the first 12.
    if (list == ReverseList)
        txtRange->setText(QString::number(number));
}

// Records are numbered from 1 to RecordCount. An item without a stored number would read as 0 and
// is turned away here.
void RankOrderFrame::OpenRecord(long recordNumber) {
    if (recordNumber < 1 || recordNumber > ws_.store.RecordCount)
        return;
    TimerGuard timers(ws_.Timers());
    ShowRecordAt(ws_, recordNumber, timers);
}

void RankOrderFrame::ListDoubleClick(QListWidget* list, int row) {
    if (row < 0 || row >= list->count())
        return;
    OpenRecord(list->item(row)->data(Qt::UserRole).toLongLong());
}

// Used by both PrintList and ExportList, so paper and file carry the same title, dates and
// students. The dates are the texts in the boxes at the time of the call.
RankPrintout RankOrderFrame::Printout() const {
    // Titled for the list shown, as View List scanned it: the Bravo box
    // ticked since changes the caption only.
    return {scanOptions_.bravo == BravoRule::Only, FromQt(window_.textFrom->text()),
            FromQt(window_.textTo->text()), shown_};
}

// Prints shown_ as it stands, without a new scan. The date check serves only to stop on invalid
// dates, as its days are not used. EndPrintout comes last, after the whole list is on the page.
void RankOrderFrame::PrintList() {
    if (!CheckWindowDates(window_, ws_) || !ws_.platform.printer)
        return;
    PagePrinter page(*ws_.platform.printer, ws_.settings);
    const RankPrintout printout = Printout();
    ws_.platform.printer->SetDocumentName(printout.bravoOnly ? "Rank order by Bravo points"
                                                             : "Rank order by demerits");
    PrintRankList(page, printout);
    EndPrintout(ws_.platform);
}

void RankOrderFrame::ExportList() {
    // The dates are checked before any file is chosen or made.
    if (!CheckWindowDates(window_, ws_))
        return;
    const ListExportTarget target =
        ChooseListExport(ws_, ExportCaptionOfAnalysis(FromQt(window_.windowTitle())), &window_);
    // An empty path means that no target file was chosen, so nothing is written.
    if (target.path.empty())
        return;
    ExportRankList(ws_, target.path, Printout());
}

// Changes the window title and the Subtract box only. The list on show keeps the rule it was
// scanned with until the next View List.
void RankOrderFrame::chkBravoOnlyClick() {
    if (chkBravoOnly->isChecked()) {
        window_.setWindowTitle(OverwriteFrom(window_.windowTitle(), "Demerit", "Bravos    "));
        // Subtracting has no place in a list of Bravo points alone, so the box is both cleared and
        // disabled. Unticking this option enables it again but does not restore its tick.
        SubBravos->setChecked(false);
        SubBravos->setEnabled(false);
    } else {
        window_.setWindowTitle(OverwriteFrom(window_.windowTitle(), "Bravo", "Demerits"));
        SubBravos->setEnabled(true);
    }
}

// Covers the tab and the date and grade boxes, so the settings behind the list can't be changed
// while a bonus is prepared. Each opening starts without candidates, whatever was listed before.
void RankOrderFrame::ShowAwardFrame() {
    Frame8->show();
    Frame8->raise();
    frame9->show();
    frame9->raise();
    cmdAwardBonus->setEnabled(false);
    BonusList->clear();
    BonusCount->clear();
    bonus_.clear();
}

// Both covers must go together, or the date and grade boxes would stay hidden. bonus_ is kept here
// and emptied on the next opening.
void RankOrderFrame::CloseAwardFrame() {
    Frame8->hide();
    frame9->hide();
    cmdViewBonusList->setText("View Bonus List");
    cmdPrintBonusKids->setEnabled(false);
    cmdAwardBonus->setEnabled(false);
}

// The old candidates go before the form is checked, so a refused form leaves an empty list and not
// one that fits earlier entries.
void RankOrderFrame::cmdViewBonusListClick() {
    BonusList->clear();
    bonus_.clear();
    if (!CheckBonusForm(ws_, {FromQt(BonusPoints->text()), FromQt(BonusDate->text())}))
        return;
    // The candidates are taken from shown_, not from a new scan, so the cut of the main list
    // limits them too: after Top 20, a student outside those 20 can't get a bonus here.
    bonus_ = BonusCandidates(shown_, static_cast<int>(LeadingNumber(FromQt(BonusNum->text()))));
    for (const RankEntry& e : bonus_)
        BonusList->addItem(ToQt(e.name));
    BonusCount->setText(ToQt(BonusCountText(bonus_.size())));
    cmdViewBonusList->setText("Refresh Bonus List");
    cmdAwardBonus->setEnabled(true);
    cmdPrintBonusKids->setEnabled(true);
}

// Prints the candidates last listed, but with the points and date in the boxes now. The closing
// message is given only if EndPrintout reports success.
void RankOrderFrame::cmdPrintBonusKidsClick() {
    if (!ws_.platform.printer)
        return;
    const BonusForm form{FromQt(BonusPoints->text()), FromQt(BonusDate->text())};
    PagePrinter page(*ws_.platform.printer, ws_.settings);
    ws_.platform.printer->SetDocumentName("Bonus points list");
    PrintBonusList(page, bonus_, form, static_cast<int>(LeadingNumber(form.points)));
    if (!EndPrintout(ws_.platform))
        return;
    Tell(ws_.platform, std::string(kBonusPrintedMessage));
}

void RankOrderFrame::cmdAwardBonusClick() {
    // The history writers stop the timers; they start again when the award is done.
    TimerGuard timers(ws_.Timers());
    // The students are those of the last View Bonus List, while points and date are read at this
    // moment. A new demerit limit counts only after the list has been refreshed.
    const BonusAward award =
        AwardBonusPoints(ws_, bonus_, {FromQt(BonusPoints->text()), FromQt(BonusDate->text())});
    // Switched off after a confirmed award, so a second click can't give the same students the
    // points again. Without confirmation the button stays on, and viewing the list again also
    // enables it.
    if (award.confirmed)
        cmdAwardBonus->setEnabled(false);
}

// The row is an index into bonus_, which holds the candidates in the order they were added to the
// list.
void RankOrderFrame::BonusListDoubleClick(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= bonus_.size())
        return;
    OpenRecord(bonus_[static_cast<std::size_t>(row)].recordNumber);
}

}  // namespace varsen
