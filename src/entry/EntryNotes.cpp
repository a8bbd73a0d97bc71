/*
 * Writes, reads and deletes note files and keeps the notes window's place in a small text file.
 * CloseEntryNote decides what a closing window leaves and hands a pad with text to WriteEntryNote,
 * which claims an unused name by renaming a finished draft to it. Failures come back as file error
 * numbers, which CloseEntryNote turns into a message for the user. Nothing is held between calls:
 * writing and deleting each work out the folder from the student number.
 */
#include "entry/EntryNotes.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// The notes window's place is kept only when it is on the screen and tall
// enough to be used.
constexpr int kMinKeptHeight = 1000;
// Enough names for every note one student could be given.
constexpr int kMaxNoteNames = 1000;

// The text "a\r\nb\n" gives "a" and "b", and an empty text gives one empty line. The loop also
// runs when start equals the size, so a final line end yields an empty piece that is dropped after
// the loop.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // A text ending in a line end has no empty last line.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

NoteWriteResult WriteEntryNote(Workspace& ws, std::string_view studentNumber, std::string_view text,
                               char kind) {
    NoteWriteResult result;
    const std::optional<fs::path> folder = StudentNotesFolder(ws, studentNumber);
    if (!folder) {
        result.error = kPathNotFound;
        return result;
    }
    // This must come before MakeNotesFolder, so that a refused folder is not created either.
    if (!NotesFolderLinkFree(ws, *folder)) {
        result.error = kPermissionDenied;
        return result;
    }
    if (const int error = MakeNotesFolder(ws, *folder); error != kFileOk) {
        result.error = error;
        return result;
    }
    std::error_code ec;
    // For a number of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    std::string number(studentNumber);
    number.erase(number.find_last_not_of(' ') + 1);
    const std::string stem = SafeName(number).value_or(std::string());
    const std::vector<std::string> lines = SplitLines(text);
    std::string as = "A";
    // With the stem 1234 the names tried begin 1234A, 1234AA, 1234AAA and so on, each followed by
    // the kind letter and the extension.
    for (int n = 0; n < kMaxNoteNames; ++n, as += 'A') {
        const std::string name = stem + as + kind + std::string(kNoteDraftExtension);
        const std::optional<fs::path> target = JoinInside(*folder, name);
        if (!target) {
            result.error = kPathNotFound;
            return result;
        }
        // This test only spares writing a draft for a name already taken. RenameNoReplace below
        // decides, since a file can appear between the two.
        if (fs::exists(*target, ec))
            continue;
        // Written beside its name first, so that a note of the same name made
        // meanwhile on another workstation is never put over.
        const fs::path draft = *folder / (name + ".part");
        if (int error = WriteTextFileAtomic(draft, lines); error != kFileOk) {
            result.error = error;
            return result;
        }
        const int error = RenameNoReplace(draft, *target);
        if (error == kFileOk) {
            result.path = *target;
            return result;
        }
        // The draft goes whatever the rename error was. Only kFileAlreadyExists leads on to the
        // next, longer name; any other error would meet that name too and ends the search.
        fs::remove(draft, ec);
        if (error != kFileAlreadyExists) {
            result.error = error;
            return result;
        }
    }
    result.error = kFileAlreadyExists;
    return result;
}

EntryNoteOutcome CloseEntryNote(Workspace& ws, const EntryNoteRequest& request, std::string_view padText,
                                char kind) {
    if (!RightsOf(ws.paths.NetUserStatus).writesNotes)
        return {};
    // A pad of blanks and line ends counts as empty. Only the outcome says so; no file is touched
    // here.
    if (Blank(padText))
        return {EntryNoteAction::Cleared, {}};
    const NoteWriteResult written = WriteEntryNote(ws, request.studentNumber, padText, kind);
    if (written.error != kFileOk) {
        Tell(ws.platform,
             "The note could not be written (" + FileErrorText(written.error) +
                 "). The entry keeps the note it had.",
             "VRS", MsgIcon::Exclamation);
        return {};
    }
    return {EntryNoteAction::Written, written.path.string()};
}

std::string ReadEntryNote(std::string_view notePath) {
    const std::string path = TrimBlanks(notePath);
    if (path.empty())
        return {};
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    return ReadFileBytes(path).value_or(std::string());
}

void DeleteEntryNote(const Workspace& ws, std::string_view studentNumber, std::string_view notePath) {
    const std::string path = TrimBlanks(notePath);
    const std::optional<fs::path> folder = StudentNotesFolder(ws, studentNumber);
    if (path.empty() || !folder || !NotesFolderLinkFree(ws, *folder))
        return;
    std::error_code ec;
    const fs::path note(path);
    // The folders are compared as places on the disk, not as text, so another spelling of the same
    // folder still matches. Only a file directly in the folder qualifies, not one in a subfolder.
    if (fs::is_regular_file(note, ec) && fs::equivalent(note.parent_path(), *folder, ec))
        fs::remove(note, ec);
}

std::optional<std::array<int, 4>> NotesWindowPlace(const Workspace& ws) {
    const std::optional<std::vector<std::string>> lines = ReadTextLines(ws.WorkFile(kNotesPlaceFile));
    if (!lines)
        return std::nullopt;
    // Fields are gathered across lines until four are taken, and anything after the fourth is not
    // read. Empty fields are skipped, so "100,200", an empty line and "3000,4000" give all four
    // numbers.
    std::array<int, 4> place{};
    std::size_t taken = 0;
    for (const std::string& line : *lines) {
        std::size_t start = 0;
        while (taken < place.size() && start <= line.size()) {
            const std::size_t comma = line.find(',', start);
            const std::string field = TrimBlanks(
                std::string_view(line).substr(start, comma == std::string::npos ? line.npos : comma - start));
            if (!field.empty()) {
                int value = 0;
                const auto [end, err] = std::from_chars(field.data(), field.data() + field.size(), value);
                // The number must fill the whole field: "12x" stops at the x and makes the whole
                // place unusable.
                if (err != std::errc{} || end != field.data() + field.size())
                    return std::nullopt;
                place[taken++] = value;
            }
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    if (taken < place.size())
        return std::nullopt;
    return place;
}

int WriteNotesWindowPlace(const Workspace& ws, const std::array<int, 4>& place) {
    // Index 0 is the top and index 2 the height. A height of 1000 is not kept, 1001 is, and a
    // place already in the file stays as it was.
    if (place[0] <= 0 || place[2] <= kMinKeptHeight)
        return kFileOk;
    std::error_code ec;
    fs::create_directories(ws.WorkFile(kPrivateNotesFolder), ec);
    if (ec)
        return FileErrorFromErrno(ec.value());
    std::vector<std::string> lines;
    for (int value : place)
        lines.push_back(std::to_string(value));
    return WriteTextFileAtomic(ws.WorkFile(kNotesPlaceFile), lines);
}

}  // namespace varsen
