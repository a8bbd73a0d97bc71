#pragma once
// The rules of the infraction entry window: its texts by mode, the checks
// "Next" makes on the student, the staff code and the date, the grid of
// entries (newest on top, one row per code) with the batch that "Done"
// hands on, the moves of the date box, and the steps that follow its
// closing.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EntryBatch.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DateBoxes.h"

namespace varsen {

struct Workspace;

// The grid keeps at least this many rows, so a blank row always stands
// below the entries.
inline constexpr int kEntryGridMinRows = 13;
// A grid of more rows than this is processed at once.
inline constexpr int kEntryGridMaxRows = 99;
// Past this many entries the window suggests smaller batches.
inline constexpr int kEntryHintCount = 75;

enum EntryGridColumn : int {
    kColDate = 0,
    kColStudent = 1,
    kColStaff = 2,
    kColCode = 3,
    kColDescription = 4,
    kColNote = 5,
    kEntryGridCols = 6,
};

inline constexpr std::string_view kMissingStudentName = "Missing Student Name";
inline constexpr std::string_view kNameNeedsSpace = "Name Must Contain a Space or be an ID number";
inline constexpr std::string_view kInvalidStaffCode = "Please enter a valid staff code.";
inline constexpr std::string_view kStaffLettersOnly = "Staff code must be letters only!";
inline constexpr std::string_view kMaximumMessage =
    "You have entered the maximum number of items.\r\rClick OK to process the data and clear this list. "
    "Then return here to finish this task.\r\rWhen entering such a large number of slips it would be better "
    "to break up the task into\r two or three smaller batches to reduce the risk of losing entries due to a "
    "power interruption\r or unexpected computer failure.";
inline constexpr std::string_view kCancelTitle = "Are you sure?";
inline constexpr std::string_view kCancelQuestion =
    "The entries you have made will not be added to student records if you cancel now. Is this what you "
    "want to do?";
inline constexpr std::string_view kCommentsCaption = "Comments for: ";

// The window's texts in a mode, on this workstation.
struct EntryWindowTexts {
    std::string caption;    // "Enter Infractions" / "Enter Minor Infractions" (+ the editor's note)
    std::string codeLabel;  // "Infraction Code(s)" / "Time Out Code(s)"
    std::string done;       // "Done", or "Export" on an editor workstation
};
EntryWindowTexts EntryTexts(const Workspace& ws, bool minorMode);

enum class EntryCheck {
    Ok,       // the value is accepted
    Refused,  // `message` says why; the box gets the type-over mark
    Silent,   // the user gave the lookup up: "Next" ends without a word
};

struct EntryStudentCheck {
    EntryCheck result = EntryCheck::Refused;
    std::string shown;    // what the student box and the grid show: a display or tagged name
    std::string message;  // Refused: the warning
};

// The student of "Next": a text with a blank is a name in display order
// ("Ruth Lane"), looked up with the lookup's dialogs; a tagged name
// ("[1234] Ruth Lane") is the student of that number; a text without a blank
// is a student number, shown tagged when found.
EntryStudentCheck CheckEntryStudent(Workspace& ws, std::string_view typed);

// The student of a grid cell (display or tagged name), made current.
StudentLookup FindEntryStudent(Workspace& ws, std::string_view cell);

struct EntryStaffCheck {
    std::string code;     // the staff table's code, blank-padded to 4
    std::string message;  // the warning; empty when the code passes
    bool Ok() const { return message.empty(); }
};

// The staff code of "Next": the first four characters of the box once its
// leading blanks are gone, letters and digits only, turned into its key
// (asking the staff-code window for a code the table lacks) and back into
// the table's code.
EntryStaffCheck CheckEntryStaff(Workspace& ws, std::string_view typed);

// The date cell the grid takes from the date box ("MM-DD", "DD-MM" on a
// day-first site); nullopt when the box holds no day it takes (DateBox::Entry).
std::optional<std::string> GridDate(const Workspace& ws, std::string_view dateBox);
// The warning for a date box GridDate refuses: why a day before the school
// year is no date to enter, else "Please enter a valid date.".
std::string GridDateWarning(const Workspace& ws, std::string_view dateBox);
// The date box of a fresh window: today.
std::string TodayDateBox(const Workspace& ws);
// The date box moved `days` calendar days on (back when negative), as the
// arrows step it (StepDateBox): the new text, or why the box stays.
DateBoxStep ShiftDateBox(const Workspace& ws, std::string_view dateBox, int days);

// The picture in a row's note cell.
enum class NotePicture { None, NoNote, Note };

struct EntryGridRow {
    std::array<std::string, kEntryGridCols> cells;
    NotePicture picture = NotePicture::None;
    // Every scan of the grid stops at the first row without a code.
    bool Blank() const { return cells[kColCode].empty(); }
};

// The rows of one entry: its first row and its continuation rows.
struct EntryRange {
    int first = 0;
    int last = 0;
};

// What "Delete" puts back into the boxes.
struct DeletedEntry {
    std::string student;
    std::string staffCode;
    std::string codes;
};

// The grid of the entry window.
class EntryGrid {
public:
    EntryGrid();

    const std::vector<EntryGridRow>& Rows() const { return rows_; }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const std::string& Cell(int row, int col) const;
    // Row 0 holds an entry.
    bool HasEntry() const;

    // Puts an entry on top: its first row with date, student, staff code,
    // the first code and its description and the no-note picture, and one
    // continuation row per further code, in typed order.
    void AddEntry(const Workspace& ws, bool minorMode, const std::string& date, const std::string& student,
                  const std::string& staffCode, std::string_view codes);
    // Puts the entries of batch file lines (another user's batch) above the
    // grid's rows, in file order, each with the no-note picture.
    void PutLinesOnTop(const Workspace& ws, bool minorMode, const std::vector<std::string>& lines);
    // The grid holds only the entries of batch file lines (a reloaded batch
    // log), in file order from row 0, and blank rows below them.
    void ReplaceWithLines(const Workspace& ws, bool minorMode, const std::vector<std::string>& lines);
    // The grid has grown past its maximum.
    bool OverMaximum() const { return RowCount() > kEntryGridMaxRows; }

    // The entry that row `row` belongs to: up from the row to the nearest
    // row with a date, down over the rows that have a code but no date.
    // nullopt when no entry stands there.
    std::optional<EntryRange> EntryAt(int row) const;
    // Removes the entry's rows and gives back its student, staff code and
    // codes; the grid keeps its minimum of rows.
    DeletedEntry Delete(const EntryRange& range);

    void SetDate(int row, const std::string& date);
    // Every date cell above the first blank row takes `date`.
    void ChangeAllDates(const std::string& date);
    // The entry's note: the path in its first row with the note picture, and
    // four blanks and the path in its continuation rows.
    void SetNote(const EntryRange& range, const std::string& path);
    // The entry has no note: its note cells emptied, the no-note picture on
    // its first row.
    void ClearNote(const EntryRange& range);

    // The entries from the top down to the first blank row, as "Done"
    // hands them on.
    EntryBatch Batch() const;

private:
    void KeepMinimumRows();

    std::vector<EntryGridRow> rows_;
};

inline constexpr std::string_view kNotEnteredTitle = "Entries Not Entered";

// The entries that an earlier "Done" could not enter, taken out of
// "Not Entered.txt" into the grid of an open window. Until "Done" hands
// them on they belong back in the file.
struct NotEnteredInGrid {
    std::vector<NotEnteredEntry> entries;  // as the file held them
    // What the window shows: the file could not be changed; empty otherwise.
    std::string message;
};

// The question that offers the kept entries of the mode.
std::string NotEnteredQuestion(std::size_t count);

// When the window opens: when "Not Entered.txt" keeps entries of the mode
// that the grid can hold (a date, a student and codes), asks whether to put
// them in the grid; on Yes takes them out of the file and puts them on top
// of the grid. On No, or when the file cannot be rewritten, they stay in the
// file.
NotEnteredInGrid OfferNotEntered(Workspace& ws, bool minorMode, EntryGrid& grid);

// The window closes without "Done", or the grid gives its rows up: the
// entries taken from the file go back into it, as they were, so that none is
// lost. Empties `taken.entries`; returns the text to show when they could not
// be written back (listing them), empty otherwise.
std::string ReturnNotEntered(Workspace& ws, bool minorMode, NotEnteredInGrid& taken);

// The steps after the window closes, whichever way: the publisher applies
// the waiting requests, and the data are published (and the web pages when
// the site has them). The timers run again afterwards, on every role.
void EntryWindowClosing(Workspace& ws);

}  // namespace varsen
