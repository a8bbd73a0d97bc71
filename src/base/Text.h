#pragma once
// Small text helpers for the single-byte texts of the records and files.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

// Without leading and trailing blanks (only the blank, as the records pad).
std::string TrimBlanks(std::string_view s);
// Without trailing blanks: a padded record field as the user typed it.
std::string TrimRight(std::string_view s);
// Without leading blanks.
std::string TrimLeft(std::string_view s);
// ASCII letters folded; other bytes (cp1252 letters included) unchanged.
// Names fold with UpperCp1252/LowerCp1252 (Cp1252.h) instead.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// True when `text` begins with `prefix`, ASCII letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// A control character: codes below 32 (tab, line breaks among them) and 127.
bool IsControlCharacter(char c);
// Whether the text holds one; typed into a box, it would split the line of
// the file or request it is written to, or hide in it.
bool HasControlCharacter(std::string_view s);
// The text with every control character shown as "?": a damaged field
// written into a one-line log record stays on its line.
std::string PrintableText(std::string_view s);
// How much of a text read from a file a message box quotes (PrintableExcerpt).
inline constexpr std::size_t kExcerptLength = 200;
inline constexpr std::size_t kExcerptLines = 3;
// A readable excerpt of a text read from a file (a line of a note, a reason
// another workstation sent, a name from a marker), for a message box to
// quote: its first `lines` lines (ended by CRLF or LF) and at most
// `longest` characters of them, every other control character shown as
// "?", and "..." where more of the text was left out. Whatever the file
// holds, the box stays a few lines long.
std::string PrintableExcerpt(std::string_view s, std::size_t longest = kExcerptLength,
                             std::size_t lines = kExcerptLines);
// FNV-1a over the bytes, 64 bits written as 16 lower-case hex digits: the
// same on every computer and in every run, and enough to tell contents
// apart (not to keep a secret).
std::string Fingerprint(std::string_view bytes);
// The fields of a line between separators (an empty line gives one empty field).
std::vector<std::string> SplitFields(std::string_view line, char separator);
// Items as a sentence lists them: "A", "A and B", "A, B and C".
std::string ListedText(const std::vector<std::string>& items);
// Whether a setting's word begins with "y" or "Y" ("yes", "Yes", "y").
bool StartsWithYes(std::string_view text);
// The settings files' word for a switch.
inline const char* YesNo(bool on) {
    return on ? "yes" : "no";
}
// Whether `text` holds the character `c` / the text `part` (inline: the
// record scans test flag strings this way in their inner loops).
inline bool Contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}
inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace varsen
