#pragma once
// A file of student data to import: lines of fields separated by commas, or
// by tabs when its first line holds a tab, each field perhaps quoted. Both
// passes over the file (the staff look-up and the import) split its lines
// the same way, and the rules for reading a student number and a grade out
// of a field live here.
#include <array>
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
// The wizard shows at most this many fields of a line.
inline constexpr std::size_t kImportFieldLabels = 14;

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

// The lines of the file, CR LF or LF ended (a last line without its end
// read too); nullopt with `error` set when it cannot be read.
std::optional<std::vector<std::string>> ReadImportLines(const std::filesystem::path& file, int& error);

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
