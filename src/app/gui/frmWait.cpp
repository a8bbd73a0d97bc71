/*
 * Shows task lines and a progress bar while the caller's own work goes on, without blocking it.
 * Show starts a fresh list of lines, and PrintLine adds to it and repaints at once. Bar and title
 * changes repaint only when enough time has passed since the last catch-up, so that a long loop is
 * not slowed by drawing.
 */
#include "app/gui/frmWait.h"

#include <algorithm>

#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {
// How often a moving bar lets the screen repaint.
constexpr qint64 kRepaintEveryMs = 50;
}  // namespace

frmWait::frmWait(QWidget* parent) : QDialog(parent) {
    setObjectName("frmWait");
    setWindowTitle(QStringLiteral("Please wait while computer performs these tasks:"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 7110, 1800);
    setFont(FormFont("MS Sans Serif", 8.25));
    setModal(false);

    surface = new QLabel(this);
    surface->setObjectName("surface");
    surface->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a line that looks like markup from being interpreted.
    surface->setTextFormat(Qt::PlainText);
    PlaceTwips(surface, 0, 0, 7110, 960);

    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->setTextVisible(false);
    PlaceTwips(ProgressBar2, 240, 960, 6735, 255);
    ProgressBar2->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    PlaceTwips(ProgressBar1, 240, 1320, 6735, 255);
    // Started here because an elapsed time read from a timer never started is undefined.
    sinceRepaint_.start();
}

void frmWait::Print(const std::string& text) {
    // A carriage return in a task line starts a new line on the surface.
    lines_ += ToQtLines(text).split(QLatin1Char('\n'));
    surface->setText(lines_.join(QLatin1Char('\n')));
}

// The caption becomes the first line on the surface, not the window's title. A negative maximum
// counts as 0, and Qt draws a range of 0 to 0 as a busy bar. Centring happens on the first showing
// only, so a window the user has moved stays there.
void frmWait::Show(const std::string& caption, int maximum) {
    lines_.clear();
    Print(caption);
    ProgressBar1->setRange(0, std::max(0, maximum));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    if (!centred_) {
        CentreOnScreen(this);
        centred_ = true;
    }
    show();
    raise();
    ScreenCatchUp();
}

void frmWait::SetValue(int value) {
    // The bar refuses a value outside its range; the callers' last step may
    // overshoot by one.
    ProgressBar1->setValue(std::clamp(value, ProgressBar1->minimum(), ProgressBar1->maximum()));
    CatchUpNowAndThen();
}

void frmWait::SetCaption(const std::string& caption) {
    setWindowTitle(ToQt(caption));
    CatchUpNowAndThen();
}

void frmWait::Hide() {
    hide();
}

void frmWait::PrintLine(const std::string& line) {
    Print(line);
    ScreenCatchUp();
}

void frmWait::ScreenCatchUp() {
    // Without the prefix this would call itself without end.
    varsen::ScreenCatchUp();
    sinceRepaint_.restart();
}

// With a step every 10 ms, the fifth one reaches 50 ms and repaints. A hidden window is skipped.
void frmWait::CatchUpNowAndThen() {
    if (isVisible() && sinceRepaint_.elapsed() >= kRepaintEveryMs)
        ScreenCatchUp();
}

}  // namespace varsen
