/*
 * Shows how a copy of the data set is getting on and lets the user break off its waits. The copy
 * engine drives it through the CopyView methods: Open resets the window for a run, the Show
 * methods update it, Pause keeps it responsive during a wait and Close hides it. Since it is
 * hidden and not destroyed, one window can serve several copies. Cancel only sets cancelled_,
 * which ends Pause and which the engine reads through CancelRequested.
 */
#include "sharing/gui/frmCopyDataFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <algorithm>

#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

const QColor kStatusColor(0, 0, 255);
const QColor kWaitingColor(255, 0, 0);
const QColor kStageWaiting(255, 255, 128);
const QColor kStageRunning(128, 255, 128);
const QColor kStageDone(255, 224, 192);
// How often the window repaints while the copy waits for another user.
constexpr int kRepaintEveryMs = 50;

QLabel* MakeStage(QFrame* frame, const char* name, const char* caption, int top) {
    auto* label = MakePlaced<QLabel>(frame, name, QString::fromLatin1(caption), 240, top, 4800, 285);
    // Without this a label does not paint its own background, and the stage colour would not show.
    label->setAutoFillBackground(true);
    SetBackColor(label, kStageWaiting);
    return label;
}

}  // namespace

frmCopyDataFiles::frmCopyDataFiles(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCopyDataFiles");
    setWindowTitle(QStringLiteral("Copy Data Files"));
    ApplyFormStyle(this, {.controlBox = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 5760, 3720);
    setAutoFillBackground(true);
    SetBackColor(this, Qt::white);
    setWindowModality(Qt::ApplicationModal);

    Label4 = MakePlaced<QLabel>(this, "Label4", QStringLiteral("Please wait."), 240, 120, 4140, 285);
    SetForeColor(Label4, kStatusColor);
    cmdCancel = MakePlaced<QPushButton>(this, "cmdCancel", QStringLiteral("Cancel"), 4440, 75, 1080, 375);
    cmdCancel->hide();
    // The click changes nothing but the flag; whoever runs the copy has to ask for it.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::Box);
    PlaceTwips(Frame1, 240, 480, 5280, 1320);
    Label1 = MakeStage(Frame1, "Label1", " Copying Main Data Files", 120);
    Label2 = MakeStage(Frame1, "Label2", " Copying Extended Data Files", 510);
    Label3 = MakeStage(Frame1, "Label3", "Copying Supporting Data Files", 900);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, kCopyProgressEnd);
    PlaceTwips(ProgressBar1, 240, 1920, 5280, 255);
    // A folder may be long: its line wraps, and the label has room for two.
    Label5 = MakePlaced<QLabel>(this, "Label5", QStringLiteral("from:"), 240, 2280, 5280, 600);
    Label6 = MakePlaced<QLabel>(this, "Label6", QStringLiteral("to:"), 240, 2940, 5280, 600);
    for (QLabel* folder : {Label5, Label6}) {
        folder->setWordWrap(true);
        folder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

void frmCopyDataFiles::Open(const std::string& from, const std::string& to) {
    // A flag left from an earlier copy would end every Pause of this one at once.
    cancelled_ = false;
    cmdCancel->hide();
    Label4->setText(QStringLiteral("Please wait."));
    SetForeColor(Label4, kStatusColor);
    for (QLabel* stage : {Label1, Label2, Label3})
        SetBackColor(stage, kStageWaiting);
    ProgressBar1->setValue(0);
    Label5->setText(QStringLiteral("from: ") + ToQt(from));
    Label6->setText(QStringLiteral("to: ") + ToQt(to));
    // Only the first Open places the window; later ones leave it where the user moved it.
    if (!placed_) {
        // Where the window has always opened: near the screen's top left corner.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().topLeft() + QPoint(twips(500), twips(1000)));
        placed_ = true;
    }
    // show returns at once, unlike exec, so the caller can go on with the copy. No event loop of
    // the window's own runs then, which is why the updates end in ScreenCatchUp.
    show();
    raise();
    ScreenCatchUp();
}

void frmCopyDataFiles::ShowStatus(std::string_view text, bool waiting) {
    Label4->setText(ToQt(std::string(text)));
    SetForeColor(Label4, waiting ? kWaitingColor : kStatusColor);
    // Cancel is offered only during a wait; the next status that is not a wait takes it away
    // again.
    cmdCancel->setVisible(waiting);
    ScreenCatchUp();
}

QLabel* frmCopyDataFiles::StageLabel(CopyStage stage) const {
    switch (stage) {
        case CopyStage::MainData:
            return Label1;
        case CopyStage::ExtendedData:
            return Label2;
        case CopyStage::SupportingData:
            break;
    }
    // SupportingData leaves the switch and arrives here, so each path returns a label.
    return Label3;
}

void frmCopyDataFiles::ShowStage(CopyStage stage, StageState state) {
    const QColor color = state == StageState::Waiting   ? kStageWaiting
                         : state == StageState::Running ? kStageRunning
                                                        : kStageDone;
    SetBackColor(StageLabel(stage), color);
    ScreenCatchUp();
}

void frmCopyDataFiles::ShowProgress(int value) {
    // QProgressBar ignores a value outside its range and would keep showing the old one; clamping
    // moves the bar to the nearer end instead.
    ProgressBar1->setValue(std::clamp(value, 0, kCopyProgressEnd));
    ScreenCatchUp();
}

void frmCopyDataFiles::Pause(std::chrono::milliseconds span) {
    // The window is application modal: a click reaches only its Cancel
    // button, and the copy stopped the network timers before it waits, so
    // nothing else can start a copy or change a file meanwhile.
    QElapsedTimer waited;
    waited.start();
    // The time left is worked out anew from the clock, so time spent on events counts towards the
    // span. With idle events, a span of 120 ms sleeps about 50, 50 and 20 ms. A span of zero or
    // less returns at once, and a click on Cancel is noticed after the current round's sleep.
    for (qint64 left = span.count(); left > 0 && !cancelled_; left = span.count() - waited.elapsed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kRepaintEveryMs);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kRepaintEveryMs, left)));
    }
}

// cancelled_ is kept, so CancelRequested still answers for this copy until the next Open.
void frmCopyDataFiles::Close() {
    cmdCancel->hide();
    hide();
}

}  // namespace varsen
