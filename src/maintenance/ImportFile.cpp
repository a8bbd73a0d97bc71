#include "maintenance/ImportFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/formats/CsvFields.h"

namespace varsen {

namespace {

constexpr std::string_view kGradeLetters = "K123456789ABC";

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// A spreadsheet saved as such: a zip archive (.xlsx, .ods) or the older
// compound document (.xls).
constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// UTF-16 text without its mark: Latin text has a NUL in every other byte,
// which no text file of student data has in so many places.
constexpr std::size_t kSniffedBytes = 512;
constexpr std::size_t kNulShareOfUtf16 = 4;  // at least a quarter of the bytes looked at
// The five bytes cp1252 leaves without a character.
constexpr std::string_view kUnassigned = "\x81\x8D\x8F\x90\x9D";
constexpr char kQuote = '"';

// Column titles of export files (and the wizard's own captions) as TitleKey
// gives them.
constexpr std::array<std::string_view, 46> kColumnTitles = {
    "studentid",   "id",          "idnumber",       "studentnumber",
    "studentno",   "number",      "localid",        "stateid",
    "lastname",    "surname",     "familyname",     "last",
    "firstname",   "givenname",   "forename",       "first",
    "name",        "fullname",    "studentname",    "middlename",
    "phone",       "phonenumber", "telephone",      "homephone",
    "grade",       "gradelevel",  "year",           "yearlevel",
    "roll",        "homeroom",    "rollteacher",    "homeroomteacher",
    "teacher",     "advisor",     "adviser",        "counselor",
    "ethnic",      "ethniccode",  "ethnicity",      "race",
    "sex",         "gender",      "ignorethisdata", "birthdate",
    "dateofbirth", "dob"};

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A field's letters and digits, in small letters: "Student ID" gives "studentid".
std::string TitleKey(std::string_view field) {
    std::string key;
    for (char c : field) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// A number, a date or a phone number: digits with signs and separators only.
bool NumberLike(std::string_view field) {
    return field.find_first_of("0123456789") != std::string_view::npos &&
           field.find_first_not_of("0123456789 -().+/:") == std::string_view::npos;
}

bool MostlyNul(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, kSniffedBytes);
    const auto nul = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
    return !start.empty() && nul * kNulShareOfUtf16 >= start.size();
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The length of the line end at `at`: CR LF, LF or CR.
std::size_t LineEndLength(std::string_view bytes, std::size_t at) {
    return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
}

// The first line that holds more than blanks, which decides the delimiter.
std::string_view FirstTextLine(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && !IsLineEnd(bytes[end]))
            ++end;
        const std::string_view line = bytes.substr(at, end - at);
        if (line.find_first_not_of(' ') != std::string_view::npos)
            return line;
        at = end + (end < bytes.size() ? LineEndLength(bytes, end) : 0);
    }
    return {};
}

struct RawLine {
    long number = 0;  // of the file's line it begins on
    std::size_t begin = 0, end = 0;
    bool openQuote = false;  // a quote in it is not closed
};

// Cuts the bytes from `from` into lines: CR LF, LF or CR ends one, except
// inside a quoted field when `quotesSpanLines`. A quote opens a field only at
// its start (after blanks), as the field reader reads it. When a quote is
// still open at the end of the file, the lines from the one it began on are
// left to the caller, who cuts them again without letting quotes span lines,
// so that one stray quote cannot swallow the rest of the file: returns that
// line's start. Cut so, each line whose quote stays open is marked.
std::optional<RawLine> CutLines(std::string_view bytes, char delimiter, RawLine from, bool quotesSpanLines,
                                std::vector<RawLine>& lines) {
    RawLine line = from;
    long number = from.number;
    bool quoted = false, fieldStart = true;
    std::size_t at = from.begin;
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (quoted && c == kQuote) {
            const bool doubled = at + 1 < bytes.size() && bytes[at + 1] == kQuote;
            quoted = doubled;
            at += doubled ? 2 : 1;
            continue;
        }
        if (IsLineEnd(c)) {
            const std::size_t length = LineEndLength(bytes, at);
            ++number;
            if (quoted && quotesSpanLines) {
                at += length;
                continue;
            }
            line.openQuote = quoted;
            quoted = false;
            line.end = at;
            lines.push_back(line);
            at += length;
            line = {number, at, at};
            fieldStart = true;
            continue;
        }
        if (!quoted) {
            if (c == delimiter) {
                fieldStart = true;
            } else if (c == kQuote && fieldStart) {
                quoted = true;
                fieldStart = false;
            } else if (c != ' ') {
                fieldStart = false;
            }
        }
        ++at;
    }
    if (quoted && quotesSpanLines)
        return line;
    if (line.begin < bytes.size()) {
        line.end = bytes.size();
        line.openQuote = quoted;
        lines.push_back(line);
    }
    return std::nullopt;
}

// A line's bytes as cp1252 text.
std::string Decode(std::string_view raw, bool utf8) {
    std::string text = utf8 ? Utf8ToCp1252(raw, kImportUnheld) : std::string(raw);
    for (char& c : text) {
        if (kUnassigned.find(c) != std::string_view::npos)
            c = kImportUnheld;
    }
    return text;
}

// The number a text begins with: an optional sign, digits and one decimal
// point; nullopt when it begins with none.
std::optional<double> ImportedNumber(std::string_view text) {
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    bool digits = false, point = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return std::nullopt;
    return std::strtod(std::string(text.substr(0, end)).c_str(), nullptr);
}

}  // namespace

bool ImportRoleWrites(ImportRole role) {
    switch (role) {
        case ImportRole::Phone:
        case ImportRole::Grade:
        case ImportRole::StudentId:
        case ImportRole::Roll:
        case ImportRole::Advisor:
        case ImportRole::Ethnic:
            return true;
        default:
            return false;
    }
}

char ImportDelimiter(std::string_view firstLine) {
    return firstLine.find('\t') != std::string_view::npos ? '\t' : ',';
}

std::vector<std::string> ImportFields(std::string_view line, char delimiter) {
    return ReadCsvLine(line, delimiter);
}

bool ImportHeaderRow(const std::vector<std::string>& fields) {
    bool titled = false;
    for (const std::string& field : fields) {
        if (NumberLike(field))
            return false;
        titled = titled || std::find(kColumnTitles.begin(), kColumnTitles.end(), TitleKey(field)) !=
                               kColumnTitles.end();
    }
    return titled;
}

ImportFileReading ReadImportFile(const std::filesystem::path& file) {
    ImportFileReading reading;
    const std::optional<std::string> read = ReadFileBytes(file, reading.error);
    if (!read)
        return reading;
    std::string_view bytes = *read;
    // A spreadsheet's binary parts hold NUL bytes too: its signature first.
    if (bytes.starts_with(kZipSignature) || bytes.starts_with(kCompoundSignature)) {
        reading.refusal = kImportSpreadsheetRefusal;
        return reading;
    }
    if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark) || MostlyNul(bytes)) {
        reading.refusal = kImportUtf16Refusal;
        return reading;
    }
    bool utf8 = bytes.starts_with(kUtf8Mark);
    if (utf8) {
        bytes.remove_prefix(kUtf8Mark.size());
    } else {
        const Utf8Reading asUtf8 = ReadAsUtf8(bytes);
        utf8 = asUtf8.multiByte > 0 && asUtf8.multiByte >= asUtf8.invalid;
    }

    ImportText& text = reading.text;
    text.delimiter = ImportDelimiter(FirstTextLine(bytes));
    std::vector<RawLine> raw;
    if (const std::optional<RawLine> open = CutLines(bytes, text.delimiter, {1, 0, 0}, true, raw))
        CutLines(bytes, text.delimiter, *open, false, raw);
    text.lines.reserve(raw.size());
    for (const RawLine& line : raw) {
        const std::string_view bytesOfLine = bytes.substr(line.begin, line.end - line.begin);
        ImportLine decoded{line.number, Decode(bytesOfLine, utf8), {}, {}, {}};
        decoded.fields = ImportFields(decoded.text, text.delimiter);
        decoded.shown = utf8 ? ReadableUtf8(bytesOfLine) : Cp1252ToUtf8(bytesOfLine);
        if (line.openQuote)
            decoded.problem = kImportOpenQuote;
        const std::vector<std::string>& fields = decoded.fields;
        if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        text.widest = std::max(text.widest, fields.size());
        if (!text.header && text.lines.empty() && ImportHeaderRow(fields))
            text.header = std::move(decoded);
        else
            text.lines.push_back(std::move(decoded));
    }
    return reading;
}

std::string ImportColumnsNotShownText(std::size_t widest) {
    const std::string first = std::to_string(kImportFieldLabels + 1);
    const std::string past = widest == kImportFieldLabels + 1
                                 ? "column " + first + " is"
                                 : "columns " + first + " to " + std::to_string(widest) + " are";
    return "The lines of this file have " + std::to_string(widest) + " columns. The wizard shows the first " +
           std::to_string(kImportFieldLabels) + ", and " + past +
           " not imported: to import one of them, move it into the first " +
           std::to_string(kImportFieldLabels) + " columns and save the file again.";
}

std::string ImportNumberKey(std::string_view number) {
    std::string key = TrimBlanks(number);
    if (AllDigits(key)) {
        const std::size_t first = key.find_first_not_of('0');
        key = first == std::string::npos ? std::string("0") : key.substr(first);
    }
    return key;
}

std::optional<char> ImportGradeCode(std::string_view value) {
    const std::string text = TrimBlanks(value);
    if (text == "K" || text == "k")
        return 'K';
    const std::optional<double> number = ImportedNumber(text);
    if (!number)
        return std::nullopt;
    // nearbyint rounds a half to the even number in the default rounding mode.
    const double grade = std::nearbyint(*number);
    if (grade < 0 || grade >= static_cast<double>(kGradeLetters.size()))
        return ' ';
    return kGradeLetters[static_cast<std::size_t>(grade)];
}

}  // namespace varsen
