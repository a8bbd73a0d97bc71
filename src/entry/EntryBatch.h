#pragma once
// A batch of infractions (or minor infractions) as the entry window collects
// it, the check of an entry's codes, and the compact entry lines the encoders
// read: day code, note number, staff key, eight codes, student.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// The most codes one entry holds; the line has room for no more.
inline constexpr std::size_t kEntryCodeCount = 8;
// Fills the unused code places of an entry line and ends its list of codes.
inline constexpr char kCodePad = '.';

// One entry of the grid: a first row and one continuation row per further code.
struct BatchEntry {
    std::string date;       // the date cell: "MM-DD" ("DD-MM" on a day-first site)
    std::string student;    // display name ("Ruth Lane") or tagged ("[12345] Ruth Lane")
    std::string staffCode;  // the staff code as the grid shows it (blank-padded to 4)
    std::string codes;      // one character per row, in typed order
    std::string noteFile;   // path of the entry's note file; empty when none
    bool operator==(const BatchEntry&) const = default;
};

// The grid's entries from the top: the newest entry first.
struct EntryBatch {
    std::vector<BatchEntry> entries;
};

// An entry that was not written into its student's record, and why.
struct NotEnteredEntry {
    BatchEntry entry;
    std::string reason;
    bool operator==(const NotEnteredEntry&) const = default;
};

struct EntryCodesCheck {
    std::string codes;    // the box's text trimmed and upper-cased, as the rows take it
    std::string message;  // the warning to show; empty when the codes pass
    bool Ok() const { return message.empty(); }
};

// What "Next" asks of the code box: not empty, every character one of the
// mode's codes, no more codes than an entry line holds, and in infraction
// mode no codes behind a leading absence ("0").
EntryCodesCheck CheckEntryCodes(const Workspace& ws, std::string_view typed, bool minorMode);

// The site's description of a code in the mode's list; empty for a code the
// list lacks.
std::string CodeDescription(const Workspace& ws, char code, bool minorMode);

struct BuiltBatch {
    // One line per entry that could be built, and for each the position of
    // its entry in the batch. SortEntryLines keeps the two in step.
    std::vector<std::string> EntryLines;
    std::vector<std::size_t> entryOf;
    // The note paths in the order the grid's rows meet them; the note number
    // of a line (1-based) points into it.
    std::vector<std::string> NoteStack;
    // Entries (or the codes of one past the eighth) that cannot become a line.
    std::vector<NotEnteredEntry> refused;
};

// Builds the entry lines of a batch in grid order. Looks staff codes up
// (which may ask through the staff-code prompt) and turns dates into day
// codes. An entry without a student, codes, a known staff member or a date
// is refused; the codes of an entry past the eighth are refused on their own
// while the first eight are built into its line.
BuiltBatch BuildEntryLines(Workspace& ws, const EntryBatch& batch);

// Sorts the lines ascending, letters without regard to case, so the batch is
// encoded oldest day first.
void SortEntryLines(BuiltBatch& built);

}  // namespace varsen
