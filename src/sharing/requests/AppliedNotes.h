#pragma once
// The publisher's notes of the request files it applies, one line a taken
// file in kAppliedRequestsFile of the working folder, under the token of
// its taking (sharing/requests/RequestProgress.h): written within each journalled
// change that applies lines of the file, and gone once the file is finished.
#include <filesystem>
#include <string>

#include "sharing/requests/RequestProgress.h"

namespace varsen {

struct Workspace;
class JournalledChange;

// The note of the file taken under `token`. An earlier version noted each
// line it applied on a line of its own: the lines are applied in order, so
// the last of them counts, with every refusal any of them names.
FileNote NoteOf(Workspace& ws, const std::string& token);

// A taken file finished: its note goes.
void ForgetAppliedNotes(Workspace& ws, const std::string& token);

// `change` also writes the file's note: `note` takes the place of the one
// before.
void NoteInChange(Workspace& ws, JournalledChange& change, const std::string& token, const FileNote& note);

// The notes of lines applied from files that are finished go, also those a
// check stopped before it forgot them: only a file still taken (its
// progress in `shared`) may need its notes.
void ForgetNotesOfFinishedFiles(Workspace& ws, const std::filesystem::path& shared);

}  // namespace varsen
