/*
 * Shows a student's roll-over days as a modal calendar and can print it. The constructor first
 * creates the controls, with BuildCells making the grid, then registers the help texts, and last
 * fills the cells from a calendar built out of the workspace. That calendar is a local value:
 * after the constructor only the labels hold its contents. Cells, squares and help texts share one
 * numbering, so the loops over them have to agree. Printing rearranges the window for a moment,
 * takes its picture and puts the controls back.
 */
#include "student/gui/frmDisplayWindow.h"

#include <QEvent>

#include "platform/PrintSurface.h"
#include "platform/gui/Guard.h"
#include "platform/gui/HelpTexts.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "platform/gui/WindowPicture.h"
#include "printing/Printout.h"
#include "printing/WindowPrint.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kDisplayWindowFormWidth = 8865;
constexpr int kDisplayWindowFormHeight = 6450;
// Columns leave 1200 - 1095 = 105 twips between cells. The seventh starts at 120 + 6 * 1200 = 7320
// and ends at 8415, inside the 8535 of Frame1.
constexpr int kColumnStep = 1200;
constexpr int kCellLeft = 120;
constexpr int kCellWidth = 1095;
constexpr int kCellHeight = 1215;
// One entry for each week, 1440 apart, which leaves 225 twips between cells 1215 high. BuildCells
// indexes this by cell / 7, so three entries allow at most 21 cells.
constexpr std::array<int, 3> kRowTops = {600, 2040, 3480};
// Runs from right to left, so the first square of a row stands at the right edge of the cell.
constexpr std::array<int, 4> kSquareLefts = {840, 600, 360, 120};
constexpr int kLowerSquares = 720;
constexpr int kUpperSquares = 480;
constexpr int kSquareSize = 135;
constexpr std::array<const char*, 7> kWeekdayLetters = {"S", "M", "T", "W", "T", "F", "S"};

constexpr std::string_view kDisplayWindowFrameHelp = "Move pointer over object to view help.";
constexpr std::string_view kDayHelp =
    "Dates in current 14 day rollover window. Dates colored blue represent your shorter non-progressive "
    "window.";
constexpr std::string_view kDemeritsHelp = "This shows the number of demerits earned for this date.";
constexpr std::string_view kSquaresHelp =
    "Colored squares in this area signify the types of events recorded for this date. Green squares "
    "represent "
    "regular infractions. Yellow represents Minor Infractions/Time Outs. Blue is for non-progressive "
    "infractions that only count during the shorter rollover window show with blue digits. A red square "
    "indicates that more than eight events have been recorded for this date and may stand for any of the "
    "above.";
constexpr std::string_view kCloseHelp = "Click here or press [Esc] to close this window.";
constexpr std::string_view kPrintHelp =
    "Click here to print this calendar.  Please note: some computers do not print this window as displayed. "
    "In "
    "particular, the colors of the icons may be wrong.  Watch for an update in the future that will correct "
    "this. ";

}  // namespace

frmDisplayWindow::frmDisplayWindow(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmDisplayWindow");
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kDisplayWindowFormWidth, kDisplayWindowFormHeight);
    setFont(FormFont("MS Sans Serif", 8.25));

    Frame1 = MakePlaced<QGroupBox>(this, QStringLiteral("Frame1"), QString(), 120, 120, 8535, 4935);
    // Without tracking, Qt reports mouse moves only while a button is held down, and eventFilter
    // would miss plain pointer movement.
    Frame1->setMouseTracking(true);
    Frame1->installEventFilter(this);
    for (int col = 0; col < 7; ++col) {
        QLabel* letter =
            MakePlaced<QLabel>(Frame1, QStringLiteral("Label1_%1").arg(col),
                               QString::fromLatin1(kWeekdayLetters[static_cast<std::size_t>(col)]),
                               kCellLeft + kColumnStep * col, 300, kCellWidth, 300);
        letter->setFont(FormFont("MS Sans Serif", 12));
        letter->setAlignment(Qt::AlignCenter);
        Label1[static_cast<std::size_t>(col)] = letter;
    }
    // Has to come before the help texts and the filling below, since both use the labels it stores
    // in the arrays.
    BuildCells();

    cmdPrint = MakeButton(this, "cmdPrint", QStringLiteral("Print"));
    PlaceTwips(cmdPrint, 120, 5160, 1215, 375);
    cmdClose = MakeButton(this, "cmdClose", QStringLiteral("Close"));
    PlaceTwips(cmdClose, 120, 5640, 1215, 375);
    chkhelp =
        MakePlaced<QCheckBox>(this, QStringLiteral("chkhelp"), QStringLiteral("help"), 120, 6120, 1215, 255);
    help = MakePlaced<QLabel>(this, QStringLiteral("help"),
                              QStringLiteral("Move pointer over item to view help."), 1440, 5160, 7215, 1215);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBackColor(help, ColorFromBgr(kYellowBgr));
    help->setAutoFillBackground(true);

    helpTexts_ = new HelpTexts(chkhelp, help);
    helpTexts_->Register(Frame1, ToQtView(kDisplayWindowFrameHelp));
    for (std::size_t c = 0; c < kCalendarCells; ++c) {
        helpTexts_->Register(Label2[c], ToQtView(kDayHelp));
        helpTexts_->Register(Label4[c], ToQtView(kDemeritsHelp));
        for (std::size_t k = 0; k < kCalendarSquares; ++k)
            helpTexts_->Register(Label3[c * kCalendarSquares + k], ToQtView(kSquaresHelp));
    }
    helpTexts_->Register(cmdClose, ToQtView(kCloseHelp));
    helpTexts_->Register(cmdPrint, ToQtView(kPrintHelp));

    // Qt's QDialog also calls reject when Esc is pressed, so the key and the button close the
    // window in the same way.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdPrintClick(); }); });

    const RollOverCalendar calendar = BuildRollOverCalendar(ws_);
    setWindowTitle(ToQt(calendar.caption));
    for (std::size_t c = 0; c < kCalendarCells; ++c) {
        const CalendarCell& cell = calendar.cells[c];
        // BuildCells leaves each frame hidden; a cell appears only if the calendar marks it as
        // shown. Its labels are children of the frame and appear or vanish with it.
        Frame2[c]->setVisible(cell.shown);
        Label2[c]->setText(ToQt(cell.day));
        // Only days of the shorter window are recoloured; the others keep the label's default
        // colour.
        if (cell.shortWindow)
            SetForeColor(Label2[c], ColorFromBgr(kShortWindowDayBgr));
        Label4[c]->setText(ToQt(cell.demerits));
        for (std::size_t k = 0; k < kCalendarSquares; ++k)
            SetBackColor(Label3[c * kCalendarSquares + k], ColorFromBgr(cell.squares[k]));
    }
    CentreOnScreen(this);
}

// Creates the grid row by row: cell 9 is in row 9 / 7 = 1 and column 9 % 7 = 2, so its left edge
// is 120 + 2 * 1200 = 2520. The texts and colours set here are placeholders until the constructor
// fills them from the calendar.
void frmDisplayWindow::BuildCells() {
    for (std::size_t c = 0; c < kCalendarCells; ++c) {
        const int row = static_cast<int>(c) / 7, col = static_cast<int>(c) % 7;
        QGroupBox* frame = MakePlaced<QGroupBox>(
            Frame1, QStringLiteral("Frame2_%1").arg(c), QString(), kCellLeft + kColumnStep * col,
            kRowTops[static_cast<std::size_t>(row)], kCellWidth, kCellHeight);
        frame->hide();
        Frame2[c] = frame;
        QLabel* day = MakePlaced<QLabel>(frame, QStringLiteral("Label2_%1").arg(c), QStringLiteral("00"), 600,
                                         120, 375, 375);
        day->setFont(FormFont("MS Sans Serif", 13.5));
        Label2[c] = day;
        // Squares fill the lower row first and then the upper one. Square k = 5 gets left 600 (5 %
        // 4 = 1) and top 480. All cells share the flat array Label3, so with eight squares to a
        // cell, square 3 of cell 2 is entry 2 * 8 + 3 = 19.
        for (std::size_t k = 0; k < kCalendarSquares; ++k) {
            QLabel* square = MakePlaced<QLabel>(
                frame, QStringLiteral("Label3_%1").arg(c * kCalendarSquares + k), QString(),
                kSquareLefts[k % 4], k < 4 ? kLowerSquares : kUpperSquares, kSquareSize, kSquareSize);
            square->setAutoFillBackground(true);
            square->setFrameShape(QFrame::Box);
            Label3[c * kCalendarSquares + k] = square;
        }
        QLabel* demerits =
            MakePlaced<QLabel>(frame, QStringLiteral("Label4_%1").arg(c), QString(), 120, 840, 855, 255);
        demerits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label4[c] = demerits;
    }
    // Cell 0 is never used.
    Label4[0]->hide();
}

// Pointer movement over the frame counts as user activity. The event is only observed here and
// goes on to its usual handling.
bool frmDisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Frame1 && event->type() == QEvent::MouseMove)
        StampLastActivity(ws_);
    return QDialog::eventFilter(watched, event);
}

// The picture is taken of this very window, so the tick box and the buttons are hidden first and
// the help label is turned into a white title line. The steps after printing undo this.
void frmDisplayWindow::cmdPrintClick() {
    PrintSurface* printer = ws_.platform.printer;
    chkhelp->hide();
    help->show();
    help->setText(windowTitle());
    SetBackColor(help, ColorFromBgr(kWhiteBgr));
    cmdPrint->hide();
    cmdClose->hide();

    // Without a printer nothing is printed, but the window still goes through the change and back.
    // The document name is set before the picture is sent, and the printout is ended last.
    if (printer) {
        printer->SetDocumentName(FromQt(windowTitle()));
        PrintWindowPicture(*printer, WindowPicture(*this));
        EndPrintout(ws_.platform);
    }

    chkhelp->show();
    // The label was shown for the picture whatever the tick box said, so its visibility is taken
    // from the box again.
    help->setVisible(chkhelp->isChecked());
    cmdPrint->show();
    cmdClose->show();
    SetBackColor(help, ColorFromBgr(kYellowBgr));
}

// exec() returns only when the window is closed, so the window can live on the stack and needs no
// deletion.
void ShowRollOverCalendar(Workspace& ws, QWidget* parent) {
    frmDisplayWindow window(ws, parent);
    window.exec();
}

}  // namespace varsen
