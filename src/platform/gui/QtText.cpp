/*
 * Converts text between Qt's Unicode and the program's cp1252, and keeps paths apart as raw bytes.
 * Typed text is read through one TypedText, which collects the characters cp1252 cannot hold, and
 * RefuseUnheldText then checks it before anything is saved. The converted text is returned even
 * when characters were lost, so that check must not be skipped.
 */
#include "platform/gui/QtText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>

#include "platform/Platform.h"

namespace varsen {

QString QtPath(std::string_view bytes) {
    // One invalid byte makes the whole name show as cp1252, not just that byte.
    if (ReadAsUtf8(bytes).invalid > 0)
        return ToQt(std::string(bytes));
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

// The property under which a path box keeps the bytes it was given.
constexpr const char* kPathBytesProperty = "varsenPathBytes";

}  // namespace

void FillPathBox(QLineEdit* box, std::string_view bytes) {
    box->setProperty(kPathBytesProperty, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    box->setText(QtPath(bytes));
}

std::string PathOfBox(const QLineEdit* box) {
    const QVariant given = box->property(kPathBytesProperty);
    if (given.isValid()) {
        const QByteArray bytes = given.toByteArray();
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Compared as shown text, so a box edited and then restored still yields its original
        // bytes. Bytes that are not UTF-8 could not be recovered from the text itself.
        if (box->text() == QtPath(view))
            return std::string(view);
    }
    return PathFromQt(box->text());
}

QString BoxText(const QPlainTextEdit* box) {
    QString text = box->document()->toRawText();
    for (QChar& c : text) {
        // Paragraph and line separators, and the marks of a frame's start and end.
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1)
            c = QLatin1Char('\n');
    }
    return text;
}

std::string TypedText::operator()(const QString& text, QWidget* box, bool secret) {
    Cp1252Conversion converted = ConvertFromQt(text);
    if (converted.Held())
        return std::move(converted.text);
    if (secret) {
        // A secret's characters are never named, nor listed beside others.
        if (!secret_)
            secretBox_ = box;
        secret_ = true;
        return std::move(converted.text);
    }
    // Tested before the loop adds to unheld_, so box_ stays the first box with such a character.
    if (unheld_.empty())
        box_ = box;
    for (char32_t c : converted.unheld) {
        if (std::find(unheld_.begin(), unheld_.end(), c) == unheld_.end())
            unheld_.push_back(c);
    }
    return std::move(converted.text);
}

std::string TypedText::operator()(QLineEdit* box) {
    // Any echo mode but Normal counts as a secret, not only the password one.
    return (*this)(box->text(), box, box->echoMode() != QLineEdit::Normal);
}

std::string TypedText::operator()(QPlainTextEdit* box) {
    return (*this)(BoxText(box), box);
}

std::string TypedText::operator()(QComboBox* box) {
    return (*this)(box->currentText(), box);
}

void ReworkBox(QLineEdit* box, const std::function<std::string(const std::string&)>& rework) {
    const Cp1252Conversion typed = ConvertFromQt(box->text());
    if (typed.Held())
        box->setText(ToQt(rework(typed.text)));
}

bool RefuseUnheldText(Prompter& prompter, const TypedText& typed, const std::string& title) {
    if (typed.Held())
        return false;
    const std::string text =
        typed.Secret() ? std::string(kUnheldSecretText) : UnheldCharactersText(typed.Unheld());
    // The characters to be named lie outside cp1252, so the request goes out as UTF-8 and the
    // title is converted to match.
    MessageRequest refusal{text, Cp1252ToUtf8(title), MsgButtons::Ok, MsgIcon::Exclamation, 0};
    refusal.utf8 = true;
    prompter.Message(refusal);
    // Null when the text came without a box or the box has since been destroyed, as QPointer
    // clears itself.
    if (QWidget* box = typed.Box())
        box->setFocus();
    return true;
}

bool RefuseUnheldText(const Platform& platform, const TypedText& typed, const std::string& title) {
    return RefuseUnheldText(*platform.prompter, typed, title);
}

}  // namespace varsen
