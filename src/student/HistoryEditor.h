#pragma once
// The history editor's work: the grid of every entry along the student's
// history and extension chain, numbered as FindHistoryEntry numbers them,
// and the hand corrections it makes to an event (an entry and the extra
// codes behind it): delete or restore it, move it to another date, give it
// another staff member or stage character. Each correction reads the
// student's record again first, checks that the event is still the one the
// grid showed, writes at once, moves the entries' notes along and, on an
// editor workstation, tells the publisher with one "EDI" request per entry.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/DayCode.h"

namespace varsen {

struct Workspace;

inline constexpr int kEditorCols = 8;
inline constexpr int kEditorColNumber = 0;
inline constexpr int kEditorColDate = 1;
inline constexpr int kEditorColStaff = 2;
inline constexpr int kEditorColType = 3;
inline constexpr int kEditorColCons = 4;
inline constexpr int kEditorColCode = 5;
inline constexpr int kEditorColDescription = 6;
inline constexpr int kEditorColDemerits = 7;
inline constexpr std::array<int, kEditorCols> kEditorColumnWidths = {300, 600, 600,  1200,
                                                                     500, 400, 4040, 710};
// Column 0's heading: two blanks and the character of code 208.
inline constexpr std::array<std::string_view, kEditorCols> kEditorColumnHeaders = {
    "  \xD0", "date", "staff", "type", "cons.", "code", "description", "demerits"};
// The grid's rows, heading included, for a history of up to 19 entries.
inline constexpr int kEditorGridMinRows = 20;

inline constexpr std::string_view kEditHistoryCaptionEnd = " - Edit History";
inline constexpr std::string_view kClickToEdit =
    "Click any item below to edit.  Click in the first column to delete or un-delete an event.";
inline constexpr std::string_view kCancelledEdit =
    "Click any item below to edit.  Click in the first column to delete an event.";
inline constexpr std::string_view kEnterDateWarning = "Enter a date in the box to the right.";
inline constexpr std::string_view kTypeColumnWarning =
    "Do not try to change the type of entry.  Instead delete it by clicking the first column here and "
    "click \"done.\" Then enter it again using the correct window.";
// The consequence column says which characters ChangeEventStage takes.
inline constexpr std::string_view kConsColumnWarning =
    "Enter a SINGLE character here.  The standard codes are: \". @ 1 2 3 4 5 6 7\", a special consequence "
    "A to I, or a blank. The current code is displayed in the box at the right.";
inline constexpr std::string_view kFreshStartConsWarning =
    "This item is a FRESH START and this box must be left empty.";
inline constexpr std::string_view kNonProgressiveConsWarning =
    "This entry is a non-progressive infraction.  The consequence for this item SHOULD be \"@\" Only change "
    "this item if you are also changing the infraction code.";
inline constexpr std::string_view kDemeritsColumnWarning =
    "To change the number of demerits use the Site Data Editor.";
inline constexpr std::string_view kValidDateWarning = "Please enter a valid date.";
inline constexpr std::string_view kDateAfterTodayWarning = kAfterTodayWarning;
inline constexpr std::string_view kDateOutsideYearWarning = kOutsideOpenYearWarning;
inline constexpr std::string_view kEnterStaffHere = "Enter Staff Here";
inline constexpr std::string_view kStaffWarning =
    "Please highlight an item in the staff list box or enter a staff code.";
inline constexpr std::string_view kUnknownStaffWarning =
    "That staff code is not in the staff list.  Please highlight an item in the staff list box.";
inline constexpr std::string_view kOneCharacterWarning = "This entry MUST be only one character";
inline constexpr std::string_view kStageCharacterWarning =
    "This entry may only be one of . @ 1 2 3 4 5 6 7, a special consequence A to I, or a blank.";
inline constexpr std::string_view kRestartRedateMessage =
    "Please delete this item and use Administrative Assignment to reset the Restart Marker.";
inline constexpr std::string_view kSlipFlagQuestion =
    "This record is flagged to print a detention slip. Do you want to clear that flag now?";
inline constexpr std::string_view kSlipFlagTitle = "Flagged to print slip";
inline constexpr std::string_view kHistoryChangedMessage =
    "This history has changed since it was shown, so nothing was changed. Please try again on the history "
    "as it is shown now.";

struct EditorRow {
    std::array<std::string, kEditorCols> cells;
    std::string entry;  // the entry's 8 characters
};

struct EditorGrid {
    std::vector<EditorRow> rows;  // row n of the grid is rows[n - 1]
    int rowCount = kEditorGridMinRows;
    std::string damageNote;  // not empty when the chain is damaged: the rows end at the damage
};

// The rows of the current student's history along its extension chain
// (fillGrid). Row n shows entry n as FindHistoryEntry counts it.
EditorGrid BuildEditorGrid(const Workspace& ws);

// The event that holds `row` (HighlightRow): its first row, the nearest row
// at or above `row` whose date column is not empty, and its last, the rows
// below that have an entry and no date. Rows count from 1; {0, 0} for a row
// without entry.
struct EventRows {
    int first = 0;
    int last = 0;
};
EventRows EventOfRow(const EditorGrid& grid, int row);

// An event as the grid showed it when the user chose it.
struct ShownEvent {
    int first = 0;                     // the grid row of its entry
    std::vector<std::string> entries;  // its entries, first row first
};
ShownEvent ShownEventAt(const EditorGrid& grid, EventRows rows);

// What a correction did, for the window to show.
struct HistoryEditOutcome {
    bool written = false;  // something was stored: the grid is filled again
    std::string warning;   // for the warning label (with a beep); empty when none
    int selectRow = 0;     // the row whose event is selected afterwards; 0 for none
    bool done = false;     // the correction is finished: its frame closes
};

// Makes record `recordNumber` the current student again, read from the
// student file; false when it holds no student any more.
bool ReloadEditedRecord(Workspace& ws, long recordNumber);

// Column 0: each entry of the event that is live becomes its deleted twin,
// each deleted one live again; the extra codes behind the entry follow only
// while they are live. A record flagged to print a slip asks first whether
// to clear the flag.
HistoryEditOutcome ToggleEvent(Workspace& ws, long recordNumber, const ShownEvent& event);

// The date frame's OK: the event's entries take the day typed (not after
// today, inside the open school year), leave their places, go in front of
// the history with the extra codes behind the entry, and the history is put
// back into date order. A restart marker is not moved.
HistoryEditOutcome RedateEvent(Workspace& ws, long recordNumber, const ShownEvent& event,
                               std::string dateText);

// The staff frame's OK: every entry of the event takes the staff key of the
// typed code.
HistoryEditOutcome ChangeEventStaff(Workspace& ws, long recordNumber, const ShownEvent& event,
                                    std::string_view staffText);

// The consequence frame's OK: the event's entry takes the one character typed
// as its stage character, one that a stage character holds: "." (none), "@"
// (non-progressive), a stage 1 to 7 or a special consequence A to I.
HistoryEditOutcome ChangeEventStage(Workspace& ws, long recordNumber, const ShownEvent& event,
                                    std::string_view stageText);

// The staff codes listStaff offers, in table order.
std::vector<std::string> EditorStaffCodes(const Workspace& ws);

}  // namespace varsen
