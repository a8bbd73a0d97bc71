#pragma once
// The staff table: two-character staff keys, stored in history entries and
// in a student's roll and advisor fields, and the staff codes of up to four
// characters that users type. Loaded from the staff file "teacher.dat", one
// key and code a line in ascending key order, closed by the line "zzzzzz".
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

inline constexpr std::string_view kStaffFileEndLine = "zzzzzz";
// The row behind the last staff member.
inline constexpr std::string_view kStaffEndKey = "zz";
inline constexpr std::string_view kStaffEndCode = "zzzz";
// The table has 275 rows; the end row takes one of them.
inline constexpr std::size_t kStaffFileMaxItems = 275;
inline constexpr std::size_t kMaxStaffMembers = kStaffFileMaxItems - 1;
inline constexpr std::size_t kStaffKeyLength = 2;
inline constexpr std::size_t kStaffCodeLength = 4;
// Marks a staff member who is never asked to call a student's home.
inline constexpr char kStaffExemptMark = '*';
// What ValidateStaffCode makes of a code that holds anything but a-z and 0-9.
inline constexpr std::string_view kBadStaffCode = "!!!!";
// The codes every staff file begins with, each with a meaning of its own:
// no teacher, the office, and the code a removed code's entries go to.
inline constexpr std::string_view kNoneStaffCode = "none";
inline constexpr std::string_view kOfficeStaffCode = "offi";
inline constexpr std::string_view kRemovedStaffCode = "rmvd";
// Whether `code` (trailing blanks aside) is one of them: never removed,
// never added as a new code.
bool IsReservedStaffCode(std::string_view code);

struct StaffRow {
    std::string key;   // two characters, lower case
    std::string code;  // lower case, blank-padded to four when the program added it, maybe "*" behind
};

struct StaffTable {
    // The staff members in ascending key order. The end row ("zz", "zzzz")
    // is not held: every walk over the rows ends where the vector ends.
    std::vector<StaffRow> rows;

    // The row of `key`, or nullptr.
    const StaffRow* FindKey(std::string_view key) const;
    // The row of a staff code, or nullptr: the code in lower case, cut before
    // any "*" and right-trimmed, against each row's code cut and trimmed so.
    const StaffRow* FindCode(std::string_view code) const;
};

enum class StaffFileStatus {
    Complete,        // the line "zzzzzz" closed the staff members
    EndLineMissing,  // the file ended first: RepairTeacherData must rewrite it
    Overfull,        // 274 staff members and no end line behind them: the rest is left out
    NotFound,        // the file cannot be opened
};

// Fills the table from teacher.dat of the working folder: at most 275 items,
// each lower-cased with its leading blanks dropped (empty lines pass unread);
// the first two characters are the key, the rest the code; reading stops
// after "zzzzzz". Whatever the status, the table holds what was read and
// stays usable.
StaffFileStatus LoadStaffTable(StaffTable& table, const std::filesystem::path& workingDir);
// The same rule over the lines of a staff file read elsewhere (a backup's).
StaffFileStatus ParseStaffLines(StaffTable& table, const std::vector<std::string>& lines);

// Lower-cases the code in place; a code holding any character outside a-z and
// 0-9 (a blank included) becomes "!!!!". An empty code stays empty.
void ValidateStaffCode(std::string& code);

enum class StaffLookup {
    KeyToCode = 2,
    CodeToKey = 4,
};

// Who is asked for the key of a typed code the table lacks (the code is lower
// case, cut before any "*" and right-trimmed); nullopt when no key was given.
using StaffKeyQuestion = std::function<std::optional<std::string>(const std::string& code)>;

// Translates between keys and codes; "error" (in any case) passes through.
// KeyToCode: the code of the key's row, blank-padded and cut to four
// characters, or "!" + key + "!" when the table lacks the key.
// CodeToKey: the text is cut before its "*" and right-trimmed; the first row
// whose code (cut before its "*", right-trimmed) equals it gives its key.
// Failing that, a code of letters and digits is put to `askForKey`, whose key
// is the result; the code itself is the result when it gives none (or there
// is nobody to ask) or the code holds other characters. The routines that
// hold a workspace ask its staff-code window (store/WorkspaceStaff.h).
std::string LookUpStaff(const StaffTable& table, std::string_view text, StaffLookup direction,
                        const StaffKeyQuestion& askForKey = {});

// The key for a new staff member with this code: the code's first character
// and the first sequence character that no key beginning with that character
// uses yet. Keys are lower case, as the loader reads them, so a key written
// today still matches after the next start. nullopt for an empty code, or
// when every sequence character of that initial is taken.
std::optional<std::string> NewStaffKey(const StaffTable& table, std::string_view code);

struct StaffAddResult {
    bool added = false;
    std::string key;      // the new member's key
    std::string message;  // why the code was refused, for the caller to show
    std::string title;    // the caption of that message's box
};

// Adds a staff member: the code lower-cased and blank-padded to four
// characters, its key from NewStaffKey, the row in key order. Refuses, with a
// message and the table unchanged, when the code holds a control character
// (a byte below 32, or 127), the table holds 274 staff members already, the
// code is empty, holds anything but letters and digits, is longer than four
// characters, is "zzzz" (the end row's code) or a reserved code, is listed
// already (with or without its "*"), or no key is left for its initial.
StaffAddResult AddStaffMember(StaffTable& table, std::string_view code);
// The refusal of a typed code longer than a staff code.
std::string StaffCodeTooLongMessage(std::string_view typed);

// The lines of a staff file for the table: key then code a row, "zzzzzz" last.
std::vector<std::string> StaffFileLines(const StaffTable& table);
// Rewrites teacher.dat of the working folder from the table: one line a row,
// key then code, and "zzzzzz" last. Returns 0 or a file error number.
int WriteStaffFile(const StaffTable& table, const std::filesystem::path& workingDir);

// Rewrites teacher.dat of the working folder in place (atomically, so the old
// file stays whole until the new one is complete): every line that is not
// empty after its leading blanks, then "zzzzzz" when the last of them is not
// already the end line. Returns 0 or a file error number. RepairTeacherData
// (store/opening/TeacherData.h) runs it at start-up and ends the program.
int RepairTeacherFile(const std::filesystem::path& workingDir);

}  // namespace varsen
