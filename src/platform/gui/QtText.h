#pragma once
// The one place where cp1252 bytes of the data files meet Qt's Unicode text.
#include <QString>
#include <string>

#include "store/Cp1252.h"

namespace varsen {

inline QString ToQt(const std::string& cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}
inline std::string FromQt(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace varsen
