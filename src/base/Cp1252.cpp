#include "base/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace varsen {

namespace {

// Unicode code points of bytes 0x80-0x9F; the rest of cp1252 equals Latin-1.
// The five unassigned bytes map to the C1 control of the same value.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The cp1252 byte of a character, or nullopt when cp1252 has none.
std::optional<char> EncodeOne(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// The UTF-8 character at `at`: its length in bytes with `cp` set, or 0 when
// the byte there begins none (a stray or missing continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// The letters cp1252 holds that a base letter and one combining accent make:
// for each accent, the base letters and, in the same order, the letters.
struct Composition {
    char32_t mark;
    std::string_view bases;
    std::u32string_view letters;
};
constexpr std::array<Composition, 8> kCompositions = {{
    {0x0300, "AEIOUaeiou", U"ÀÈÌÒÙàèìòù"},      // grave
    {0x0301, "AEIOUYaeiouy", U"ÁÉÍÓÚÝáéíóúý"},  // acute
    {0x0302, "AEIOUaeiou", U"ÂÊÎÔÛâêîôû"},      // circumflex
    {0x0303, "ANOano", U"ÃÑÕãñõ"},              // tilde
    {0x0308, "AEIOUYaeiouy", U"ÄËÏÖÜŸäëïöüÿ"},  // diaeresis
    {0x030A, "Aa", U"Åå"},                      // ring above
    {0x030C, "SZsz", U"ŠŽšž"},                  // caron
    {0x0327, "Cc", U"Çç"},                      // cedilla
}};

// The letter `base` and the combining `mark` make, or 0 when cp1252 holds none.
char32_t Composed(char32_t base, char32_t mark) {
    if (base >= 0x80)
        return 0;
    for (const Composition& c : kCompositions) {
        if (c.mark != mark)
            continue;
        const std::size_t at = c.bases.find(static_cast<char>(base));
        return at == std::string_view::npos ? 0 : c.letters[at];
    }
    return 0;
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The letters with two forms. A-Z and À-Þ have their small letters 0x20
// higher (× at 0xD7 and ÷ at 0xF7 are signs); the few others are paired here.
constexpr unsigned char kCaseDistance = 0x20;
constexpr unsigned char kFirstAccentedCapital = 0xC0, kLastAccentedCapital = 0xDE, kTimesSign = 0xD7;
struct CasePair {
    unsigned char capital, small;
};
constexpr std::array<CasePair, 4> kOtherCasePairs = {
    {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}}};

constexpr bool HasSmallLetterAbove(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ||
           (c >= kFirstAccentedCapital && c <= kLastAccentedCapital && c != kTimesSign);
}

// Every byte's other form (or itself), looked up rather than worked out:
// the name order and the lookups fold every byte they compare.
constexpr std::array<char, 256> CaseTable(bool toUpper) {
    std::array<char, 256> table{};
    for (unsigned b = 0; b < table.size(); ++b) {
        auto c = static_cast<unsigned char>(b);
        if (!toUpper && HasSmallLetterAbove(c))
            c = static_cast<unsigned char>(c + kCaseDistance);
        else if (toUpper && c >= kCaseDistance &&
                 HasSmallLetterAbove(static_cast<unsigned char>(c - kCaseDistance)))
            c = static_cast<unsigned char>(c - kCaseDistance);
        for (const CasePair& pair : kOtherCasePairs) {
            if (c == (toUpper ? pair.small : pair.capital))
                c = toUpper ? pair.capital : pair.small;
        }
        table[b] = static_cast<char>(c);
    }
    return table;
}
constexpr std::array<char, 256> kUpper = CaseTable(true), kLower = CaseTable(false);

}  // namespace

char UpperCp1252(char c) {
    return kUpper[static_cast<unsigned char>(c)];
}

char LowerCp1252(char c) {
    return kLower[static_cast<unsigned char>(c)];
}

std::string UpperCp1252(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = UpperCp1252(c);
    return out;
}

std::string LowerCp1252(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = LowerCp1252(c);
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        char32_t cp = c;
        if (c >= 0x80 && c < 0xA0)
            cp = kHigh[c - 0x80];
        AppendUtf8(out, cp);
    }
    return out;
}

Cp1252Conversion ConvertUtf8ToCp1252(std::string_view utf8, char unheld) {
    Cp1252Conversion out;
    out.text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, i, cp);
        if (length == 0) {
            out.text += unheld;
            ++i;
            continue;
        }
        i += length;
        char32_t mark = 0;
        if (i < utf8.size()) {
            const std::size_t markLength = DecodeUtf8(utf8, i, mark);
            if (const char32_t letter = markLength ? Composed(cp, mark) : 0) {
                cp = letter;
                i += markLength;
            }
        }
        const std::optional<char> byte = EncodeOne(cp);
        out.text += byte.value_or(unheld);
        if (!byte && std::find(out.unheld.begin(), out.unheld.end(), cp) == out.unheld.end())
            out.unheld.push_back(cp);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char unheld) {
    return ConvertUtf8ToCp1252(utf8, unheld).text;
}

std::string UnheldCharactersText(const std::vector<char32_t>& unheld) {
    std::string named;
    for (std::size_t i = 0; i < unheld.size(); ++i) {
        if (i > 0)
            named += i + 1 == unheld.size() ? " and " : ", ";
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unheld[i]));
        named += "\"";
        AppendUtf8(named, unheld[i]);
        named += "\" (" + std::string(code) + ")";
    }
    const bool one = unheld.size() == 1;
    return std::string(one ? "The character " : "The characters ") + named +
           " cannot be stored: the files hold only the letters and signs of Western European languages "
           "(Windows-1252). Please type the text without " +
           (one ? "it." : "them.");
}

std::string ReadableUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(bytes, i, cp);
        if (length == 0) {
            AppendUtf8(out, kReplacementCharacter);
            ++i;
            continue;
        }
        out += bytes.substr(i, length);
        i += length;
    }
    return out;
}

Utf8Reading ReadAsUtf8(std::string_view bytes) {
    Utf8Reading reading;
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(bytes, i, cp);
        if (length == 0) {
            ++reading.invalid;
            ++i;
            continue;
        }
        reading.multiByte += length > 1;
        i += length;
    }
    return reading;
}

}  // namespace varsen
