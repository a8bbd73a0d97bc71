#pragma once
// Text files hold single-byte cp1252; the windows speak UTF-8/Unicode.
#include <string>
#include <string_view>

namespace varsen {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no cp1252 form, and bytes that are not part of a UTF-8
// character, become `unheld`.
std::string Utf8ToCp1252(std::string_view utf8, char unheld = '?');

// Bytes of an unknown encoding read as UTF-8: how many characters of more
// than one byte they hold, and how many bytes belong to no UTF-8 character.
struct Utf8Reading {
    std::size_t multiByte = 0;
    std::size_t invalid = 0;
};
Utf8Reading ReadAsUtf8(std::string_view bytes);

// Letter case over every cp1252 letter that has both forms: A-Z, À-Þ (but
// ×), Š, Œ, Ž and Ÿ with their small letters. Every other byte (digits,
// signs, ß, µ, ...) is left as it is. Names are folded with these alone, so
// that two spellings of one name always fold alike.
char UpperCp1252(char c);
char LowerCp1252(char c);
std::string UpperCp1252(std::string_view s);
std::string LowerCp1252(std::string_view s);

}  // namespace varsen
