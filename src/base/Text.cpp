/*
 * Stateless helpers that go through text byte by byte and hand back new values, leaving the
 * caller's text as it was. IsControlCharacter is the single test behind HasControlCharacter,
 * PrintableText and PrintableExcerpt, so refusing and masking agree on the same bytes.
 * StartsWithNoCase compares through UpperAscii, so only ASCII letters fold.
 */
#include "base/Text.h"

#include <cstdint>
#include <cstdio>

namespace varsen {

std::string TrimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string Fingerprint(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned, because a negative char would be sign-extended and flip the upper bits of the
    // hash, giving another result where char is signed.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero; the padding keeps leading zeros, so the length is
    // fixed.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool IsControlCharacter(char c) {
    constexpr unsigned char kFirstPrintable = 32;
    constexpr unsigned char kDelete = 127;
    // Where char is signed, bytes from 128 up would be negative and pass as below 32 without this
    // cast.
    const auto code = static_cast<unsigned char>(c);
    return code < kFirstPrintable || code == kDelete;
}

bool HasControlCharacter(std::string_view s) {
    for (char c : s) {
        if (IsControlCharacter(c))
            return true;
    }
    return false;
}

std::string PrintableText(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (IsControlCharacter(c))
            c = '?';
    }
    return out;
}

std::string PrintableExcerpt(std::string_view s, std::size_t longest, std::size_t lines) {
    constexpr std::string_view kLeftOut = "...";
    std::string out;
    std::size_t shown = 0;  // characters, line ends not counted
    std::size_t line = 1;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A carriage return with no line feed after it is no line end; it is shown as "?".
        const bool lineEnd = s[i] == '\n' || (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n');
        if (lineEnd) {
            i += s[i] == '\r' ? 1 : 0;
            if (i + 1 == s.size())
                break;  // the text's own last line end
            if (line == lines)
                return out + std::string(kLeftOut);
            ++line;
            out += '\n';
            continue;
        }
        // Tested before adding, so with longest 3 "abc" comes back whole and "abcd" gives
        // "abc...".
        if (shown == longest)
            return out + std::string(kLeftOut);
        out += IsControlCharacter(s[i]) ? '?' : s[i];
        ++shown;
    }
    return out;
}

std::string TrimRight(std::string_view s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string TrimLeft(std::string_view s) {
    const std::size_t start = s.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && UpperAscii(text.substr(0, prefix.size())) == UpperAscii(prefix);
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        // With a comma as separator "a,,b" gives "a", "" and "b"; "a," ends with an empty field,
        // since searching from the text's end is allowed.
        const std::size_t at = line.find(separator, start);
        fields.emplace_back(
            line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return fields;
        start = at + 1;
    }
}

std::string ListedText(const std::vector<std::string>& items) {
    std::string text;
    // The first item is tested before the last, so a single item gets no "and".
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

bool StartsWithYes(std::string_view text) {
    return !text.empty() && (text.front() == 'y' || text.front() == 'Y');
}

}  // namespace varsen
