#pragma once
// Text files hold single-byte cp1252; the windows speak UTF-8/Unicode.
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 text in cp1252. A letter written as a base letter and a combining
// accent (e and U+0301, as some systems write é) becomes the one letter
// cp1252 holds; characters with no cp1252 form, and bytes that are not part
// of a UTF-8 character, become `unheld`, and the characters are listed, so
// that text cp1252 cannot hold is refused rather than stored altered.
struct Cp1252Conversion {
    std::string text;
    std::vector<char32_t> unheld;  // each character cp1252 cannot hold, once, in the order they come
    bool Held() const { return unheld.empty(); }
};
Cp1252Conversion ConvertUtf8ToCp1252(std::string_view utf8, char unheld = '?');
std::string Utf8ToCp1252(std::string_view utf8, char unheld = '?');

// The message that refuses typed text holding `unheld` (in UTF-8, since it
// quotes them): each character and its code, as "Ł" (U+0141).
std::string UnheldCharactersText(const std::vector<char32_t>& unheld);
// The same, for a secret typed into a masked box: it names no character.
inline constexpr std::string_view kUnheldSecretText =
    "What you typed holds a character that cannot be stored: the files hold only the letters and signs of "
    "Western European languages (Windows-1252). Please type it again without that character.";

// Bytes as UTF-8 for the user to read: every byte that begins no UTF-8
// character becomes U+FFFD, the replacement character.
std::string ReadableUtf8(std::string_view bytes);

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
