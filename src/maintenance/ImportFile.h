#pragma once
// A file of student data to import, as a school's student-information system
// exports it: lines of fields separated by commas, or by tabs when its first
// line holds a tab, each field perhaps quoted (a quoted field may hold the
// separator, doubled quotes and line breaks); lines ended by CR LF, LF or CR
// alone; UTF-8 with or without a byte-order mark, or the records' own cp1252;
// perhaps a header row of column titles and blank lines. Both passes over the
// file (the staff look-up and the import) read it through here, and the rules
// for reading a student number and a grade out of a field live here.
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

// What a column of the file holds, in the order of the wizard's options.
enum class ImportRole { LastName, FirstName, Phone, Grade, StudentId, Roll, Advisor, Ethnic, Sex, Ignore };
inline constexpr std::size_t kImportRoleCount = 10;
inline constexpr std::array<std::string_view, kImportRoleCount> kImportRoleCaptions = {
    "Last Name", "First Name", "Phone Number", "Grade", "Student ID",
    "Roll",      "Advisor",    "Ethnic Code",  "Sex",   "Ignore this data"};
// The wizard shows at most this many fields of a line; those past them are
// not imported.
inline constexpr std::size_t kImportFieldLabels = 14;

// What a character of the file that the student records cannot hold (or a
// byte that is no text at all) is read as: a control character, so that
// every field rule that refuses control characters refuses it too, and the
// import can say which it was.
inline constexpr char kImportUnheld = '\x1A';

// Whether a field of this role writes a record field when its box is ticked
// (the name fields find the student, "Sex" has no field, the rest is
// ignored).
bool ImportRoleWrites(ImportRole role);

// Tab when the line holds one anywhere, otherwise a comma.
char ImportDelimiter(std::string_view firstLine);

// The fields of a line, through the one comma-separated reader with the
// file's delimiter: blanks around a field dropped, quotes and doubled quotes
// read as written.
std::vector<std::string> ImportFields(std::string_view line, char delimiter);

// Whether the fields are a row of column titles rather than a student's:
// one of them names a column as export files do ("Student ID", "Last Name",
// "Grade", ...) and none holds a number, a date or a phone number.
bool ImportHeaderRow(const std::vector<std::string>& fields);

inline constexpr std::string_view kImportOpenQuote = "A quote in the line is not closed.";

struct ImportLine {
    long number = 0;                  // the line of the file it begins on, from 1
    std::string text;                 // in cp1252; a quoted field keeps its line breaks
    std::vector<std::string> fields;  // ImportFields of the text, read once
    std::string shown;                // the line as the file holds it, in UTF-8, for the user to read
    // Why the line's fields cannot be trusted (kImportOpenQuote: a quote
    // that no later quote closes, whose field would run on over the next
    // ones); empty when they can.
    std::string problem;
};

struct ImportText {
    char delimiter = ',';
    std::optional<ImportLine> header;  // a first row of column titles, not imported
    std::vector<ImportLine> lines;     // the students' lines, blank lines left out
    std::size_t widest = 0;            // the fields of the longest line
};

inline constexpr std::string_view kImportUtf16Refusal =
    "This file is saved as Unicode (UTF-16) text, which the Import Wizard cannot read. Please open it in "
    "your spreadsheet program, save it as CSV (comma delimited) and choose that file.";
inline constexpr std::string_view kImportSpreadsheetRefusal =
    "This file is a spreadsheet, not text. Please open it in your spreadsheet program, save it as CSV "
    "(comma delimited) and choose that file.";

struct ImportFileReading {
    int error = 0;        // the file could not be read (a file error)
    std::string refusal;  // not text the wizard reads (UTF-16, a spreadsheet): what the user is told
    ImportText text;
};

// Reads the whole file once: a byte-order mark dropped, UTF-8 (with a mark,
// or when the file reads as UTF-8) turned into cp1252, a letter and its
// combining accent read as the one letter, each character cp1252 cannot hold
// and each byte that is not text read as kImportUnheld. A line whose quote
// is never closed is kept with its problem. A UTF-16 file or a spreadsheet
// is refused with a message that asks for CSV.
ImportFileReading ReadImportFile(const std::filesystem::path& file);

// What the wizard tells of a file whose longest line has `widest` fields,
// more than kImportFieldLabels: which columns are not imported.
std::string ImportColumnsNotShownText(std::size_t widest);

// The form in which a student number of the file and a stored one are
// compared: trimmed, and for a number of digits only without its leading
// zeros ("00457" and "457" meet, "457A" and "457B" do not). Empty for a
// blank number, which matches nothing.
std::string ImportNumberKey(std::string_view number);

// The grade code a grade field gives: "K" or a number rounded to the
// nearest whole one (a half to the even one), 0 giving "K", 1 to 9 their
// digit and 10 to 12 "A" to "C"; a blank for a number outside 0 to 12.
// nullopt, the grade left as it is, for an empty field or one that holds no
// number.
std::optional<char> ImportGradeCode(std::string_view value);

}  // namespace varsen
