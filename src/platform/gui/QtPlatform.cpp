/*
 * Answers the program's requests for dialogs, clock, modifier keys and launching with Qt. Text
 * from core code is turned into Qt strings on the way in, by cp1252 or UTF-8 as the request says,
 * and typed text is turned back on the way out. A message box returns the answer for the button
 * taken; an input box may ask several times before it returns. Documents are opened only after the
 * desktop has been asked whether it has a viewer for them.
 */
#include "platform/gui/QtPlatform.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QSpacerItem>
#include <QTime>
#include <QUrl>

#include "platform/gui/QtText.h"

namespace varsen {

namespace {

QMessageBox::StandardButton StandardButtonFor(MsgAnswer answer) {
    switch (answer) {
        case MsgAnswer::Ok:
            return QMessageBox::Ok;
        case MsgAnswer::Cancel:
            return QMessageBox::Cancel;
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::No:
            return QMessageBox::No;
        case MsgAnswer::Retry:
            return QMessageBox::Retry;
        case MsgAnswer::Abort:
            return QMessageBox::Abort;
        case MsgAnswer::Ignore:
            return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Keeps a box at least as wide as its title needs: a window manager cuts a
// title longer than the window ("Studen... ed Up."). The title is drawn in
// about the program's font, bold, beside the window's icon and its three
// buttons.
void WidenForTitle(QMessageBox& box) {
    // Room for four items of 32 pixels, 128 in all: a title 200 pixels wide asks for a box of 328.
    constexpr int kTitleBarRoom = 4 * 32;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    // The box's layout is Qt's own affair; if it is not a grid, the box simply keeps its usual
    // width.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // A message box works out its own size when shown, so a plain resize would not last. A spacer
    // of no height in a new last row, across all columns, makes the layout itself ask for the
    // width.
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

}  // namespace

// The active window comes first so that a box opened from a dialog stands over that dialog and not
// behind it.
QWidget* DialogParent(QWidget* mainWindow) {
    QWidget* active = QApplication::activeWindow();
    return active ? active : mainWindow;
}

MsgAnswer QtPrompter::Message(const MessageRequest& request) {
    // The program's messages break their lines with carriage returns. The
    // window under the box may be closed for good while the box is up (a
    // timer's doing) and take the box along; exec() then answers Rejected.
    QPointer<QMessageBox> box = new QMessageBox(
        IconFor(request.icon), request.utf8 ? QString::fromStdString(request.title) : ToQt(request.title),
        request.utf8 ? QtLines(QString::fromStdString(request.text)) : ToQtLines(request.text),
        QMessageBox::NoButton, DialogParent(mainWindow_));
    // A message quotes data (a student's name): shown as it stands, never as mark-up.
    box->setTextFormat(Qt::PlainText);
    WidenForTitle(*box);
    const std::vector<MsgAnswer> buttons = ButtonsOf(request.buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = box->addButton(StandardButtonFor(buttons[i]));
        // A position outside the list matches no button, and the choice of default is then left to
        // Qt.
        if (static_cast<int>(i) == request.defaultButton)
            box->setDefaultButton(b);
    }
    const int chosen = box->exec();
    // The pointer is null if the box went with its parent, and deleting null does nothing.
    delete box.data();
    // exec() gives the value of the standard button taken. Rejected is 0, which none of these
    // buttons has, so it falls through to the answer below.
    for (MsgAnswer answer : buttons) {
        if (chosen == StandardButtonFor(answer))
            return answer;
    }
    // Closing the box answers as its escape button would.
    return buttons.size() == 1 ? buttons.front() : MsgAnswer::Cancel;
}

std::optional<std::string> QtPrompter::Input(const InputRequest& request) {
    QString text = request.path ? QtPath(request.defaultText) : ToQt(request.defaultText);
    // A path is returned after one round, without the check on typed text. Other text goes round
    // until it is accepted or the user cancels.
    for (;;) {
        bool ok = false;
        text = QInputDialog::getText(DialogParent(mainWindow_), ToQt(request.title), ToQt(request.prompt),
                                     request.masked ? QLineEdit::Password : QLineEdit::Normal, text, &ok);
        if (!ok)
            return std::nullopt;
        if (request.path)
            return PathFromQt(text);
        // Asked again until what is typed is what the files can keep.
        TypedText typed;
        std::string answer = typed(text, nullptr, request.masked);
        if (!RefuseUnheldText(*this, typed, request.title))
            return answer;
        // A refused secret is not offered again, while ordinary text stays in the box to be
        // corrected.
        if (request.masked)
            text.clear();
    }
}

void QtPrompter::Beep() {
    QApplication::beep();
}

LocalDateTime QtClock::Now() const {
    QDate d = QDate::currentDate();
    QTime t = QTime::currentTime();
    LocalDateTime now;
    now.date = std::chrono::year_month_day{std::chrono::year{d.year()},
                                           std::chrono::month{static_cast<unsigned>(d.month())},
                                           std::chrono::day{static_cast<unsigned>(d.day())}};
    // Parts of a second are cut off, not rounded: 3661900 ms gives 3661 s, which is 01:01:01.
    now.time =
        std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::seconds{t.msecsSinceStartOfDay() / 1000}};
    return now;
}

// Compares where the month and the day first stand in the system's short date pattern. "M/d/yy"
// gives 0 and 2, so true; "dd.MM.yyyy" gives 3 and 0, so false. A year in front makes no
// difference, and a pattern without a month gives false.
bool QtClock::MonthFirst() const {
    QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    qsizetype m = fmt.indexOf(QLatin1Char('M'));
    qsizetype d = fmt.indexOf(QLatin1Char('d'));
    return m >= 0 && (d < 0 || m < d);
}

// Asks the window system for the keys held at this moment, not those of the last event Qt handled,
// so it also holds good between events.
bool QtKeyState::ShiftHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}
bool QtKeyState::AltHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}
bool QtKeyState::CtrlHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool QtLauncher::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(ToQt(url)));
}

// Asks xdg-mime for the default application of the file's kind; empty output means there is none.
// If the tool is missing or does not finish, the answer is true, so that a failed question does
// not stop the document from being tried. It blocks the caller while it waits, up to three seconds
// at each step.
bool DesktopHasViewerFor(const std::string& path) {
    constexpr int kAskMilliseconds = 3000;
    const QString kind = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name();
    QProcess ask;
    ask.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kind});
    if (!ask.waitForStarted(kAskMilliseconds))
        return true;
    if (!ask.waitForFinished(kAskMilliseconds)) {
        ask.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        ask.waitForFinished(kAskMilliseconds);
        return true;
    }
    return !ask.readAllStandardOutput().trimmed().isEmpty();
}

// False either when the desktop names no viewer, in which case nothing is launched, or when the
// launch itself fails.
bool QtLauncher::OpenDocument(const std::string& path) {
    if (!DesktopHasViewerFor(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// The arguments go over as a list with no shell between, so one with spaces stays a single
// argument. True says that the program started, not how it ended.
bool QtLauncher::StartProgram(const std::string& path, const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args)
        list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(path), list);
}

}  // namespace varsen
