#pragma once
// Text files hold single-byte cp1252; the windows speak UTF-8/Unicode.
#include <string>
#include <string_view>

namespace varsen {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no cp1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Letter case over every cp1252 letter that has both forms: A-Z, À-Þ (but
// ×), Š, Œ, Ž and Ÿ with their small letters. Every other byte (digits,
// signs, ß, µ, ...) is left as it is. Names are folded with these alone, so
// that two spellings of one name always fold alike.
char UpperCp1252(char c);
char LowerCp1252(char c);
std::string UpperCp1252(std::string_view s);
std::string LowerCp1252(std::string_view s);

}  // namespace varsen
