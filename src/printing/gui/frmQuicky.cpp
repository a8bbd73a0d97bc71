/*
 * Shows a short message in a modal window that either the user or a timer closes. OK and the timer
 * both call accept, which like Escape ends in done, so the closing work sits there once.
 * ShowQuicky makes the window, waits in its event loop and deletes it.
 */
#include "printing/gui/frmQuicky.h"

#include <QPointer>
#include <QStyle>

#include "platform/Prompter.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

frmQuicky::frmQuicky(Prompter& prompter, const std::string& text, QWidget* parent,
                     std::chrono::milliseconds shownFor)
    : QDialog(parent), prompter_(prompter) {
    setObjectName("frmQuicky");
    setWindowTitle(QStringLiteral("Please Note"));
    ApplyFormStyle(this,
                   {.controlBox = true, .minButton = false, .maxButton = false, .showInTaskbar = false});
    SetFormSizeTwips(this, 6000, 2550);
    setFont(FormFont("MS Sans Serif", 8.25));

    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 240, 240, 720, 720);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(twips(720)));

    Label1 = new QLabel(ToQtLines(text), this);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 1200, 240, 3975, 975);
    // Plain text keeps a message with angle brackets from being read as markup.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(FormFont("MS Sans Serif", 12));

    Command1 = MakeButton(this, "Command1", QStringLiteral("OK"));
    PlaceTwips(Command1, 2393, 1680, 1215, 375);
    Command1->setDefault(true);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    // Started in the constructor, so time spent before exec counts towards the showing.
    Timer1->start(shownFor);

    CentreOnScreen(this);
    prompter_.Beep();
}

void frmQuicky::done(int result) {
    // Stopped first, so that the timer cannot accept a window already closed by hand.
    Timer1->stop();
    if (!closed_) {
        // Set before the beep, so a second call to done stays silent.
        closed_ = true;
        prompter_.Beep();
    }
    QDialog::done(result);
}

void ShowQuicky(Prompter& prompter, const std::string& text, QWidget* parent,
                std::chrono::milliseconds shownFor) {
    // The window under the notice may be closed for good while the notice is
    // up (a timer's doing) and take the notice along.
    QPointer<frmQuicky> window = new frmQuicky(prompter, text, parent, shownFor);
    window->exec();
    // The QPointer is null if the parent has already destroyed the window, and deleting null does
    // nothing; a plain pointer would be deleted twice.
    delete window.data();
}

}  // namespace varsen
