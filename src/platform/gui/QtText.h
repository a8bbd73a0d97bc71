#pragma once
// The one place where cp1252 bytes of the data files meet Qt's Unicode text.
#include <QString>
#include <string>
#include <string_view>

#include "base/Cp1252.h"

namespace varsen {

inline QString ToQt(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}
// A field read in place (a view into a record).
inline QString ToQtView(std::string_view cp1252) {
    return ToQt(std::string(cp1252));
}
inline std::string FromQt(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}

// A text for a label or notice: the carriage returns with which the
// program's texts break their lines become line ends.
inline QString ToQtLines(const std::string& cp1252) {
    QString text = ToQt(cp1252);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace varsen
