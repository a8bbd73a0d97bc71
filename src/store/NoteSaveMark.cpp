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

namespace fs = std::filesystem;

// The mark's first line. The first form, written by an earlier version,
// named the ".del" file a deletion moves the note to ("moved"), and no
// temporary file.
constexpr std::string_view kMarkTitle = "Varsen note save 2";
constexpr std::string_view kFirstMarkTitle = "Varsen note save 1";
constexpr std::string_view kDeletedMark = "deleted";
constexpr std::string_view kFirstMovedMark = "moved";
// A mark larger than this is no mark of this program.
constexpr std::size_t kLargestMark = 8192;

// A mark as read.
struct NoteSave {
    fs::path note;
    // What was meant: the sum of the bytes a save writes, or a deletion.
    std::string sum;
    bool deletion = false;
    bool movedToCopy = false;  // the first form's deletion: `note` is the copy it moves the note to
    std::string whose;
    std::string temp;  // the temporary file the save writes the note through; "" for none

    // Whether what the save meant is on the disk.
    bool Done() const {
        if (movedToCopy)
            return IsFile(note);
        if (deletion)
            return !PathExists(note);
        const std::optional<std::string> held = IsFile(note) ? ReadFileBytes(note) : std::nullopt;
        return held && JournalSum(*held) == sum;
    }
};

std::optional<NoteSave> ReadMark(const std::vector<std::string>& lines) {
    const bool first = lines.size() == 4 && lines[0] == kFirstMarkTitle;
    if (!(first || (lines.size() == 5 && lines[0] == kMarkTitle)) || lines[1].empty())
        return std::nullopt;
    NoteSave save;
    // The mark is only read: its path is looked at, never written; only a
    // temporary file of that note's own name, beside it, may go. A save
    // names its note by a whole path of its notes folder: a path relative to
    // wherever the program runs, or one that climbs out of its folders, is
    // no mark of it.
    save.note = fs::path(lines[1]);
    if (!save.note.is_absolute() || save.note.lexically_normal() != save.note)
        return std::nullopt;
    save.whose = lines[3];
    if (first) {
        save.movedToCopy = lines[2] == kFirstMovedMark;
        save.sum = lines[2];
        return save;
    }
    save.deletion = lines[2] == kDeletedMark;
    save.sum = lines[2];
    const std::string& temp = lines[4];
    if (!temp.empty() &&
        (save.deletion || temp.find_first_of("/\\") != std::string::npos || !IsAtomicWriteTempName(temp) ||
         AtomicWriteTargetName(temp) != save.note.filename().string()))
        return std::nullopt;
    save.temp = temp;
    return save;
}

// Whether the note's folder can be looked at: it stands, or the notes folder
// it was made in does (the student's folder is gone). Neither stands where
// the shared folder is out of reach.
bool CanBeLookedAt(const NoteSave& save) {
    const fs::path folder = save.note.parent_path();
    return IsFolder(folder) || IsFolder(folder.parent_path());
}

}  // namespace

NoteSaveMarked MarkNoteSave(Workspace& ws, const fs::path& note, const std::optional<std::string>& bytes,
                            std::string_view whose, NoteSaveLook look) {
    FinishStoppedNoteSave(ws, look);
    // One mark at a time: one that waits for its folder is not written over.
    if (look == NoteSaveLook::WhenReachable && FileExistsCi(ws.paths.WorkingDir, kNoteSaveMarkFile))
        return {};
    // Written as the change journal's files are: before what it covers.
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    const int error = WriteTextFileAtomic(
        ws.WorkFile(kNoteSaveMarkFile),
        {std::string(kMarkTitle), note.string(), bytes ? JournalSum(*bytes) : std::string(kDeletedMark),
         PrintableText(whose), bytes ? AtomicWriteTempPath(note).filename().string() : std::string()});
    return {error == kFileOk, error};
}

void ClearNoteSaveMark(Workspace& ws) {
    const WriteKindForTesting journalWrites(WriteKind::ChangeJournal);
    if (FileExistsCi(ws.paths.WorkingDir, kNoteSaveMarkFile))
        RemoveFile(ws.WorkFile(kNoteSaveMarkFile));
}

void FinishStoppedNoteSave(Workspace& ws, NoteSaveLook look) {
    if (!FileExistsCi(ws.paths.WorkingDir, kNoteSaveMarkFile))
        return;
    const std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(kNoteSaveMarkFile));
    const std::optional<NoteSave> save =
        ReadMark(bytes && bytes->size() <= kLargestMark ? TextFileLines(*bytes) : std::vector<std::string>{});
    if (!save) {
        AppendEvent(ws, "The mark of a note save a stopped program left could not be read; it was removed");
        ClearNoteSaveMark(ws);
        return;
    }
    const std::string name = save->note.filename().string();
    if (look == NoteSaveLook::WhenReachable && !CanBeLookedAt(*save)) {
        AppendEvent(
            ws, "A note save that was interrupted could not be looked at, as the folder of its note " + name +
                    " cannot be reached; it is looked at when the folder can be");
        return;
    }
    if (!save->temp.empty()) {
        const fs::path temp = save->note.parent_path() / save->temp;
        if (IsFile(temp) && RemoveFile(temp) == kFileOk)
            AppendEvent(ws, "A note save that was interrupted left its temporary file " + save->temp +
                                "; it was removed");
    }
    const bool done = save->Done();
    const bool deletion = save->deletion || save->movedToCopy;
    AppendEvent(ws, "A note save that was interrupted " +
                        std::string(deletion ? (done ? "had deleted" : "did not delete")
                                             : (done ? "had written" : "did not write")) +
                        " its note: " + name);
    if (!done) {
        const std::string whose = PrintableExcerpt(save->whose);
        TellStoppedChange(
            ws,
            deletion ? "The program stopped while it was deleting a note of " + whose +
                           ", before the note was deleted: the note was not deleted. Please open the "
                           "note and delete it again."
                     : "The program stopped while it was saving a note of " + whose +
                           ", before the note was written: the note was not saved. Please open the "
                           "note and write it again.",
            false);
    }
    ClearNoteSaveMark(ws);
}

}  // namespace varsen
