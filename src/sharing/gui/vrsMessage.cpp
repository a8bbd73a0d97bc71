/*
 * Shows a small window for writing to and reading from another user, and keeps one such window for
 * the program. Incoming text passes from ShowReceived through OpenTo, which makes or shows the
 * window and sets the addressee, to AppendReceived. Outgoing text is taken from MsgOut by Send,
 * written with SendMessage and then added to the same conversation. The window is not modal, so
 * the calls that open it return at once.
 */
#include "sharing/gui/vrsMessage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

#include "base/FileSystem.h"
#include "entry/Messages.h"
#include "platform/Platform.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

// Where the window opens: this far below the screen's top and left of its
// right edge.
constexpr int kScreenMargin = 800;

void ScrollToEnd(QPlainTextEdit* box) {
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
}

}  // namespace

vrsMessage::vrsMessage(Workspace& ws, QWidget* parent) : QDialog(parent), ws_(ws) {
    setObjectName("vrsMessage");
    setWindowTitle(ToQt(std::string(kInstantMessageTitle)));
    ApplyFormStyle(this, {.controlBox = true, .showInTaskbar = false});
    SetFormSizeTwips(this, 3510, 4410);

    const QFont textFont = FormFont("MS Sans Serif", 9.75);
    msgIn = new QPlainTextEdit(this);
    msgIn->setObjectName("msgIn");
    msgIn->setReadOnly(true);
    msgIn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    msgIn->setFont(textFont);
    PlaceTwips(msgIn, 120, 120, 3270, 2280);
    Label1 = MakePlaced<QLabel>(this, "Label1", QStringLiteral("To:"), 120, 2520, 375, 285);
    WhoTo = MakePlaced<QLabel>(this, "WhoTo", QString(), 540, 2520, 2850, 285);
    MsgOut = new QPlainTextEdit(this);
    MsgOut->setObjectName("MsgOut");
    MsgOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsgOut->setFont(textFont);
    // The edit box would take Enter as a line break before the default button saw it, so
    // eventFilter has to catch the key first.
    MsgOut->installEventFilter(this);
    PlaceTwips(MsgOut, 120, 2880, 3270, 960);
    cmdSend = MakeButton(this, "cmdSend", QStringLiteral("Send"));
    cmdSend->setDefault(true);
    PlaceTwips(cmdSend, 1200, 3930, 1095, 375);
    connect(cmdSend, &QPushButton::clicked, this, &vrsMessage::Send);
    MsgOut->setFocus();
}

void vrsMessage::AppendReceived(const std::string& text) {
    // Text is inserted at the cursor, which the user may have moved by clicking in the
    // conversation. No line end is added here; Send supplies its own.
    msgIn->moveCursor(QTextCursor::End);
    msgIn->insertPlainText(ToQtLines(text));
    ScrollToEnd(msgIn);
}

void vrsMessage::Send() {
    // The box keeps line breaks as "\n"; a message's inner breaks are written
    // as the file's own line ends.
    TypedText typed;
    // A message typed as "a", Enter, "b" is held as "a\nb" and goes out as "a\r\nb".
    const std::string text =
        typed(BoxText(MsgOut).replace(QLatin1Char('\n'), QStringLiteral("\r\n")), MsgOut);
    const std::string to = FromQt(WhoTo->text());
    // A refused message returns before anything is written or cleared, so the user can correct it
    // in MsgOut.
    if (RefuseUnheldText(ws_.platform, typed, std::string(kInstantMessageTitle)))
        return;
    if (const int error = SendMessage(ws_, to, text); error != kFileOk) {
        Tell(ws_.platform,
             "The message to " + to + " could not be sent: the shared folder could not be written (" +
                 FileErrorText(error) + ").",
             std::string(kInstantMessageTitle), MsgIcon::Exclamation);
        MsgOut->setFocus();
        return;
    }
    // The user's own line joins the conversation, and MsgOut is emptied, only after the write
    // succeeded.
    AppendReceived(ws_.paths.UserId + ": " + text + "\r\n");
    MsgOut->clear();
    MsgOut->setFocus();
}

bool vrsMessage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MsgOut && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            cmdSend->click();
            // Reports the key as handled, so that no line break gets into the box. Shift+Enter
            // falls through to the edit box, which inserts one.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void vrsMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing places the window; later ones leave it where the user moved it.
    if (placed_)
        return;
    placed_ = true;
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect's right() is the last pixel inside, so an area 1920 wide starting at 0 gives 1919,
        // and 1 is added to reach the edge. The frame's width is read after the base class has
        // handled the showing.
        move(area.right() + 1 - frameGeometry().width() - twips(kScreenMargin),
             area.top() + twips(kScreenMargin));
    }
}

bool QtMessageWindow::ShowReceived(Workspace& ws, const std::string& sender, const std::string& text) {
    // Comes first because it makes sure that window_ exists before text is added.
    OpenTo(ws, sender);
    window_->AppendReceived(text);
    return true;
}

bool QtMessageWindow::OpenTo(Workspace& ws, const std::string& addressee) {
    // The pointer is also empty after a parent deleted the window, and a new one with an empty
    // conversation is then made. An existing window keeps the workspace it was made with.
    if (!window_)
        window_ = new vrsMessage(ws, parent_);
    window_->WhoTo->setText(ToQt(addressee));
    if (window_->isHidden())
        window_->show();
    window_->raise();
    return true;
}

}  // namespace varsen
