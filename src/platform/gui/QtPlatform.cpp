#include "platform/gui/QtPlatform.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QTime>
#include <QUrl>

#include "platform/gui/QtText.h"

namespace varsen {

namespace {

struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> buttons;
};

ButtonSet ButtonsFor(MsgButtons b) {
    using SB = QMessageBox::StandardButton;
    switch (b) {
        case MsgButtons::Ok: return {{{SB::Ok, MsgAnswer::Ok}}};
        case MsgButtons::OkCancel: return {{{SB::Ok, MsgAnswer::Ok}, {SB::Cancel, MsgAnswer::Cancel}}};
        case MsgButtons::YesNo: return {{{SB::Yes, MsgAnswer::Yes}, {SB::No, MsgAnswer::No}}};
        case MsgButtons::YesNoCancel:
            return {{{SB::Yes, MsgAnswer::Yes}, {SB::No, MsgAnswer::No}, {SB::Cancel, MsgAnswer::Cancel}}};
        case MsgButtons::RetryCancel: return {{{SB::Retry, MsgAnswer::Retry}, {SB::Cancel, MsgAnswer::Cancel}}};
        case MsgButtons::AbortRetryIgnore:
            return {{{SB::Abort, MsgAnswer::Abort}, {SB::Retry, MsgAnswer::Retry}, {SB::Ignore, MsgAnswer::Ignore}}};
    }
    return {{{SB::Ok, MsgAnswer::Ok}}};
}

QMessageBox::Icon IconFor(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return QMessageBox::NoIcon;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MsgAnswer QtPrompter::Message(const MessageRequest& request) {
    // The program's messages break their lines with carriage returns.
    QMessageBox box(IconFor(request.icon), ToQt(request.title), ToQtLines(request.text), QMessageBox::NoButton,
                    parent_);
    ButtonSet set = ButtonsFor(request.buttons);
    for (std::size_t i = 0; i < set.buttons.size(); ++i) {
        auto* b = box.addButton(set.buttons[i].first);
        if (static_cast<int>(i) == request.defaultButton) box.setDefaultButton(b);
    }
    int chosen = box.exec();
    for (const auto& [sb, answer] : set.buttons) {
        if (chosen == sb) return answer;
    }
    // Closing the box answers as its escape button would.
    return set.buttons.size() == 1 ? set.buttons.front().second : MsgAnswer::Cancel;
}

std::optional<std::string> QtPrompter::Input(const InputRequest& request) {
    bool ok = false;
    QString text = QInputDialog::getText(parent_, ToQt(request.title), ToQt(request.prompt),
                                         request.masked ? QLineEdit::Password : QLineEdit::Normal,
                                         ToQt(request.defaultText), &ok);
    if (!ok) return std::nullopt;
    return FromQt(text);
}

void QtPrompter::Beep() { QApplication::beep(); }

LocalDateTime QtClock::Now() const {
    QDate d = QDate::currentDate();
    QTime t = QTime::currentTime();
    LocalDateTime now;
    now.date = std::chrono::year_month_day{std::chrono::year{d.year()},
                                           std::chrono::month{static_cast<unsigned>(d.month())},
                                           std::chrono::day{static_cast<unsigned>(d.day())}};
    now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{std::chrono::seconds{t.msecsSinceStartOfDay() / 1000}};
    return now;
}

bool QtClock::MonthFirst() const {
    QString fmt = QLocale::system().dateFormat(QLocale::ShortFormat);
    qsizetype m = fmt.indexOf(QLatin1Char('M'));
    qsizetype d = fmt.indexOf(QLatin1Char('d'));
    return m >= 0 && (d < 0 || m < d);
}

bool QtKeyState::ShiftHeld() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }
bool QtKeyState::AltHeld() const { return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; }
bool QtKeyState::CtrlHeld() const { return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; }

bool QtLauncher::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(ToQt(url)));
}

bool QtLauncher::OpenDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool QtLauncher::StartProgram(const std::string& path, const std::vector<std::string>& args) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(path), list);
}

}  // namespace varsen
