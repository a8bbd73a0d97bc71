#pragma once
// Changing the offence code of one stored infraction or minor-infraction
// entry, as the history editor's two small code dialogs do, and moving the
// entry's note file along with it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/HistoryCells.h"

namespace varsen {

struct Workspace;
class StudentRecord;

// Which of the two dialogs edits an entry.
enum class EntryEditor {
    Infraction,  // frmEditInfraction: entries of kind "D" and "M", the site's infraction codes
    Minor,       // frmEditTimeOut: entries of kind "T" and "m", the site's minor codes
};

inline constexpr std::string_view kEditInfractionCaption = "Edit Infraction";
inline constexpr std::string_view kEditTimeOutCaption = "Edit Timeouts/Minor Infractions";
inline constexpr std::string_view kCurrentItemCaption = "Current Item: ";
// What the history editor says for an entry that neither dialog edits.
inline constexpr std::string_view kDeleteAndReenter =
    "It would be better to delete this item and re-enter it correctly.";
inline constexpr std::string_view kEntryChangedMessage =
    "This entry has changed since the window was opened, so it was not edited. "
    "Please open it again from the history.";

// The dialog for an entry by its kind letter; nullopt for every other kind.
std::optional<EntryEditor> EditorForEntry(std::string_view entry);

// The dialog's caption and the kind letter its descriptions are read for.
std::string_view EditorCaption(EntryEditor editor);
char EditorKind(EntryEditor editor);

// The dialog's list: per offered code, the code, a blank, its demerit digit,
// a blank and its description, sorted as the program's lists sort. The
// infraction dialog never offers the first code (the absence "0").
std::vector<std::string> EditEntryItems(const Workspace& ws, EntryEditor editor);

// Where entry k lies: counted from 1 from the front of CurrentStudent's
// history and on through the linked extension records, links not counted,
// as the history editor numbers its grid rows.
std::optional<HistoryEntryPlace> FindHistoryEntry(const Workspace& ws, int entryNumber);

// What became of an entry's note when the entry changed (UpdateComments).
enum class NoteMove {
    NoNote,    // no notes folder, or no note of the old entry: nothing to do
    Moved,     // the note took the new entry's name
    NotMoved,  // the note could not take the new name (the rename failed, or the name is taken): it
               // stays under the old entry's name and nothing was sent
};

enum class EditEntryStatus {
    Done,          // the code was changed and written (and sent, on an editor workstation)
    NoCode,        // no listed code was chosen: nothing changed
    EntryChanged,  // entry k is no longer the entry the dialog opened on: nothing changed
    Refused,       // this workstation's role may not change a history; the user was told
    FileError,     // a record could not be written; fileError holds the number
};

struct EditEntryResult {
    EditEntryStatus status = EditEntryStatus::Done;
    int fileError = 0;
    bool entryWritten = false;  // the changed entry is stored (a later write may still have failed)
    NoteMove note = NoteMove::NoNote;
    std::string oldEntry;
    std::string newEntry;
};

// "OK" of either dialog: replaces the 4th character of entry `entryNumber`
// by `newCode` and writes the record that holds it, provided the entry is
// still `openedEntry` and the code is one the dialog lists. The entry's note
// file takes the new entry's name. On an editor workstation EditMark becomes
// "X" and the change goes to the publisher as an "EDI" request; a contributor
// or subscriber, which may not change a history, is warned and nothing is
// written; a network-down launch writes it and is told that it is not sent.
// Demerits, stage and level are not worked out again.
EditEntryResult ChangeEntryCode(Workspace& ws, EntryEditor editor, int entryNumber,
                                std::string_view openedEntry, char newCode);

// Gives the note file of the old entry (found by its whole name: its key or
// the key notes had before keys became distinct, ".", the print letter and
// "xt") the new entry's key with the same extension, when the student's
// notes folder holds one.
// When UserId is set the publisher is told with two "CMT" requests (the old
// note removed, the new one copied), each naming the note by the student's
// folder and the file name, relative to the notes folder.
// A note the new entry has already is never replaced, and the requests go
// only after a rename that succeeded.
NoteMove UpdateComments(Workspace& ws, std::string_view oldCode, std::string_view newCode);
// What the user is told when a note stays under its old entry's name.
inline constexpr std::string_view kNoteNotMovedMessage =
    "The note of this entry could not be renamed after the change, so it still belongs to the entry as "
    "it was. Nothing was sent about the note.";

}  // namespace varsen
