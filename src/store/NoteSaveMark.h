#pragma once
// A student's note is saved in the notes folder, beside the change journal's
// files rather than in a journal: its request to the publisher waits in the
// outbox before the note is written, so that a stop in between leaves the
// request to be sent. A deletion is marked too, sent or not: a stop before
// it moved the note aside (last, after the key's other notes) leaves the
// note the user deleted. The mark says which note the save was writing or
// deleting, so that the start after such a stop knows whether that was
// done, and tells the user of a save or a deletion that was not.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// The note a note save is writing: written before the save's request and
// note in the working folder, removed once the save is over, and looked at
// by the next start when the program stopped first.
inline constexpr std::string_view kNoteSaveMarkFile = "notesave.mark";

// The save is over (saved, or its failure told): the mark goes.
void ClearNoteSaveMark(Workspace& ws);

// When a mark is looked at.
enum class NoteSaveLook {
    // At a start: a note whose folder cannot be reached (the shared folder
    // is out of reach, as on a laptop started away from the school) is not
    // looked at, nothing is told, and the mark stays for the next start.
    WhenReachable,
    // Whatever stands: the notes folder was just reached.
    Now,
};

// What MarkNoteSave did.
struct NoteSaveMarked {
    bool marked = false;
    int error = 0;  // a file error number: the mark could not be written, and nothing may be saved
};

// Marks a note save begun: the note file `note` is to hold `bytes`, or, with
// nullopt, is to be deleted (moved aside, to be offered back). `whose` names
// the student in what the user may be told. A mark that an earlier stopped
// save left is looked at first, as `look` says (FinishStoppedNoteSave): Now
// where this save has just reached the notes folder that mark was made in
// (a save of a shared note has reached the shared notes folder; the notes
// of a workstation that does not share are all in its working folder);
// WhenReachable where it may not have (a private note of a workstation
// that shares), and then a mark that still waits for the shared folder
// stays, and this save goes unmarked.
NoteSaveMarked MarkNoteSave(Workspace& ws, const std::filesystem::path& note,
                            const std::optional<std::string>& bytes, std::string_view whose,
                            NoteSaveLook look = NoteSaveLook::Now);

// A mark a stopped program left: when its note holds what the save was
// writing, or is gone as the deletion meant, nothing is told (the note and
// its request stand); otherwise the user is told, once, that the note was
// not saved, or not deleted. The temporary file a save stopped part way
// through writing the note left beside it goes. A mark that does not read
// as one is removed and logged. The mark goes once it was looked at.
void FinishStoppedNoteSave(Workspace& ws, NoteSaveLook look = NoteSaveLook::WhenReachable);

}  // namespace varsen
