/*
 * Shows a small frameless button window that a single-shot timer accepts. The button and Escape
 * share one handler, which cancels the printer's document and then ends it.
 */
#include "printing/gui/frmCancelOverlay.h"

#include "platform/PrintSurface.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

frmCancelOverlay::frmCancelOverlay(PrintSurface& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setObjectName("frmCancelOverlay");
    // Never shown (the window has no title bar); it names the window to the desktop.
    setWindowTitle(QStringLiteral("Cancel"));
    ApplyFormStyle(this, {.controlBox = false, .titleBar = false});
    setWindowFlag(Qt::FramelessWindowHint);
    SetFormSizeTwips(this, 1725, 615);
    setFont(FormFont("MS Sans Serif", 8.25));

    Command1 = MakeButton(this, "Command1", QStringLiteral("Cancel"));
    PlaceTwips(Command1, 0, 0, 1725, 615);
    connect(Command1, &QPushButton::clicked, this, &frmCancelOverlay::Command1Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1->start(kShownFor);
}

// QDialog::reject is not called, so Escape cancels the document but leaves the window up for the
// timer to close.
void frmCancelOverlay::reject() {
    Command1Click();
}

// Nothing here closes the window or stops the timer either.
void frmCancelOverlay::Command1Click() {
    printer_.CancelDocument();
    printer_.EndDocument();
}

}  // namespace varsen
