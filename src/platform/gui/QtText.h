#pragma once
// The one place where cp1252 bytes of the data files meet Qt's Unicode text.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Cp1252.h"
#include "base/FileSystem.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace varsen {

class Prompter;
struct Platform;

inline QString ToQt(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}
// A field read in place (a view into a record).
inline QString ToQtView(std::string_view cp1252) {
    return ToQt(std::string(cp1252));
}

// Typed text in cp1252: composed first (a letter and its combining accent
// become the one letter), each character cp1252 cannot hold listed.
inline Cp1252Conversion ConvertFromQt(const QString& text) {
    return ConvertUtf8ToCp1252(text.normalized(QString::NormalizationForm_C).toStdString());
}
// Text a window only looks up, compares or shows; a character cp1252 cannot
// hold becomes "?". Text that is stored is read through TypedText instead.
inline std::string FromQt(const QString& text) {
    return ConvertFromQt(text).text;
}

// A path or a file name holds the file system's own bytes, which are UTF-8
// on this system, not the files' code page: it is shown, and read back from
// its box, exactly as the user typed or chose it. Bytes that are no UTF-8 (a
// name written in cp1252 before paths were kept as typed) show as cp1252.
QString QtPath(std::string_view bytes);
inline QString QtFolder(const std::filesystem::path& folder) {
    return QtPath(FolderText(folder));
}
inline std::string PathFromQt(const QString& text) {
    return text.toStdString();
}
// A box that shows a path read from a file, and the path it holds: the very
// bytes it was given while it still shows them (a name written in cp1252
// stays the name it is), else what the user typed there.
void FillPathBox(QLineEdit* box, std::string_view bytes);
std::string PathOfBox(const QLineEdit* box);

// The text a multi-line box holds: its own breaks (paragraphs and lines)
// become line ends, every other character stands as it is. The box's
// toPlainText() would make a no-break space a plain one.
QString BoxText(const QPlainTextEdit* box);

// Typed text on its way into a file or a record. Each read converts as
// FromQt does and keeps the characters cp1252 cannot hold, with the box that
// holds the first of them, so that the window refuses the whole save
// (RefuseUnheldText) before anything is written: such text is never stored
// with "?" in their place.
class TypedText {
public:
    // `secret`: typed into a masked box, so that the refusal names no character.
    std::string operator()(const QString& text, QWidget* box = nullptr, bool secret = false);
    std::string operator()(QLineEdit* box);
    std::string operator()(QPlainTextEdit* box);
    std::string operator()(QComboBox* box);  // its current text

    bool Held() const { return unheld_.empty() && !secret_; }
    // The characters cp1252 cannot hold, each once, of every text but a secret.
    const std::vector<char32_t>& Unheld() const { return unheld_; }
    // A secret holds such a character: the refusal names none.
    bool Secret() const { return secret_; }
    // The box the user is sent back to: the first secret refused, or else
    // the first box that holds such a character.
    QWidget* Box() const { return secret_ ? secretBox_ : box_; }

private:
    std::vector<char32_t> unheld_;
    QPointer<QWidget> box_;
    QPointer<QWidget> secretBox_;
    bool secret_ = false;
};

// Puts a box's text, reworked in the files' code page (capitalised, trimmed,
// ...), back into it; a text holding a character that code page cannot hold
// is left as typed, for the save to refuse by name rather than hide as "?".
void ReworkBox(QLineEdit* box, const std::function<std::string(const std::string&)>& rework);

// When typed text holds characters the files cannot keep: tells the user
// which (naming none of a secret) and puts the focus into the box that holds
// the first. True when the text is refused; then the window saves nothing.
bool RefuseUnheldText(Prompter& prompter, const TypedText& typed, const std::string& title = "VRS");
bool RefuseUnheldText(const Platform& platform, const TypedText& typed, const std::string& title = "VRS");

// The carriage returns with which the program's texts break their lines
// become line ends.
inline QString QtLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
// A text for a label or notice, its line breaks as QtLines makes them.
inline QString ToQtLines(const std::string& cp1252) {
    return QtLines(ToQt(cp1252));
}

}  // namespace varsen
