/*
 * Shows how far a long job has come in a modeless window that the job itself updates through the
 * Progress calls. Show sets the range and puts the window up; SetValue then moves the bar and now
 * and then lets the screen catch up, timed by sinceRepaint_.
 */
#include "printing/gui/frmPrintCancel.h"

#include <algorithm>

#include "platform/Prompter.h"
#include "platform/gui/QtText.h"
#include "platform/gui/ScreenCatchUp.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {
// How often a moving bar lets the screen repaint.
constexpr qint64 kRepaintEveryMs = 50;
}  // namespace

frmPrintCancel::frmPrintCancel(Prompter& prompter, QWidget* parent) : QDialog(parent), prompter_(prompter) {
    setObjectName("frmPrintCancel");
    setWindowTitle(QStringLiteral("Printing Report for"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 7230, 1080);
    setFont(FormFont("MS Sans Serif", 8.25));
    setModal(false);

    Command1 = MakeButton(this, "Command1", QStringLiteral("Cancel Printing"));
    PlaceTwips(Command1, 2640, 600, 1935, 375);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &frmPrintCancel::Command1Click);

    progressBar1 = new QProgressBar(this);
    progressBar1->setObjectName("progressBar1");
    progressBar1->setTextVisible(false);
    PlaceTwips(progressBar1, 240, 360, 6735, 375);
    progressBar1->hide();
    sinceRepaint_.start();
}

void frmPrintCancel::Show(const std::string& caption, int maximum) {
    setWindowTitle(ToQt(caption));
    // A maximum of 0 or less gives the range 0 to 0, which QProgressBar draws as a busy indicator.
    progressBar1->setRange(0, std::max(0, maximum));
    progressBar1->setValue(0);
    progressBar1->show();
    CentreOnScreen(this);
    show();
    raise();
    ScreenCatchUp();
}

void frmPrintCancel::SetValue(int value) {
    // The bar refuses a value outside its range.
    progressBar1->setValue(std::clamp(value, progressBar1->minimum(), progressBar1->maximum()));
    // The bar already holds the new value, so a skipped repaint loses nothing: the next one shows
    // the latest position.
    if (isVisible() && sinceRepaint_.elapsed() >= kRepaintEveryMs)
        ScreenCatchUp();
}

void frmPrintCancel::SetCaption(const std::string& caption) {
    setWindowTitle(ToQt(caption));
}

void frmPrintCancel::Hide() {
    hide();
}

void frmPrintCancel::ScreenCatchUp() {
    // The qualifier picks the free function; without it the method would call itself without end.
    varsen::ScreenCatchUp();
    sinceRepaint_.restart();
}

// QDialog's close event also goes through reject, so the close box beeps and the window stays up.
void frmPrintCancel::reject() {
    Command1Click();
}

void frmPrintCancel::Command1Click() {
    prompter_.Beep();
}

}  // namespace varsen
