#include "store/NoteSaveMark.h"

#include <vector>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/ChangeJournal.h"
#include "store/StoppedChanges.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {
namespace {

constexpr std::string_view kMarkTitle = "Varsen note save 1";
constexpr std::string_view kMovedMark = "moved";
// A mark larger than this is no mark of this program.
constexpr std::size_t kLargestMark = 8192;

}  // namespace

int MarkNoteSave(Workspace& ws, const std::filesystem::path& note, const std::optional<std::string>& bytes,
                 std::string_view whose) {
    // Written as the change journal's files are: before what it covers.
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    return WriteTextFileAtomic(ws.WorkFile(kNoteSaveMarkFile),
                               {std::string(kMarkTitle), note.string(),
                                bytes ? JournalSum(*bytes) : std::string(kMovedMark), PrintableText(whose)});
}

void ClearNoteSaveMark(Workspace& ws) {
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    if (FileExistsCi(ws.paths.WorkingDir, kNoteSaveMarkFile))
        RemoveFile(ws.WorkFile(kNoteSaveMarkFile));
}

void FinishStoppedNoteSave(Workspace& ws) {
    if (!FileExistsCi(ws.paths.WorkingDir, kNoteSaveMarkFile))
        return;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kNoteSaveMarkFile));
    const std::vector<std::string> lines =
        bytes && bytes->size() <= kLargestMark ? TextFileLines(*bytes) : std::vector<std::string>{};
    if (lines.size() != 4 || lines[0] != kMarkTitle || lines[1].empty()) {
        AppendEvent(ws, "The mark of a note save a stopped program left could not be read; it was removed");
        ClearNoteSaveMark(ws);
        return;
    }
    // The mark is only read: its path is looked at, never written.
    const std::filesystem::path note(lines[1]);
    bool saved = false;
    if (lines[2] == kMovedMark) {
        saved = IsFile(note);
    } else if (const std::optional<std::string> held = IsFile(note) ? ReadFileBytes(note) : std::nullopt) {
        saved = JournalSum(*held) == lines[2];
    }
    if (saved) {
        AppendEvent(ws, "A note save that was interrupted had written its note: " + note.filename().string());
    } else {
        AppendEvent(ws,
                    "A note save that was interrupted did not write its note: " + note.filename().string());
        TellStoppedChange(ws,
                          "The program stopped while it was saving a note of " + lines[3] +
                              ", before the note was written: the note was not saved. Please open the note "
                              "and write it again.",
                          false);
    }
    ClearNoteSaveMark(ws);
}

}  // namespace varsen
