/*
 * Shows a table of counts and percentages per grade as seven separate one-row grids stacked as
 * strips, and prints it. The constructor only lays out empty strips; Build then counts the records
 * into table_, and Fill copies that result into the cells. Printing the table and opening the
 * lists dialog both read table_, not the cells, so Build has to finish before either is of use.
 * ShowVarsenTable runs these steps in order.
 */
#include "printing/gui/frmVarsenTable.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>

#include "platform/PrintSurface.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/PagePrinter.h"
#include "printing/Printout.h"
#include "printing/VarsenTable.h"
#include "printing/gui/frmVarsenLists.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kStripLeft = 360;
constexpr int kStripTop = 840;
constexpr int kStripHeight = 375;
constexpr int kStripStep = 480;
// Seven strips of 480 twips from 840 end at 4200, which puts the buttons at 4320 and makes the
// form 4320 + 375 + 600 = 5295 high.
constexpr int kButtonTop = kStripTop + 7 * kStripStep + 120;
constexpr int kTableFormHeight = kButtonTop + 375 + 600;
// The strips from the top of the window down: heading, One to Four, totals, All Stars.
constexpr std::array<int, 7> kStripOrder{kHeadingStrip, 1, 2, 3, 4, kTotalsStrip, kAllStarStrip};

}  // namespace

frmVarsenTable::frmVarsenTable(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmVarsenTable");
    ApplyFormStyle(this, {.controlBox = true});
    SetBackColor(this, ColorFromBgr(kWhiteBgr));
    setFont(FormFont("MS Sans Serif", 8.25));
    const VarsenTableLayout layout = VarsenTableLayoutFor(static_cast<int>(ws_.settings.GradeSpan.size()));
    SetFormSizeTwips(this, layout.formWidth, kTableFormHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setFont(FormFont("MS Sans Serif", 9.75));
    PlaceTwips(Label1, kStripLeft, 120, layout.s, 300);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setFont(FormFont("MS Sans Serif", 9.75));
    PlaceTwips(Label2, kStripLeft, 420, layout.s, 300);

    for (std::size_t row = 0; row < kStripOrder.size(); ++row) {
        // Here row is the place on screen and index the slot in VR. The rest of the code finds a
        // strip by index, so kStripOrder can change without touching Fill.
        const auto index = static_cast<std::size_t>(kStripOrder[row]);
        // Column 0 holds the label and pairs of columns follow, one pair more than there are
        // grades: 13 grades give 2 * 13 + 3 = 29 columns, the label and 14 pairs.
        auto* strip = new QTableWidget(1, 2 * static_cast<int>(ws_.settings.GradeSpan.size()) + 3, this);
        strip->setObjectName(QStringLiteral("VR%1").arg(index));
        strip->horizontalHeader()->hide();
        // The heading's spacer columns are one pixel wide, below the header's
        // usual least width.
        strip->horizontalHeader()->setMinimumSectionSize(1);
        strip->verticalHeader()->hide();
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setEditTriggers(QAbstractItemView::NoEditTriggers);
        strip->setSelectionMode(QAbstractItemView::NoSelection);
        strip->setFocusPolicy(Qt::NoFocus);
        PlaceTwips(strip, kStripLeft, kStripTop + static_cast<int>(row) * kStripStep, layout.s, kStripHeight);
        strip->setRowHeight(0, twips(kStripHeight) - 2);
        strip->setColumnWidth(0, twips(2 * layout.w));
        // Pairs start at the odd columns, so c = 1 gives g = 0 and c = 3 gives g = 1. In the
        // heading the first column of a pair spans the text and the second is a spacer; elsewhere
        // the two hold a count and its percentage.
        for (int c = 1; c < strip->columnCount(); c += 2) {
            const int g = (c - 1) / 2;
            if (index == kHeadingStrip) {
                strip->setColumnWidth(c, twips(g == 0 ? 2 * layout.w : 2 * layout.w + 20));
                strip->setColumnWidth(c + 1, 1);
            } else {
                strip->setColumnWidth(c, twips(layout.w));
                strip->setColumnWidth(c + 1, twips(layout.w + 2));
            }
        }
        VR[index] = strip;
    }
    // The heading's grade cells are a little wider than the two columns under
    // each of them, so the strips are widened to hold the last heading cell
    // whole; the window grows with them when its right margin would shrink.
    QTableWidget* heading = VR[static_cast<std::size_t>(kHeadingStrip)];
    // The frame takes its width on both sides, so it is counted twice here and taken off twice
    // when the spare width is worked out below.
    int headingWidth = 2 * heading->frameWidth();
    for (int c = 0; c < heading->columnCount(); ++c)
        headingWidth += heading->columnWidth(c);
    const int stripWidth = std::max(twips(layout.s), headingWidth);
    for (std::size_t index = 0; index < VR.size(); ++index) {
        QTableWidget* strip = VR[index];
        if (!strip)
            continue;
        strip->resize(stripWidth, strip->height());
        // The strip's last cell (the heading's last grade name, before its
        // spacer) takes what the columns leave of the strip's width, so no
        // empty piece of a cell stands at the strip's right end.
        int cells = 0;
        for (int c = 0; c < strip->columnCount(); ++c)
            cells += strip->columnWidth(c);
        const int spare = stripWidth - 2 * strip->frameWidth() - cells;
        // With 29 columns the heading widens column 27, as 28 is its spacer, and the other strips
        // widen column 28.
        const int last = strip->columnCount() - (index == kHeadingStrip ? 2 : 1);
        if (spare > 0)
            strip->setColumnWidth(last, strip->columnWidth(last) + spare);
    }
    // The margin comes from the layout's own widths, before any widening. Taking the larger of the
    // two widths means the window can grow here but not shrink.
    const int rightMargin = twips(layout.formWidth - kStripLeft - layout.s);
    setFixedSize(std::max(width(), twips(kStripLeft) + stripWidth + rightMargin), height());

    Command1 = new QPushButton(QStringLiteral("Print Table"), this);
    Command1->setObjectName("Command1");
    Command1->setDefault(true);
    PlaceTwips(Command1, kStripLeft, kButtonTop, 1215, 375);
    Command2 = new QPushButton(QStringLiteral("Print Lists"), this);
    Command2->setObjectName("Command2");
    PlaceTwips(Command2, kStripLeft + 1335, kButtonTop, 1215, 375);
    Command3 = new QPushButton(QStringLiteral("Close"), this);
    Command3->setObjectName("Command3");
    PlaceTwips(Command3, kStripLeft + 2670, kButtonTop, 1215, 375);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    // Measured from the right edge of the form, leaving the same 360 twips there as the strips
    // have on the left.
    PlaceTwips(ProgressBar1, layout.formWidth - layout.progressWidth - 360, kButtonTop, layout.progressWidth,
               375);
    ProgressBar1->hide();

    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // The dialog keeps a reference to table_. Since exec does not return until it is
            // closed, the reference is used only while this window exists.
            frmVarsenLists lists(ws_, table_, this);
            lists.exec();
        });
    });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] {
        // Unloading the table switches the web publishing on again when data changed.
        if (ws_.DataChanged && ws_.timers)
            ws_.timers->StartNetworking();
    });
}

// Counts the records and shows the result. The buttons stay hidden until Fill is done, because
// events are handled during the count and a half-built table must not be printed.
void frmVarsenTable::Build() {
    for (QPushButton* button : {Command1, Command2, Command3})
        button->hide();
    setWindowTitle(ToQt(ws_.settings.SchoolName + " - " + ws_.settings.VarsenTerm + " Table"));
    Label1->setText(ToQt(ws_.settings.SchoolName));
    Label2->setText(ToQt(ws_.settings.VarsenTerm + " Table for " + ws_.dates.dt));
    // A negative record count is raised to 0, so the range is never reversed.
    ProgressBar1->setRange(0, static_cast<int>(std::max(0L, ws_.store.RecordCount)));
    ProgressBar1->show();
    table_ = BuildVarsenTable(ws_, [this](long n) {
        ProgressBar1->setValue(static_cast<int>(n));
        // Events are handled at every 64th record (0, 64, 128 and so on), enough to keep the bar
        // moving without slowing the count. Mouse and key input is held back until later.
        if ((n & 63) == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Fill();
    ProgressBar1->hide();
    for (QPushButton* button : {Command1, Command2, Command3})
        button->show();
    // Told last, when the strips are filled and the buttons are back, so the user sees what was
    // counted before the write error behind the message.
    if (table_.writeError != 0)
        Tell(ws_.platform, CountStoppedMessage(table_.stoppedAt), "VRS", MsgIcon::Exclamation);
}

// Entry i goes to column 2 * i + 1 and its percentage to the column after it: i = 2 fills columns
// 5 and 6. The totals strip gets counts only. The grid owns each new item and deletes the one it
// replaces, so Fill can be run again.
void frmVarsenTable::Fill() {
    auto set = [](QTableWidget* strip, int column, const std::string& text) {
        strip->setItem(0, column, new QTableWidgetItem(ToQt(text)));
    };
    for (std::size_t i = 0; i < table_.heading.size(); ++i)
        set(VR[kHeadingStrip], 2 * static_cast<int>(i) + 1, table_.heading[i]);
    for (std::size_t strip = 0; strip <= kTotalsStrip; ++strip) {
        set(VR[strip], 0, table_.labels[strip]);
        for (std::size_t i = 0; i < table_.counts[strip].size(); ++i) {
            const int c = 2 * static_cast<int>(i) + 1;
            set(VR[strip], c, std::to_string(table_.counts[strip][i]));
            if (strip != kTotalsStrip)
                set(VR[strip], c + 1, table_.percents[strip][i]);
        }
    }
}

void frmVarsenTable::Command1Click() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    // The lists dialog prints on this same surface and sets no orientation itself, so landscape is
    // switched on for the table alone and off again afterwards.
    printer->SetLandscape(true);
    for (QPushButton* button : {Command1, Command2, Command3})
        button->hide();
    PagePrinter page(*printer, ws_.settings);
    printer->SetDocumentName(ws_.settings.VarsenTerm + " table");
    PrintVarsenTable(page, table_);
    for (QPushButton* button : {Command1, Command2, Command3})
        button->show();
    printer->SetLandscape(false);
    EndPrintout(ws_.platform);
}

// The window is shown before Build so that the progress bar can be seen during the count. It
// deletes itself when closed: the caller must not delete it, nor use the returned pointer after
// that.
frmVarsenTable* ShowVarsenTable(Workspace& ws, QWidget* parent) {
    auto* window = new frmVarsenTable(ws, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    CentreOnScreen(window);
    window->Build();
    return window;
}

}  // namespace varsen
