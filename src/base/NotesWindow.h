#pragma once
// The notes window of the student record subsystem, as the entry grid opens
// it for one entry: shown modally with the entry's note so far, it writes
// the note into the student's notes folder when it closes. Until that
// subsystem is wired in, no window opens and the entry's note stays as it
// was.
#include <array>
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

// What the entry grid hands the notes window.
struct EntryNoteRequest {
    std::string caption;        // "Comments for: " + the grid's student cell
    std::string EventScript;    // staff code + " - " + the code's description
    std::string MyNotePad;      // the text of the entry's note file so far; empty when none
    std::string studentNumber;  // trimmed; names the student's notes folder
    // Top, left, height and width in twips, when the school keeps a place
    // for the window.
    std::optional<std::array<int, 4>> place;
};

enum class EntryNoteAction {
    Unchanged,  // nothing to do: the entry keeps the note it had
    Cleared,    // the note pad was left empty: the entry has no note
    Written,    // the note was written to `path`
};

struct EntryNoteOutcome {
    EntryNoteAction action = EntryNoteAction::Unchanged;
    std::string path;
};

class NotesWindow {
public:
    virtual ~NotesWindow() = default;
    virtual EntryNoteOutcome ShowEntryNote(Workspace& ws, const EntryNoteRequest& request) = 0;
};

// Without the window nobody writes a note.
class NoNotesWindow final : public NotesWindow {
public:
    EntryNoteOutcome ShowEntryNote(Workspace&, const EntryNoteRequest&) override { return {}; }
};

}  // namespace varsen
