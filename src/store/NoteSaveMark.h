#pragma once
// A student's note is saved in the notes folder, beside the change journal's
// files rather than in a journal: its request to the publisher waits in the
// outbox before the note is written, so that a stop in between leaves the
// request to be sent. The mark says which note the save was writing, so
// that the start after such a stop knows whether the note reached its file,
// and tells the user of one that did not.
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

// Marks a note save begun: the note file `note` is to hold `bytes` (nullopt:
// the note is moved there as deleted, and only its presence tells). `whose`
// names the student in what the user may be told. Returns a file error
// number; nothing is saved without the mark on the disk.
int MarkNoteSave(Workspace& ws, const std::filesystem::path& note, const std::optional<std::string>& bytes,
                 std::string_view whose);
// The save is over (saved, or its failure told): the mark goes.
void ClearNoteSaveMark(Workspace& ws);

// At a start, a mark a stopped program left: when its note holds what the
// save was writing, nothing is told (the note and its request stand);
// otherwise the user is told, once, that the note was not saved. A mark
// that does not read as one is removed and logged. The mark goes.
void FinishStoppedNoteSave(Workspace& ws);

}  // namespace varsen
