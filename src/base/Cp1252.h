#pragma once
// Text files hold single-byte cp1252; the windows speak UTF-8/Unicode.
#include <string>
#include <string_view>

namespace varsen {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no cp1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace varsen
