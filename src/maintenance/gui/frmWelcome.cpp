/*
 * Shows a short-lived start window that closes by timer or at the first key press. F12 runs the
 * backup and F11 opens the utilities window, each inside RunGuarded while this window is hidden.
 * The utilities window runs in a local event loop, so the key handler does not return until that
 * window is gone.
 */
#include "maintenance/gui/frmWelcome.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include "maintenance/BackupReminder.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/Guard.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// Sizes are in twips, 1440 to the inch: 4800 is 3 1/3 inches. The labels start at 240 and are 4800
// - 480 = 4320 wide, which leaves 240 free on each side.
constexpr int kWelcomeFormWidth = 4800;
constexpr int kWelcomeFormHeight = 1680;
constexpr int kLifeMs = 2000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

frmWelcome::frmWelcome(Workspace& ws, const QString& mainCaption, QWidget* parent)
    : QDialog(parent), ws_(ws), mainCaption_(mainCaption) {
    setObjectName("frmWelcome");
    setWindowTitle(QStringLiteral("Welcome"));
    ApplyFormStyle(this, {.controlBox = true});
    SetFormSizeTwips(this, kWelcomeFormWidth, kWelcomeFormHeight);
    setAutoFillBackground(true);
    SetBackColor(this, ColorFromBgr(kWhite));

    Label1 = MakePlaced<QLabel>(this, "Label1", QStringLiteral("Launching VRS"), 240, 240,
                                kWelcomeFormWidth - 480, 600);
    Label1->setFont(FormFont("MS Sans Serif", 18));
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = MakePlaced<QLabel>(this, "Label2",
                                QStringLiteral("Press F11 to jump to Utilities  F12 for Quick Backup"), 240,
                                1020, kWelcomeFormWidth - 480, 285);
    Label2->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {Label1, Label2})
        SetForeColor(label, ColorFromBgr(kBlueBgr));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(kLifeMs);
    connect(Timer1, &QTimer::timeout, this, &QDialog::close);
    Timer1->start();
    CentreOnScreen(this);
}

void frmWelcome::keyPressEvent(QKeyEvent* event) {
    // The window goes at the first key; it lives on, hidden, while what the
    // key opened runs, and closes after it.
    Timer1->stop();
    hide();
    switch (event->key()) {
        case Qt::Key_F12:
            RunGuarded([this] { FloppyBackUp(ws_); });
            break;
        case Qt::Key_F11:
            RunGuarded([this] { ShowUtilities(); });
            break;
        // Any other key, Escape included, just closes the window; nothing is passed on to QDialog.
        default:
            break;
    }
    close();
}

void frmWelcome::ShowUtilities() {
    frmUtilities utilities(ws_, mainCaption_, parentWidget());
    // Calling an empty std::function throws, so the set-up step is skipped when none was given.
    if (utilitiesSetUp_)
        utilitiesSetUp_(utilities);
    // Done after the set-up callback, so these three stay disabled whatever the callback did to
    // them.
    for (QWidget* button :
         {static_cast<QWidget*>(utilities.Command12), static_cast<QWidget*>(utilities.cmdEndSemester),
          static_cast<QWidget*>(utilities.cmdDR)})
        button->setEnabled(false);
    // Modal: nothing else is used until the utilities window closes.
    utilities.setWindowModality(Qt::ApplicationModal);
    utilities.show();
    // The window is a local object, so this loop must hold until it is hidden. Visibility is
    // tested only between rounds of events: a handler that hides the window and shows it again
    // before returning does not end the loop.
    while (utilities.isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace varsen
