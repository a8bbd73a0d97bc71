/*
 * Turns fields into a separated line and back. The writers differ only in when they quote, and
 * share CsvQuoted for the quoting and JoinFields for the commas. On the reading side NextCsvField
 * takes one field and moves the caller's position, with npos as the end signal, and ReadCsvLine
 * repeats it until that signal.
 */
#include "store/formats/CsvFields.h"

#include <algorithm>

#include "base/Text.h"

namespace varsen {

namespace {

constexpr char kSeparator = ',';
constexpr char kQuote = '"';
constexpr auto kEnded = std::string_view::npos;

bool NeedsQuotes(std::string_view text) {
    return text.find(kSeparator) != std::string_view::npos || text.find(kQuote) != std::string_view::npos;
}

template <typename FieldWriter>
std::string JoinFields(const std::vector<std::string>& fields, FieldWriter write) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += kSeparator;
        line += write(fields[i]);
    }
    return line;
}

}  // namespace

// For example, a"b is written as "a""b".
std::string CsvQuoted(std::string_view text) {
    std::string out(1, kQuote);
    for (char c : text) {
        if (c == kQuote)
            out += kQuote;
        out += c;
    }
    out += kQuote;
    return out;
}

std::string CsvField(std::string_view text) {
    return NeedsQuotes(text) ? CsvQuoted(text) : std::string(text);
}

std::string CsvLine(const std::vector<std::string>& fields) {
    return JoinFields(fields, [](std::string_view text) { return CsvField(text); });
}

std::string CsvFieldKeepingBlanks(std::string_view text) {
    const bool outerBlank = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    return NeedsQuotes(text) || outerBlank ? CsvQuoted(text) : std::string(text);
}

std::string CsvLineKeepingBlanks(const std::vector<std::string>& fields) {
    return JoinFields(fields, [](std::string_view text) { return CsvFieldKeepingBlanks(text); });
}

std::string NextCsvField(std::string_view line, std::size_t& pos, char separator) {
    // A position equal to the line's length is still valid: in "a," the second field starts at 2,
    // just past the text, and is read as empty.
    if (pos == kEnded || pos > line.size()) {
        pos = kEnded;
        return {};
    }
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    std::string value;
    std::size_t sep = kEnded;
    if (pos < line.size() && line[pos] == kQuote) {
        ++pos;
        while (pos < line.size()) {
            // The bytes up to the next quote go in at once.
            const std::size_t quote = std::min(line.find(kQuote, pos), line.size());
            value.append(line, pos, quote - pos);
            pos = quote;
            // Reached when no further quote was found, since min then gives the line's length.
            if (pos == line.size())
                break;
            // In "a""b",c the quote at 2 is followed by another, so one quote is added and reading
            // goes on at 4; the quote at 5 is followed by a comma and closes the field.
            if (pos + 1 < line.size() && line[pos + 1] == kQuote) {
                value += kQuote;
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        // Searching from behind the closing quote keeps separators inside the quotes from ending
        // the field.
        sep = line.find(separator, pos);
    } else {
        sep = line.find(separator, pos);
        value = TrimBlanks(line.substr(pos, sep == kEnded ? kEnded : sep - pos));
    }
    pos = sep == kEnded ? kEnded : sep + 1;
    return value;
}

std::vector<std::string> ReadCsvLine(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    do {
        fields.push_back(NextCsvField(line, pos, separator));
    } while (pos != kEnded);
    return fields;
}

}  // namespace varsen
