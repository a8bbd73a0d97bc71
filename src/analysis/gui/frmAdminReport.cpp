/*
 * Shows how many direct assignments were made, by offence and by consequence, and prints either
 * the detailed table or a picture of the window. The constructor lays out empty labels, scans the
 * records into table_, and ShowCounts then copies the table into the labels and lets
 * FitConsequenceNames adjust the widths to the texts. The labels must therefore exist before the
 * scan result is shown. Printing the detailed report reuses table_ without a new scan, so paper
 * and window agree.
 */
#include "analysis/gui/frmAdminReport.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeySequence>
#include <QShortcut>
#include <algorithm>

#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "platform/gui/WindowPicture.h"
#include "printing/Printout.h"
#include "printing/WindowPrint.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kAdminReportFormWidth = 10080;
constexpr int kAdminReportFormHeight = 5760;
constexpr int kRowHeight = 240;
constexpr int kLabelHeight = 225;
// Thirteen rows fill the space above the first rule: the last starts at 120 + 12 * 240 = 3000 and
// ends at 3225, just short of kFirstRuleY. One more row per column would run through the rules and
// the summary line.
constexpr std::size_t kOffenceRowsPerColumn = 13;
constexpr int kFirstRuleY = 3240;
constexpr int kSecondRuleY = 3600;
constexpr int kSummaryY = 3360;
constexpr int kConsequenceTop = 3960;
constexpr std::uint32_t kRedRgb = 0xFF0000;
constexpr std::uint32_t kBlueRgb = 0x0000FF;
constexpr std::uint32_t kDarkGreyRgb = 0x404040;

// Takes red in the highest byte, so 0xFF0000 becomes (255, 0, 0). Constants named with Bgr go
// through ColorFromBgr instead; the two kinds must not be mixed.
QColor FromRgb(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A count: red, right-aligned, empty until its first count.
QLabel* CountLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* label = MakePlaced<QLabel>(parent, name, "", left, top, width, kLabelHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetForeColor(label, FromRgb(kRedRgb));
    return label;
}

// Zero gives an empty text, so rows without assignments stay blank; 5 gives " 5".
QString CountText(int count) {
    return count == 0 ? QString() : " " + QString::number(count);
}

void Rule(QWidget* parent, int y) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    PlaceTwips(line, 120, y, 9720, 30);
}

}  // namespace

frmAdminReport::frmAdminReport(Workspace& ws, const AdminReportRequest& request, QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws) {
    setObjectName("frmAdminReport");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kAdminReportFormWidth, kAdminReportFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kWhiteBgr));
    setWindowTitle(ToQt(AdminReportCaption(ws.settings.SchoolName, request.range.wholeYear, request.from,
                                           request.to, ws.settings.GradeSpan, request.range.grades,
                                           ws.dates.USA, ws.settings.CANADA)));

    for (std::size_t i = 0; i < kMaxDirectOffences; ++i) {
        // The index runs down the left column and then down the right one: i = 14 is in the second
        // column at row 14 % 13 = 1, so y = 120 + 240 = 360.
        const bool second = i >= kOffenceRowsPerColumn;
        const int y = 120 + kRowHeight * static_cast<int>(i % kOffenceRowsPerColumn);
        InfractionTotal[i] =
            CountLabel(this, QStringLiteral("InfractionTotal%1").arg(i), second ? 5400 : 600, y, 735);
        InfractionText[i] = MakePlaced<QLabel>(this, QStringLiteral("InfractionText%1").arg(i), "",
                                               second ? 6240 : 1440, y, 3375, kLabelHeight);
    }
    Rule(this, kFirstRuleY);
    Rule(this, kSecondRuleY);
    counter = CountLabel(this, "counter", 0, kSummaryY, 540);
    auto* students = MakePlaced<QLabel>(this, "labelStudents", " different students received", 600, kSummaryY,
                                        1920, kLabelHeight);
    AdminCounter = CountLabel(this, "AdminCounter", 2520, kSummaryY, 660);
    auto* assignments = MakePlaced<QLabel>(this, "labelAssignments", " direct assignments", 3240, kSummaryY,
                                           1800, kLabelHeight);
    // The summary reads as one line: when the font draws the first text wider
    // than its place, it and the rest of the line move right by the difference.
    const int overflow = students->sizeHint().width() - students->width();
    if (overflow > 0) {
        students->resize(students->width() + overflow, students->height());
        for (QWidget* control : {static_cast<QWidget*>(AdminCounter), static_cast<QWidget*>(assignments)})
            control->move(control->x() + overflow, control->y());
    }

    for (std::size_t c = 0; c < kAdminColumns; ++c) {
        // Consequences stand in blocks of six, and whatever follows the twelfth goes into the
        // third. For c = 8 the block is 1 and the row 2, which gives x = 3240 and y = 3960 + 480 =
        // 4440.
        const std::size_t block = c < 6 ? 0 : c < 12 ? 1 : 2;
        const int x = 3240 * static_cast<int>(block);
        const int y = kConsequenceTop + kRowHeight * static_cast<int>(c - block * 6);
        ConsqTotal[c] = CountLabel(this, QStringLiteral("ConsqTotal%1").arg(c), x, y, 540);
        ConsqName[c] = MakePlaced<QLabel>(this, QStringLiteral("ConsqName%1").arg(c), "", x + 600, y,
                                          c < 12 ? 2640 : 3000, kLabelHeight);
        // The stages in blue; of the special consequences the second in dark grey.
        if (c < 7)
            SetForeColor(ConsqName[c], FromRgb(kBlueRgb));
        else if (c == 8)
            SetForeColor(ConsqName[c], FromRgb(kDarkGreyRgb));
    }

    Command1 = MakeButton(this, "Command1", "Print Detailed Report");
    PlaceTwips(Command1, 6480, 5160, 1815, 375);
    Command3 = MakeButton(this, "Command3", "Print this form");
    PlaceTwips(Command3, 8400, 5160, 1455, 375);
    Command2 = MakeButton(this, "Command2", "Close");
    // A hidden button still answers click(), which a disabled one would ignore, so Command2 must
    // stay enabled for Escape to work.
    Command2->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command3Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { close(); });
    // The hidden Close is the cancel button: Escape closes the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command2, &QPushButton::click);

    // The scan runs inside the constructor, so the caller gets the window with its counts already
    // filled in.
    table_ = ScanDirectAssignments(ws_, request.range);
    ShowCounts();
}

// Label i and table entry i belong together, so the label arrays and the table's arrays must keep
// the same order and size.
void frmAdminReport::ShowCounts() {
    for (std::size_t i = 0; i < kMaxDirectOffences; ++i) {
        InfractionText[i]->setText(ToQt(table_.offenceTexts[i]));
        InfractionTotal[i]->setText(CountText(table_.rowTotals[i]));
    }
    for (std::size_t c = 0; c < kAdminColumns; ++c) {
        ConsqName[c]->setText(ToQt(table_.consequenceNames[c]));
        ConsqTotal[c]->setText(CountText(table_.columnTotals[c]));
    }
    // The two summary counts bypass CountText so that a zero reads as "0" within the sentence
    // instead of leaving a gap.
    counter->setText(QString::number(table_.counter));
    AdminCounter->setText(QString::number(table_.AdminCounter));
    FitConsequenceNames();
}

// A consequence title that draws wider than its place widens its name and
// moves the blocks on its right (and the window's right edge) by as much, so
// every name shows whole.
void frmAdminReport::FitConsequenceNames() {
    // The shift adds up from left to right, in pixels. If the first block overflows by 20 and the
    // second by 10, the second moves by 20, the third by 30, and the window grows by 30. A second
    // call with the same texts changes nothing, because the widened names no longer overflow.
    int shift = 0;
    for (std::size_t first = 0; first < kAdminColumns; first += 6) {
        int overflow = 0;
        // The upper limit is cut to kAdminColumns so that a last block with fewer than six names
        // does not read past the arrays.
        for (std::size_t c = first; c < std::min(first + 6, kAdminColumns); ++c) {
            ConsqTotal[c]->move(ConsqTotal[c]->x() + shift, ConsqTotal[c]->y());
            ConsqName[c]->move(ConsqName[c]->x() + shift, ConsqName[c]->y());
            overflow = std::max(overflow, ConsqName[c]->sizeHint().width() - ConsqName[c]->width());
        }
        if (overflow <= 0)
            continue;
        for (std::size_t c = first; c < std::min(first + 6, kAdminColumns); ++c)
            ConsqName[c]->resize(ConsqName[c]->width() + overflow, ConsqName[c]->height());
        shift += overflow;
    }
    if (shift > 0)
        setFixedWidth(width() + shift);
}

void frmAdminReport::Command1Click() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    // The window title is the input for the printed date line, so a change to the caption can also
    // change the page.
    const std::string dateLine = AdminDateLine(FromQt(windowTitle()), ws_.dates.dt);
    PagePrinter page(*printer, ws_.settings);
    printer->SetDocumentName("Direct assignments");
    PrintAdminTable(page, table_, ws_.settings.SchoolName, dateLine, ws_.platform.progress);
    PrintFrequentFlyers(page, table_.kidList, dateLine, ws_.platform.progress);
    EndPrintout(ws_.platform);
}

void frmAdminReport::Command3Click() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    // The print buttons are hidden while the picture is taken and come back afterwards, so they do
    // not appear on paper.
    Command1->hide();
    Command3->hide();
    printer->SetDocumentName(FromQt(windowTitle()));
    PrintWindowPicture(*printer, WindowPicture(*this));
    Command1->show();
    Command3->show();
    EndPrintout(ws_.platform);
}

void frmAdminReport::closeEvent(QCloseEvent* event) {
    // The parent is optional; when there is one, it is brought back to the front as this window
    // closes.
    if (QWidget* analysis = parentWidget()) {
        analysis->show();
        analysis->raise();
        analysis->activateWindow();
    }
    event->accept();
}

}  // namespace varsen
