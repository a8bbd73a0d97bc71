#pragma once
// The note files of entries in a student's notes folder: where the folder
// lies, the new file a note is written to when the notes window closes, and
// the place the school keeps for that window.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/NotesWindow.h"
#include "entry/NotesStore.h"

namespace varsen {

struct Workspace;

// Where a school keeps the notes window's place: top, left, height, width.
inline constexpr std::string_view kNotesPlaceFile = "Private/settings";

struct NoteWriteResult {
    std::filesystem::path path;  // the new note file; empty when none was written
    int error = 0;               // a file error number
};

// Writes `text` (lines ending in LF or CRLF) into a new file of the
// student's notes folder, both folders made when missing (MakeNotesFolder:
// never a shared folder out of reach): the student number, "A" as often as
// needed for a name not used yet, the kind letter and ".tmp". An existing
// note is never replaced.
NoteWriteResult WriteEntryNote(Workspace& ws, std::string_view studentNumber, std::string_view text,
                               char kind = kPlainNoteKind);

// What the notes window leaves when it closes with `padText` in its note
// pad: a subscribe-only workstation changes nothing; an empty pad clears the
// entry's note; otherwise the note is written. A note that could not be
// written changes nothing and tells the user through the prompter.
// The note is named with the print letter `kind` of the window's print option.
EntryNoteOutcome CloseEntryNote(Workspace& ws, const EntryNoteRequest& request, std::string_view padText,
                                char kind = kPlainNoteKind);

// The note pad's text from an existing note file; empty when there is none.
std::string ReadEntryNote(std::string_view notePath);

// Deletes the note file at `notePath` when it is a file in the student's
// notes folder; any other path is left alone.
void DeleteEntryNote(const Workspace& ws, std::string_view studentNumber, std::string_view notePath);

// The place kept in "Private/settings" of the working folder: four numbers
// (top, left, height, width in twips), separated by commas or line ends.
// nullopt when the file is missing or does not hold four numbers.
std::optional<std::array<int, 4>> NotesWindowPlace(const Workspace& ws);

// Keeps the notes window's place for the next opening, as four lines (top,
// left, height, width), making the folder "Private" when missing. A place
// with its top not below the screen's top or a height of 1000 twips or less
// is not kept (kFileOk, nothing written). Returns a file error number.
int WriteNotesWindowPlace(const Workspace& ws, const std::array<int, 4>& place);

}  // namespace varsen
