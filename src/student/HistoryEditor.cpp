/*
 * Turns the current student's chain of history entries into grid rows and carries out four
 * corrections on an event picked there: delete or restore, new date, new staff member, new stage
 * character. The grid keeps each entry's stored text beside its display cells; EventOfRow and
 * ShownEventAt turn a clicked row into a ShownEvent, which the caller hands back with the record
 * number. Each correction then checks its input and the change route, reads the student again,
 * compares the entries with the ShownEvent, and writes inside one JournalledChange that ends in a
 * commit. They work through ws.store.CurrentStudent, which that reading replaces, so changes to
 * the student in memory must come after FindShownEvent. Entry notes are updated last, once the
 * commit has succeeded.
 */
#include "student/HistoryEditor.h"

#include <algorithm>
#include <optional>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EditEntry.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/WorkspaceStaff.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryCells.h"
#include "store/records/HistoryWalk.h"
#include "store/rules/HistoryText.h"
#include "store/rules/VarsenRules.h"
#include "student/RecordViewFill.h"

namespace varsen {

namespace {

// Places within an entry: the kind letter at 0, the staff key at 1 and 2, the code at 3, the stage
// at 4, the extra character at 5 and the day code from 6.
constexpr std::size_t kStaffKeyPos = 1;
constexpr std::size_t kStagePos = 4;
constexpr std::size_t kExtraPos = 5;
constexpr std::size_t kDayPos = 6;
// Equal to kDayPos, so the kept part ends just before the day code and a new code can be appended
// to it.
constexpr std::size_t kKeptPart = 6;  // what a new date leaves of an entry
constexpr char kSentMark = 'X';
// The stage character of entries that reach no stage (contacts, Bravo, served).
constexpr char kNoStageMark = '.';
constexpr char kBlankStageMark = ' ';
// The first stage mark of a non-progressive consequence owed ("\"), or
// pending after the slips were cleared ("!", "/"); "." when none is.
constexpr std::string_view kNonProgressiveMarks = "\\!/";
constexpr char kNoNonProgressiveMark = '.';

// Matches live letters only; a deleted further code has another letter and gives false.
bool IsExtraCode(char kind) {
    return kind == kKindFurtherInfraction || kind == kKindFurtherMinor;
}

// The demerits column: the count when the cell carries demerits, a bravo's points with a minus
// sign (3 points give "-3"), otherwise empty. Expects a live letter in cell[0], so RowOf passes
// the cell after undoing a deletion.
std::string Demerits(const Workspace& ws, std::string_view cell) {
    const CellDemerits counted = DemeritsOfCell(ws.site, ws.settings, cell);
    if (counted.carries)
        return std::to_string(counted.demerits);
    if (cell[0] == kKindBravo)
        return "-" + std::to_string(counted.bravo);
    return {};
}

// Fills the cells common to all kinds first, then lets the switch overwrite what a kind shows
// differently, and marks deletions at the end. row.entry keeps the stored text untouched, deleted
// letter included, because FindShownEvent later compares it with the files character by character.
EditorRow RowOf(const Workspace& ws, std::string_view stored, int number) {
    EditorRow row;
    row.entry = std::string(stored);
    const bool deleted = IsDeletedKind(stored[0]);
    // A deleted entry is shown from its live letter.
    std::string cell(stored);
    // The twin of a deleted letter is its live letter, so the switch below needs no cases for
    // deleted kinds.
    if (deleted)
        cell[0] = TwinOfKind(stored[0]);
    const char kind = cell[0];
    auto& c = row.cells;
    c[kEditorColNumber] = std::to_string(number);
    c[kEditorColDate] = ConvertDateCode(ws.dates, cell.substr(kDayPos, 2), Today(ws)).substr(0, 5);
    std::string staff = LookUpStaff(ws.staff, cell.substr(kStaffKeyPos, 2), StaffLookup::KeyToCode);
    // Gives the column a fixed width: shorter codes are padded with blanks and longer ones are
    // cut.
    staff.resize(kStaffCodeLength, ' ');
    c[kEditorColStaff] = staff;
    // An "x" in the extra place puts the stage in brackets: stage "2" shows as "(2) " instead of
    // "2".
    c[kEditorColCons] = cell[kExtraPos] == 'x' ? "(" + std::string(1, cell[kStagePos]) + ") "
                                               : std::string(1, cell[kStagePos]);
    c[kEditorColCode] = std::string(1, cell[3]);
    c[kEditorColDescription] = DescribeHistoryCode(ws.site, ws.paths.WorkingDir, cell);
    c[kEditorColDemerits] = Demerits(ws, cell);

    switch (kind) {
        case kKindDetention:
            c[kEditorColType] = "Infraction";
            break;
        case kKindMinor:
            c[kEditorColType] = ws.site.MinorTypeText;
            break;
        // The blank date is more than display: EventOfRow takes a row without a date as part of
        // the event above it. Putting a date here would split the event, and corrections would
        // then miss its further codes.
        case kKindFurtherInfraction:
        case kKindFurtherMinor:
            // Further codes of the event above: its date and staff member stand there.
            c[kEditorColDate].clear();
            c[kEditorColStaff].clear();
            c[kEditorColType].clear();
            c[kEditorColDemerits].clear();
            break;
        case kKindServed:
            c[kEditorColType] = "Served Cons.";
            c[kEditorColDemerits].clear();
            break;
        case kKindContact:
            c[kEditorColType] = "Contact";
            // The digit is itself the index, so "3" reads ContactTypes[3] and element 0 is not
            // used here. Other characters, and deleted contacts, keep the general description set
            // above.
            if (!deleted && cell[3] >= '1' && cell[3] <= '9')
                c[kEditorColDescription] = ws.settings.ContactTypes[static_cast<std::size_t>(cell[3] - '0')];
            break;
        case kKindAssignment: {
            // Consequences are numbered from 1 by their place in kConsequenceCharacters: its first
            // character gives 1, its third gives 3. A character not in the list gives 0.
            const std::size_t place = kConsequenceCharacters.find(cell[kStagePos]);
            const int number = place == std::string_view::npos ? 0 : static_cast<int>(place) + 1;
            c[kEditorColType] = "Admin. Assgn.";
            c[kEditorColCons] = ".";
            // Puts the consequence name before the general description and the level from the
            // extra place behind it, as in "name/description/VR3".
            c[kEditorColDescription] = GetConsequenceName(ws.site, number) + "/" + c[kEditorColDescription] +
                                       "/VR" + std::string(1, cell[kExtraPos]);
            break;
        }
        case kKindBravo:
            c[kEditorColType] = "Bravo";
            c[kEditorColDescription] =
                std::string(1, cell[kExtraPos]) + " points subracted from total demerits";
            break;
        case kKindFreshStart:
            // A deleted marker keeps the general cells; its type is filled in by the deletion step
            // below.
            if (deleted)
                break;
            c[kEditorColCons] = " ";
            c[kEditorColCode] = " ";
            if (Contains(cell, "FRESH")) {
                c[kEditorColType] = "FRESH-START";
                c[kEditorColStaff] = "....";
                c[kEditorColDescription].clear();
            } else {
                // The words inside the cell tell the variants apart: "FRESH" was handled above,
                // "FORCE" is a forced placement whose level stands in the extra place, and
                // anything else is shown as a fresh start without a description.
                const bool forced = Contains(cell, "FORCE");
                c[kEditorColType] = forced ? "Admin. Act." : "FRESH-START";
                c[kEditorColStaff] = "****";
                c[kEditorColDescription] =
                    forced ? "Placed on " + ws.settings.VarsenTerm + " " + std::string(1, cell[kExtraPos])
                           : "";
            }
            break;
        case kKindRestart:
            c[kEditorColType] = "Restart Marker";
            break;
        default:
            c[kEditorColType] = "Yet to be";
            break;
    }
    // Only these four kinds may show demerits; this clears whatever Demerits gave for the rest. It
    // tests the live letter, so deleted entries are sorted the same way.
    if (kind != kKindDetention && kind != kKindMinor && kind != kKindAssignment && kind != kKindBravo)
        c[kEditorColDemerits].clear();
    // Must follow the switch, since it replaces the type and puts its prefix before the
    // description the kind has just set. A deleted bravo is the one deleted kind that keeps its
    // number in the demerits column.
    if (deleted) {
        c[kEditorColType] = "DELETED";
        if (kind != kKindBravo)
            c[kEditorColDemerits].clear();
        c[kEditorColDescription] = "DELETED EVENT: " + c[kEditorColDescription];
    }
    return row;
}

void TellNotWritten(Workspace& ws, int error) {
    Tell(ws.platform, std::string(kStudentRecordNotWritten) + FileErrorText(error) + ").", "VRS",
         MsgIcon::Exclamation);
}

// A correction is one change of its student's records (ChangeJournal.h):
// written whole, or, when its journal cannot be written, not at all.
std::string EditName(const Workspace& ws, std::string_view correction) {
    return "History editor: " + std::string(correction) + " of an event of " +
           TrimBlanks(ws.store.CurrentStudent.StudentName());
}

// Writes the correction's change; false, with the user told and nothing written, when it cannot be.
bool CommitEdit(Workspace& ws, JournalledChange& change, HistoryEditOutcome& outcome) {
    // A failed commit also takes back outcome.written, which the callers set while the writes were
    // still only part of the change.
    if (const int error = change.Commit(); error != kFileOk) {
        TellNotWritten(ws, error);
        outcome.written = false;
        return false;
    }
    return true;
}

// Speaks up only for NotMoved; the other results of UpdateComments pass silently.
void TellNote(Workspace& ws, NoteMove move) {
    if (move == NoteMove::NotMoved)
        Tell(ws.platform, std::string(kNoteNotMovedMessage), "VRS", MsgIcon::Exclamation);
}

// Names the entry by its full old text and gives the full new text, so the caller must keep the
// old entry until this is sent.
void SendEdit(Workspace& ws, std::string_view oldEntry, std::string_view newEntry) {
    SendRequest(ws, kEditRequestCode, ws.paths.UserId,
                {StudentIdent(ws.store.CurrentStudent), std::string(oldEntry), std::string(newEntry)});
}

// The places of the event's entries, read again from the record files; nullopt
// (and the user told) when the event is no longer what the grid showed.
std::optional<std::vector<HistoryEntryPlace>> FindShownEvent(Workspace& ws, long recordNumber,
                                                             const ShownEvent& event) {
    std::vector<HistoryEntryPlace> places;
    // The reload makes the record current and drops what CurrentStudent held, so the callers set
    // marks and flags only after this returns. An event without a first row or without entries
    // skips the search and ends in the refusal below.
    if (ReloadEditedRecord(ws, recordNumber) && event.first > 0 && !event.entries.empty()) {
        for (std::size_t i = 0; i < event.entries.size(); ++i) {
            // Entries of an event stand in consecutive rows: with first = 5 and three entries,
            // rows 5, 6 and 7 are read. One missing or different entry stops the loop, which
            // leaves places shorter than the event and so refuses the whole correction.
            std::optional<HistoryEntryPlace> place = FindHistoryEntry(ws, event.first + static_cast<int>(i));
            if (!place || place->entry != event.entries[i])
                break;
            places.push_back(std::move(*place));
        }
    }
    if (places.size() != event.entries.size() || places.empty()) {
        Tell(ws.platform, std::string(kHistoryChangedMessage), "VRS", MsgIcon::Exclamation);
        return std::nullopt;
    }
    return places;
}

// A live detention entered as non-progressive: the entry that marks a
// non-progressive consequence owed in the first of the stage marks.
bool MarksNonProgressive(std::string_view entry) {
    return entry.size() > kStagePos && entry[0] == kKindDetention && entry[kStagePos] == kNonProgressiveMark;
}

// Deleting the last entry that marked a non-progressive consequence takes
// the mark (owed, or pending after the slips were cleared) away with it:
// nothing else would, and the next slips would ask for a consequence
// without a reason. True when the marks changed.
bool ClearMarkOfLastNonProgressive(Workspace& ws, std::string_view deleted) {
    if (!MarksNonProgressive(deleted))
        return false;
    // The entry being deleted is counted too, so this must run before it is written with its
    // deleted letter. A count of 1 means that it is the only one; with 2, another entry still
    // justifies the mark and it stays.
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    int marking = 0;
    while (walk.Next())
        marking += MarksNonProgressive(walk.Cell());
    StudentRecord& student = ws.store.CurrentStudent;
    std::string marks = student.StageMarks();
    if (marking != 1 || marks.empty() || kNonProgressiveMarks.find(marks[0]) == std::string_view::npos)
        return false;
    // Changes the record in memory only; the true returned tells ToggleEvent that the student
    // still has to be written.
    marks[0] = kNoNonProgressiveMark;
    student.SetStageMarks(marks);
    return true;
}

// The row of the first entry equal to `entry` along the chain; 0 when none.
int RowOfEntry(const Workspace& ws, std::string_view entry) {
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    // Counts from 1 along the same chain as BuildEditorGrid, so the result is a grid row number.
    for (int row = 1; walk.Next(); ++row) {
        if (walk.Cell() == entry)
            return row;
    }
    return 0;
}

}  // namespace

// Rows are numbered from 1 in chain order, and FindShownEvent relies on that number to find an
// entry again. A damaged chain still gives the rows walked before the walk ended, with a note of
// where it ended.
EditorGrid BuildEditorGrid(const Workspace& ws) {
    EditorGrid grid;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    for (int number = 1; walk.Next(); ++number)
        grid.rows.push_back(RowOf(ws, walk.Cell(), number));
    if (walk.ChainDamaged())
        grid.damageNote = DamagedChainNote(walk.End(), walk.BadRecord());
    const int filled = static_cast<int>(grid.rows.size());
    // Leaves rowCount at least one above the filled rows: one row fewer than the minimum gives the
    // minimum, and exactly the minimum gives one more.
    grid.rowCount = filled > kEditorGridMinRows - 1 ? filled + 1 : kEditorGridMinRows;
    return grid;
}

// Goes up from the row to the nearest one with a date, then down over the rows without one. With
// dates in rows 4 and 7 and none in 5 and 6, clicking 4, 5 or 6 gives 4 to 6. A row outside the
// grid gives the empty result, and a first row without a date still starts an event.
EventRows EventOfRow(const EditorGrid& grid, int row) {
    const int count = static_cast<int>(grid.rows.size());
    if (row < 1 || row > count)
        return {};
    auto dateOf = [&grid](int r) -> const std::string& {
        return grid.rows[static_cast<std::size_t>(r - 1)].cells[kEditorColDate];
    };
    int first = row;
    while (first > 1 && dateOf(first).empty())
        --first;
    int last = first;
    while (last < count && dateOf(last + 1).empty())
        ++last;
    return {first, last};
}

// Copies the stored entries rather than the displayed cells. Without a row the event stays empty,
// which FindShownEvent refuses.
ShownEvent ShownEventAt(const EditorGrid& grid, EventRows rows) {
    ShownEvent event;
    if (rows.first < 1)
        return event;
    event.first = rows.first;
    for (int r = rows.first; r <= rows.last; ++r)
        event.entries.push_back(grid.rows[static_cast<std::size_t>(r - 1)].entry);
    return event;
}

// Reads the record from the student file instead of relying on what is current, because another
// student may have become current since the window opened. A number out of range, or a record
// without a valid student name, returns false and leaves the current student alone.
bool ReloadEditedRecord(Workspace& ws, long recordNumber) {
    StoreState& store = ws.store;
    if (recordNumber < 1 || recordNumber > store.RecordCount)
        return false;
    StudentRecord student(store.students.Read(recordNumber));
    if (!IsStudentName(student.StudentName()))
        return false;
    MakeCurrent(store, recordNumber, std::move(student));
    return true;
}

// Swaps the kind letter of the event's first entry with its twin, so the same call deletes a live
// entry and restores a deleted one. Changes to the student record itself are gathered in
// studentChanged and written with an entry where possible.
HistoryEditOutcome ToggleEvent(Workspace& ws, long recordNumber, const ShownEvent& event) {
    HistoryEditOutcome outcome;
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::HistoryEdit);
    if (route == ChangeRoute::Refused)
        return outcome;
    const std::optional<std::vector<HistoryEntryPlace>> places = FindShownEvent(ws, recordNumber, event);
    if (!places)
        return outcome;
    outcome.done = true;
    StudentRecord& student = ws.store.CurrentStudent;
    bool studentChanged = false;
    // Asked whenever the owed bit is set, for a restoring as well as for a deletion. Any answer
    // but Yes leaves the bit and goes on with the correction.
    if (student.ConsequenceByte() & kOwedBit) {
        const MsgAnswer clear = Ask(ws.platform, {std::string(kSlipFlagQuestion), std::string(kSlipFlagTitle),
                                                  MsgButtons::YesNo, MsgIcon::Question});
        if (clear == MsgAnswer::Yes) {
            student.SetConsequenceByte(static_cast<std::uint8_t>(student.ConsequenceByte() & ~kOwedBit));
            studentChanged = true;
        }
    }
    // Begun once the question is answered: nothing written while it waits joins the change.
    JournalledChange change(ws, EditName(ws, "the deletion or restoring"));
    // Comes before the loop, while the entry is still live in the chain and can be counted. A
    // restoring changes nothing here, as the stored letter is then not that of a live detention.
    if (ClearMarkOfLastNonProgressive(ws, places->front().entry))
        studentChanged = true;
    const bool send = SendsRequest(route);
    if (route == ChangeRoute::Request) {
        student.SetEditMark(std::string(1, kSentMark));
        studentChanged = true;
    }

    // The entry, then the extra codes behind it while they are live.
    for (std::size_t i = 0; i < places->size(); ++i) {
        const HistoryEntryPlace& place = (*places)[i];
        // The first entry is toggled whatever its state; the loop ends at the first one behind it
        // that is not a live further code.
        if (i > 0 && !(IsExtraCode(place.entry[0]) && IsLiveKind(place.entry[0])))
            break;
        const char twin = TwinOfKind(place.entry[0]);
        // A kind without a twin cannot be deleted or restored, so it is left unwritten and no
        // request is sent for it.
        if (twin == '\0')
            continue;
        std::string changed = place.entry;
        changed[0] = twin;
        if (const int error = WriteEntryAt(ws.store, place, changed); error != kFileOk) {
            TellNotWritten(ws, error);
            return outcome;
        }
        outcome.written = true;
        if (place.record == HistoryWalk::kStudentRecord)
            studentChanged = false;  // written with the entry
        if (send)
            SendEdit(ws, place.entry, changed);
    }
    // Still set when no entry was written into the student record itself, for instance when the
    // event lies wholly in extension records. The cleared bit, stage mark or edit mark then needs
    // this write of its own.
    if (studentChanged) {
        if (const int error = WriteCurrentRecord(ws); error != kFileOk)
            TellNotWritten(ws, error);
        outcome.written = true;
    }
    if (!CommitEdit(ws, change, outcome))
        return outcome;
    outcome.selectRow = event.first;
    return outcome;
}

// Takes the event out of the chain and puts it back in front with the new day code. The date is
// checked before anything is read or asked, and a bad one comes back as a warning for the window.
HistoryEditOutcome RedateEvent(Workspace& ws, long recordNumber, const ShownEvent& event,
                               std::string dateText) {
    HistoryEditOutcome outcome;
    const DateBoxReading date = ReadDateBox(ws, DateBox::HistoryEditor, std::move(dateText));
    if (!date.code) {
        outcome.warning =
            DateBoxWarning(date, kValidDateWarning, kDateAfterTodayWarning, kDateOutsideYearWarning);
        return outcome;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::HistoryEdit);
    if (route == ChangeRoute::Refused)
        return outcome;
    const std::optional<std::vector<HistoryEntryPlace>> places = FindShownEvent(ws, recordNumber, event);
    if (!places)
        return outcome;
    // Looks at the whole event before the first write, so a refusal leaves all of it in place.
    for (const HistoryEntryPlace& place : *places) {
        if (place.entry[0] == kKindRestart) {
            Tell(ws.platform, std::string(kRestartRedateMessage), "VRS", MsgIcon::None);
            return outcome;
        }
    }

    std::vector<std::string> moved;
    // Only the day code changes: "abcdefgh" with the new code "XY" becomes "abcdefXY". Kind, staff
    // key, code, stage and extra character go along, so a deleted entry stays deleted.
    for (const HistoryEntryPlace& place : *places)
        moved.push_back(place.entry.substr(0, kKeptPart) + *date.code);
    const bool send = SendsRequest(route);
    // The entries leave their places and come back in front in one change:
    // a stop part way never loses one.
    JournalledChange change(ws, EditName(ws, "the new date"));
    StudentRecord& student = ws.store.CurrentStudent;
    // Set after FindShownEvent, whose reload would have replaced the record and lost the mark.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentMark));

    // Out of their places from the last, so that the places still to be
    // emptied stay where they were found; then in front from the last, so
    // that the entry leads and its extra codes follow it in their order.
    outcome.done = true;
    // For an event A, b, c in rows 4 to 6, the removals go 6, 5, 4 and the insertions c, b, A,
    // which leaves A, b, c in front. The test i-- > 0 lets the unsigned index reach 0 without
    // wrapping round.
    for (std::size_t i = places->size(); i-- > 0;) {
        if (const int error = RemoveEntryAt(ws.store, (*places)[i]); error != kFileOk) {
            TellNotWritten(ws, error);
            return outcome;
        }
        outcome.written = true;
    }
    for (std::size_t i = moved.size(); i-- > 0;) {
        const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), moved[i]);
        if (!put.Ok()) {
            // Nothing of the correction is written: the change is dropped.
            outcome.written = false;
            Tell(ws.platform,
                 put.message.empty()
                     ? std::string(kStudentRecordNotWritten) + FileErrorText(put.fileError) + ")."
                     : put.message,
                 "VRS", MsgIcon::Exclamation);
            return outcome;
        }
    }
    // Waits until all entries are back, so a refused insertion above sends no edit. The two lists
    // run in step: moved[i] is the new text of places[i].
    if (send) {
        for (std::size_t i = 0; i < moved.size(); ++i)
            SendEdit(ws, (*places)[i].entry, moved[i]);
    }

    // Runs before the commit; a failure here is told when it has a message, but does not stop the
    // new date.
    const SynchResult synch = SynchDates(ws);
    if (!synch.Ok() && !synch.message.empty())
        Tell(ws.platform, synch.message, "VRS", MsgIcon::Exclamation);
    if (!CommitEdit(ws, change, outcome))
        return outcome;
    // The notes follow only after the commit, since a failed one leaves the old entries on file
    // and their notes must still match them.
    for (std::size_t i = 0; i < moved.size(); ++i)
        TellNote(ws, UpdateComments(ws, (*places)[i].entry, moved[i]));
    // Searches for the leading entry by its text instead of assuming row 1. When two entries have
    // the same text, the first of them is selected.
    outcome.selectRow = RowOfEntry(ws, moved.front());
    return outcome;
}

// Puts another staff key into the entries of the event. The input checks come before the event is
// read, so a bad code gives a warning without touching the current student.
HistoryEditOutcome ChangeEventStaff(Workspace& ws, long recordNumber, const ShownEvent& event,
                                    std::string_view staffText) {
    HistoryEditOutcome outcome;
    // The box still shows its prompt, so nothing has been chosen yet.
    if (staffText == kEnterStaffHere) {
        outcome.warning = kStaffWarning;
        return outcome;
    }
    // The list shows codes as the staff file holds them, maybe with the
    // exemption mark behind.
    std::string code(staffText.substr(0, kStaffCodeLength));
    code = TrimBlanks(code.substr(0, code.find(kStaffExemptMark)));
    ValidateStaffCode(code);
    if (code.empty() || code == kBadStaffCode) {
        outcome.warning = kStaffWarning;
        return outcome;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::HistoryEdit);
    if (route == ChangeRoute::Refused)
        return outcome;
    // Entries hold the key, not the code the user sees. The key must have its full length, as it
    // overwrites a fixed place in the entry, and must belong to a row of the staff table.
    const std::string key = LookUpStaff(ws, code, StaffLookup::CodeToKey);
    if (key.size() != kStaffKeyLength || !ws.staff.FindKey(key)) {
        outcome.warning = kUnknownStaffWarning;
        return outcome;
    }
    const std::optional<std::vector<HistoryEntryPlace>> places = FindShownEvent(ws, recordNumber, event);
    if (!places)
        return outcome;
    JournalledChange change(ws, EditName(ws, "the new staff member"));
    outcome.done = true;
    // Old and new texts of the entries really changed, kept until the commit so that their notes
    // can follow.
    std::vector<std::pair<std::string, std::string>> renamed;
    // Covers the further codes too: the grid leaves their staff cell blank, but each stores a key
    // of its own that has to agree with the first entry's.
    for (const HistoryEntryPlace& place : *places) {
        std::string changed = place.entry;
        changed.replace(kStaffKeyPos, kStaffKeyLength, key);
        // An entry that already has the key needs no write, request or note update.
        if (changed == place.entry)
            continue;
        if (const int error = WriteEntryAt(ws.store, place, changed); error != kFileOk) {
            TellNotWritten(ws, error);
            return outcome;
        }
        outcome.written = true;
        if (SendsRequest(route))
            SendEdit(ws, place.entry, changed);
        renamed.emplace_back(place.entry, changed);
    }
    if (!CommitEdit(ws, change, outcome))
        return outcome;
    for (const auto& [before, after] : renamed)
        TellNote(ws, UpdateComments(ws, before, after));
    outcome.selectRow = event.first;
    return outcome;
}

// Changes the stage character of the event's first entry only; further codes behind it keep
// theirs.
HistoryEditOutcome ChangeEventStage(Workspace& ws, long recordNumber, const ShownEvent& event,
                                    std::string_view stageText) {
    HistoryEditOutcome outcome;
    if (stageText.size() != 1) {
        outcome.warning = kOneCharacterWarning;
        return outcome;
    }
    // Any other character would be read as no stage, or as part of another
    // kind's fields ("T" and "m" anywhere in a cell mark a minor entry). A
    // blank is the stage of a fresh start.
    const char stage = stageText[0];
    if (stage != kNoStageMark && stage != kNonProgressiveMark && stage != kBlankStageMark &&
        kConsequenceCharacters.find(stage) == std::string_view::npos) {
        outcome.warning = kStageCharacterWarning;
        return outcome;
    }
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::HistoryEdit);
    if (route == ChangeRoute::Refused)
        return outcome;
    ShownEvent first = event;
    // Cuts the event to its first entry, so later ones are not compared either. The min keeps an
    // empty list empty, where a plain resize to 1 would add a blank entry; FindShownEvent then
    // refuses it.
    first.entries.resize(std::min<std::size_t>(first.entries.size(), 1));
    const std::optional<std::vector<HistoryEntryPlace>> places = FindShownEvent(ws, recordNumber, first);
    if (!places)
        return outcome;
    outcome.done = true;
    const HistoryEntryPlace& place = places->front();
    std::string changed = place.entry;
    changed[kStagePos] = stageText[0];
    // Set before the comparison, so choosing the character already there still selects the row,
    // with done true and written false.
    outcome.selectRow = event.first;
    if (changed == place.entry)
        return outcome;
    // The entry and the edit mark may stand in two records.
    JournalledChange change(ws, EditName(ws, "the new stage character"));
    if (const int error = WriteEntryAt(ws.store, place, changed); error != kFileOk) {
        TellNotWritten(ws, error);
        return outcome;
    }
    outcome.written = true;
    // The mark is set after the entry has been written, so the student record needs a write of its
    // own even when the entry stands in it.
    if (route == ChangeRoute::Request) {
        ws.store.CurrentStudent.SetEditMark(std::string(1, kSentMark));
        if (const int error = WriteCurrentRecord(ws); error != kFileOk)
            TellNotWritten(ws, error);
    }
    if (SendsRequest(route))
        SendEdit(ws, place.entry, changed);
    if (!CommitEdit(ws, change, outcome))
        return outcome;
    TellNote(ws, UpdateComments(ws, place.entry, changed));
    return outcome;
}

// Codes in the order of the staff table, cut off at kMaxStaffMembers; rows beyond that are not
// offered.
std::vector<std::string> EditorStaffCodes(const Workspace& ws) {
    std::vector<std::string> codes;
    for (const StaffRow& row : ws.staff.rows) {
        if (codes.size() >= kMaxStaffMembers)
            break;
        codes.push_back(row.code);
    }
    return codes;
}

}  // namespace varsen
