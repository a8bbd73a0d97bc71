/*
 * Puts up a small dialog about the waiting call-home requests in the working folder. The
 * constructor only lays out and connects the controls, so ShowRequestCount has to run before the
 * window is of use: it counts the requests, writes the text and sets the state of the buttons.
 * Print and Clear hand the workspace on to the printing code; neither writes the count again
 * afterwards.
 */
#include "student/gui/frmContactHome.h"

#include "base/NetworkTimers.h"
#include "platform/gui/Guard.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "printing/ContactHome.h"
#include "store/Workspace.h"
#include "store/formats/CallHome.h"

namespace varsen {

frmContactHome::frmContactHome(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("frmContactHome");
    setWindowTitle(ToQt(std::string(kContactHomeCaption)));
    ApplyFormStyle(this, {.controlBox = false});
    SetFormSizeTwips(this, 4305, 1305);
    setFont(FormFont("MS Sans Serif", 8.25));

    lblRequests = MakePlaced<QLabel>(this, "lblRequests", {}, 120, 60, 4065, 420);
    lblRequests->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdPrintContacts = MakeButton(this, "cmdPrintContacts", QStringLiteral("Print"));
    PlaceTwips(cmdPrintContacts, 120, 600, 1215, 375);
    cmdPrintContacts->setDefault(true);
    cmdClear = MakeButton(this, "cmdClear", QStringLiteral("Clear"));
    PlaceTwips(cmdClear, 1545, 600, 1215, 375);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    PlaceTwips(cmdCancel, 2970, 600, 1215, 375);

    connect(cmdPrintContacts, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdPrintContactsClick(); }); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdClearClick(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
    CentreOnScreen(this);
}

void frmContactHome::ShowRequestCount() {
    const int requests = CallHomeRequestCount(ws_.paths.WorkingDir);
    // The leading newline moves the text down one line in the top-aligned label.
    lblRequests->setText(QStringLiteral("\n") + ToQt(ContactHomeCountText(requests)));
    cmdPrintContacts->setEnabled(requests > 0);
    cmdClear->setEnabled(requests > 0);
}

void frmContactHome::cmdPrintContactsClick() {
    ContactHomeOutcome outcome;
    {
        // The inner block ends the guard's life as soon as printing returns, before the window can
        // close.
        TimerGuard timers(ws_.Timers());
        outcome = PrintContactHomeRequests(ws_);
    }
    // After another outcome the window stays open with its buttons unchanged, so the user can
    // print again or cancel.
    if (outcome == ContactHomeOutcome::Printed || outcome == ContactHomeOutcome::NotAccepted)
        close();
}

void frmContactHome::cmdClearClick() {
    ClearContactHomeRequests(ws_);
    close();
}

}  // namespace varsen
