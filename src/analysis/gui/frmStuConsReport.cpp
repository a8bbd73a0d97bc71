/*
 * Counts students by consequence, lists them, opens the record behind a double-clicked line and
 * prints the list. Run fills the list and stores each line's record number on its item; the
 * double-click uses that number together with the name cut from the line's text. Printing combines
 * what the printout_ callback returns at that moment with the lines as they stand in the list. The
 * window closes itself once it is no longer the active one.
 */
#include "analysis/gui/frmStuConsReport.h"

#include <QEvent>

#include "analysis/StaffReport.h"
#include "base/NetworkTimers.h"
#include "platform/Progress.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/Printout.h"
#include "store/ShowRecord.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

constexpr int kStuConsReportFormWidth = 7800;
constexpr int kStuConsReportFormHeight = 4920;
constexpr int kLeftWidth = 3240;
// The item data slot for the record number, written by Run and read by StuConsListDblClick.
constexpr int kStuConsReportRecordRole = Qt::UserRole;

// The window's own bar as the scan's progress.
class BarProgress : public Progress {
public:
    // Borrows the bar, which the window owns as its parent.
    explicit BarProgress(QProgressBar* bar) : bar_(bar) {}
    void Show(const std::string&, int maximum) override {
        // The maximum is kept at 1 or more: 250 gives the range 1 to 250, and 0 gives 1 to 1. A
        // range of 0 to 0 would turn the bar into Qt's busy indicator.
        bar_->setRange(1, std::max(1, maximum));
        bar_->show();
    }
    void SetValue(int value) override { bar_->setValue(value); }
    // Captions are dropped, since the bar shows no text and Run writes its own notice on the
    // surface.
    void SetCaption(const std::string&) override {}
    void Hide() override { bar_->hide(); }

private:
    QProgressBar* bar_;
};

}  // namespace

// The callback is stored here and called only when Print Report is pressed, so whatever it refers
// to must still exist then.
frmStuConsReport::frmStuConsReport(Workspace& ws, std::function<ConsequencePrintout()> printout,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), ws_(ws), printout_(std::move(printout)) {
    setObjectName("frmStuConsReport");
    setWindowTitle(QString::fromLatin1(kStuConsCaption));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kStuConsReportFormWidth, kStuConsReportFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kWhiteBgr));

    surface = MakePlaced<QLabel>(this, "surface", "", 0, 120, kLeftWidth, 3840);
    surface->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    PlaceTwips(ProgressBar1, 120, 4080, kLeftWidth - 240, 255);
    ProgressBar1->hide();
    StuConsList = new QListWidget(this);
    StuConsList->setObjectName("StuConsList");
    PlaceTwips(StuConsList, kLeftWidth, 120, kStuConsReportFormWidth - kLeftWidth - 120, 4080);
    cmdPrintStudConsReport = MakeButton(this, "cmdPrintStudConsReport", "Print Report");
    PlaceTwips(cmdPrintStudConsReport, kStuConsReportFormWidth - 1455 - 120, 4320, 1455, 375);

    connect(StuConsList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { StuConsListDblClick(StuConsList->row(item)); });
    });
    connect(cmdPrintStudConsReport, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintStudConsReportClick(); }); });
}

void frmStuConsReport::Run(const ConsequenceScan& scan, bool split,
                           const std::vector<std::string>& consequenceNames) {
    surface->setText(" Scanning Student Data");
    BarProgress progress(ProgressBar1);
    const std::vector<ConsequenceLine> lines =
        ConsequenceResultLines(ScanConsequenceCounts(ws_, scan, &progress), split);
    // Cleared after the scan has returned, so on a second run the former lines stay in view while
    // counting goes on.
    StuConsList->clear();
    for (const ConsequenceLine& line : lines) {
        auto* item = new QListWidgetItem(ToQt(line.text));
        // Stored as qlonglong to match the toLongLong that reads it back on a double-click.
        item->setData(kStuConsReportRecordRole, static_cast<qlonglong>(line.recordNumber));
        StuConsList->addItem(item);
    }
    ProgressBar1->hide();
    QString names;
    for (const std::string& name : consequenceNames)
        names += " " + ToQt(name) + "\n";
    // Replaces the scanning notice with the names, one to a line, each after a space.
    surface->setText(names);
}

void frmStuConsReport::StuConsListDblClick(int row) {
    // QListWidget::row gives -1 for an item it does not hold, and item(-1) would be null below.
    if (row < 0)
        return;
    const QListWidgetItem* item = StuConsList->item(row);
    const std::string line = FromQt(item->text());
    // The name starts at the fifth character: " 12 Doe, Jane" would give "Doe, Jane". A line of
    // four characters or fewer gives an empty name, which has no comma and so ends in the beep;
    // substr(4) on a shorter string would throw.
    const std::string name = line.size() > 4 ? line.substr(4) : std::string();
    if (name.find(',') == std::string::npos) {
        ws_.platform.prompter->Beep();  // a separator line
        return;
    }
    // Made before the lookup and handed on to ShowRecordAt, so that finding the record and showing
    // it run under one guard.
    TimerGuard timers(ws_.Timers());
    // The record the line was counted from, while it still holds the name.
    const long n = FindXrefStudent(ws_, {item->data(kStuConsReportRecordRole).toLongLong(), name});
    // Zero means that no record was found, and the double-click then does nothing.
    if (n == 0)
        return;
    ShowRecordAt(ws_, n, timers);
}

void frmStuConsReport::cmdPrintStudConsReportClick() {
    PrintSurface* printer = ws_.platform.printer;
    if (!printer)
        return;
    // Asked for at each press, so boxes changed since the count appear in the printout with their
    // new contents, while the lines remain those of the last Run.
    ConsequencePrintout printout = printout_();
    for (int i = 0; i < StuConsList->count(); ++i)
        printout.lines.push_back(FromQt(StuConsList->item(i)->text()));
    printout.pageBottom = ws_.settings.PageBottom;
    PagePrinter page(*printer, ws_.settings);
    printer->SetDocumentName("Students by consequence");
    PrintConsequenceReport(page, printout);
    EndPrintout(ws_.platform);
}

void frmStuConsReport::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes on gaining activation as well as on losing it, hence the isActiveWindow
    // test. The isVisible test keeps a window that is already hidden, as during its own close,
    // from closing again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

}  // namespace varsen
