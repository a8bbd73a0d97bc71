#include "sharing/requests/AppliedNotes.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/RequestProgress.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// The notes of kAppliedRequestsFile but that of the file taken under
// `token`; nullopt when there is no notes file.
std::optional<std::vector<std::string>> NotesWithout(Workspace& ws, const std::string& token) {
    std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    if (lines)
        std::erase_if(*lines, [&](const std::string& line) { return line.starts_with(token + " "); });
    return lines;
}

}  // namespace

// The note of the file taken under `token`. An earlier version noted each
// line it applied on a line of its own: the lines are applied in order, so
// the last of them counts, with every refusal any of them names.
FileNote NoteOf(Workspace& ws, const std::string& token) {
    FileNote note;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    if (!lines)
        return note;
    std::set<std::size_t> refused;
    for (const std::string& line : *lines) {
        if (!line.starts_with(token + " "))
            continue;
        FileNote one = ReadFileNote(std::string_view(line).substr(token.size() + 1));
        note.last = std::max(note.last, one.last);
        for (NotedRefusal& refusal : one.refused) {
            if (refused.insert(refusal.line).second)
                note.refused.push_back(std::move(refusal));
        }
    }
    return note;
}

// A taken file finished: its note goes.
void ForgetAppliedNotes(Workspace& ws, const std::string& token) {
    if (token.empty())
        return;
    const std::optional<std::vector<std::string>> all = ReadTextLines(ws.WorkFile(kAppliedRequestsFile));
    const std::optional<std::vector<std::string>> kept = NotesWithout(ws, token);
    if (all && kept && kept->size() != all->size())
        WriteTextFileAtomic(ws.WorkFile(kAppliedRequestsFile), *kept, Flush::Later);
}

// `change` also writes the file's note: `note` takes the place of the one
// before. Its lines are applied in order, so the note of the last one says
// which are, and the change stays as small at the file's last line as at
// its first.
void NoteInChange(Workspace& ws, JournalledChange& change, const std::string& token, const FileNote& note) {
    std::vector<std::string> notes = NotesWithout(ws, token).value_or(std::vector<std::string>{});
    notes.push_back(token + " " + FileNoteText(note));
    change.Rewrite(kAppliedRequestsFile, notes);
}

// The notes of lines applied from files that are finished go, also those a
// check stopped before it forgot them: only a file still taken (its
// progress there) may need its notes.
void ForgetNotesOfFinishedFiles(Workspace& ws, const fs::path& shared) {
    const fs::path notes = ws.WorkFile(kAppliedRequestsFile);
    const std::optional<std::vector<std::string>> lines = ReadTextLines(notes);
    if (!lines || lines->empty())
        return;
    std::set<std::string> taken;
    for (const fs::path& progress : FilesWithExtension(shared, kProgressExtension))
        taken.insert(ReadProgress(progress).token);
    std::vector<std::string> kept;
    for (const std::string& line : *lines) {
        if (taken.count(line.substr(0, line.find(' '))))
            kept.push_back(line);
    }
    if (kept.size() != lines->size())
        WriteTextFileAtomic(notes, kept, Flush::Later);
}

}  // namespace varsen
