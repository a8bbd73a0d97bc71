#include "student/StudentNotes.h"

#include <optional>
#include <string>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "store/NoteSaveMark.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/changes/Requests.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrivateSharedHint = " - Click 'Shared' to view shared note";
constexpr std::string_view kPrivateSharedBelowHint = " - Click 'Shared' below to view shared note";

std::string NoNumberText(std::string_view studentName) {
    return "VRS uses the student's ID number to store notes and comments. " + TrimRight(studentName) +
           "'s record does not have a student number." +
           " Before you can add a comment you need to edit the biographical data" +
           " for this student and include a unique student number.";
}

// The note as the window shows it: line ends as LF, without the one line
// end that writing added.
std::string NoteText(std::string bytes) {
    if (bytes.ends_with("\r\n"))
        bytes.resize(bytes.size() - 2);
    else if (bytes.ends_with('\n'))
        bytes.pop_back();
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return text;
}

// The note as stored: each line ending in CRLF, and one line end added.
std::string NoteBytes(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            bytes += '\r';
        bytes += text[i];
    }
    return bytes + "\r\n";
}

// The student's own note the options ask for, with the title it shows. On a
// workstation that shares, "Private" falls back to the shared general note
// when the student has a shared note but no private one, unless the user
// has just chosen "Private".
void ChooseOwnNote(const Workspace& ws, const StudentNoteRequest& request, const fs::path& notesFolder,
                   StudentNoteOpened& opened) {
    opened.place = {notesFolder, std::string(kGeneralNoteKey)};
    if (ws.paths.SharingPath.empty()) {
        opened.option = NoteOption::Shared;
        opened.title = kGeneralNoteTitle;
        return;
    }
    const bool sharedPresent = FindNote(notesFolder, kGeneralNoteKey).has_value();
    switch (request.option) {
        case NoteOption::SharedAlert:
            opened.place.key = kAlertNoteKey;
            opened.title = kAlertNoteTitle;
            return;
        case NoteOption::Shared:
            opened.title = kSharedNoteTitle;
            return;
        case NoteOption::Private:
            break;
    }
    const std::optional<fs::path> privateBase = PrivateNoteBase(ws, request.studentNumber);
    if (!privateBase)
        return;
    const NotePlace privatePlace{privateBase->parent_path(), privateBase->filename().string(), true};
    const bool privatePresent = FindNote(privatePlace.folder, privatePlace.key).has_value();
    if (request.newPrivate || privatePresent || !sharedPresent) {
        opened.place = privatePlace;
        opened.title = std::string(kPrivateNoteTitle);
        if (sharedPresent)
            opened.title += request.newPrivate ? kPrivateSharedHint : kPrivateSharedBelowHint;
        return;
    }
    opened.option = NoteOption::Shared;
    opened.title = kSharedNoteTitle;
}

}  // namespace

StudentNoteOpened OpenStudentNote(Workspace& ws, const StudentNoteRequest& request) {
    StudentNoteOpened opened;
    opened.option = request.option;
    const std::optional<fs::path> notesFolder = StudentNotesFolder(ws, request.studentNumber);
    if (!notesFolder) {
        Tell(ws.platform, NoNumberText(request.studentName), "VRS", MsgIcon::Exclamation);
        opened.status = NoteOpenStatus::NoNumber;
        return opened;
    }
    const bool entryNote = !request.entryKey.empty();
    if (entryNote) {
        opened.place = {*notesFolder, request.entryKey};
        opened.title = request.entryLine;
    } else {
        ChooseOwnNote(ws, request, *notesFolder, opened);
    }

    if (!NotesFolderLinkFree(ws, opened.place.folder)) {
        Tell(ws.platform, std::string(kLinkedNotesText), "VRS", MsgIcon::Exclamation);
        opened.status = NoteOpenStatus::Linked;
        return opened;
    }

    const fs::path deleted = opened.place.Base(kNoteDeletedExtension);
    if (PathExists(deleted)) {
        const MsgAnswer answer =
            Ask(ws.platform, {std::string(kRestoreNoteText), std::string(kRestoreNoteTitle),
                              MsgButtons::YesNoCancel, MsgIcon::Question});
        if (answer == MsgAnswer::Cancel) {
            opened.status = NoteOpenStatus::Cancelled;
            return opened;
        }
        // A note kept beside the copy stays; the copy is offered again.
        if (answer == MsgAnswer::Yes && !FindNote(opened.place.folder, opened.place.key))
            opened.restored = RenameNoReplace(deleted, opened.place.Base(kNoteNeverExtension)) == kFileOk;
    }

    if (const std::optional<fs::path> note = FindNote(opened.place.folder, opened.place.key)) {
        opened.text = NoteText(ReadFileBytes(*note).value_or(std::string()));
        opened.storedPrint = NotePrintOfExtension(note->extension().string()).value_or(NotePrint::Never);
        opened.print = opened.storedPrint;
    }
    if (entryNote && ws.WorkFileExists(kAlwaysPrintNotesFile))
        opened.print = NotePrint::Always;
    return opened;
}

bool StudentNoteChanged(const StudentNoteOpened& opened, std::string_view text, NotePrint print) {
    return opened.restored || text != opened.text || print != opened.storedPrint;
}

bool HasAlertNote(const Workspace& ws, std::string_view studentNumber) {
    if (ws.paths.SharingPath.empty())
        return false;
    const std::optional<fs::path> folder = StudentNotesFolder(ws, studentNumber);
    return folder && NotesFolderLinkFree(ws, *folder) && FindNote(*folder, kAlertNoteKey).has_value();
}

StudentNoteSaved SaveStudentNote(Workspace& ws, std::string_view studentNumber, const NotePlace& place,
                                 std::string_view text, NotePrint print) {
    StudentNoteSaved result;
    if (!RightsOf(ws.paths.NetUserStatus).writesNotes || place.key.empty())
        return result;
    if (!NotesFolderLinkFree(ws, place.folder)) {
        result.error = kPermissionDenied;
        return result;
    }
    if (const int error = MakeNotesFolder(ws, place.folder); error != kFileOk) {
        result.error = error;
        return result;
    }
    const bool empty = text.find_first_not_of(' ') == std::string_view::npos;
    const fs::path deleted = place.Base(kNoteDeletedExtension);
    const std::vector<fs::path> before = FindNotes(place.folder, place.key);
    // The note the window showed, of several of the key the newest.
    const fs::path shown = before.empty() ? fs::path() : NewestNote(before);
    // The publisher hears of the note by a request that waits in the outbox
    // before the note is written: a stop in between leaves it to be sent
    // (and a note that was never written is nothing to copy).
    const fs::path saved =
        empty ? (before.empty() ? fs::path() : deleted) : place.Base(NotePrintExtension(print));
    const bool sends = !ws.paths.NetUserStatus.empty() && !saved.empty() && !place.isPrivate;
    // The mark of the save goes once it is over, saved or failed (and told by the window).
    struct MarkGoes {
        Workspace& ws;
        bool marked = false;
        ~MarkGoes() {
            if (marked)
                ClearNoteSaveMark(ws);
        }
    } mark{ws};
    // A save that sends is marked: a stop after its request is queued and
    // before the note is written is told by the next start
    // (FinishStoppedNoteSave). So is every deletion, sent or not: the user
    // who deleted a note is told when it still stands. A deletion is marked
    // by the note it moves aside, which it moves last: it is done once that
    // note is gone.
    if (sends || (empty && !before.empty())) {
        const std::optional<std::string> bytes = empty ? std::nullopt : std::optional(NoteBytes(text));
        const fs::path marked = empty ? shown : saved;
        const NoteSaveLook look = place.isPrivate && !ws.paths.SharingPath.empty()
                                      ? NoteSaveLook::WhenReachable
                                      : NoteSaveLook::Now;
        const NoteSaveMarked made =
            MarkNoteSave(ws, marked, bytes, "student number " + TrimRight(studentNumber), look);
        if (made.error != kFileOk) {
            result.error = made.error;
            return result;
        }
        mark.marked = made.marked;
    }
    if (sends) {
        const std::string number = TrimRight(studentNumber);
        SendRequestAfterTheChange(ws, kNoteRequestCode, ws.paths.UserId,
                                  {number, RequestNoteName(number, saved.filename().string())});
    }
    if (empty) {
        if (!before.empty()) {
            // The key's other notes (a save stopped before it removed the
            // note it replaced) go first, then the copy an earlier deletion
            // kept, and the note the window showed moves aside last: a stop
            // on the way leaves that note found, never an older one.
            int error = kFileOk;
            for (const fs::path& other : before) {
                if (other != shown && error == kFileOk)
                    error = RemoveFile(other);
            }
            if (error == kFileOk)
                error = RemoveFile(deleted);
            if (error == kFileOk)
                error = RenameNoReplace(shown, deleted);
            if (error != kFileOk) {
                result.error = error;
                return result;
            }
            result.saved = deleted;
        }
    } else {
        // The new note takes its name whole, later than every note of the
        // key it replaces; until those are gone, it is the one found and
        // the one the next opening keeps.
        const fs::path& target = saved;
        fs::file_time_type latest = fs::file_time_type::min();
        std::error_code ec;
        for (const fs::path& note : before)
            latest = std::max(latest, fs::last_write_time(note, ec));
        const int error = before.empty() ? WriteFileAtomic(target, NoteBytes(text))
                                         : WriteFileAtomicWrittenAfter(target, NoteBytes(text), latest);
        if (error != kFileOk) {
            result.error = error;
            return result;
        }
        result.saved = target;
        result.hasNote = true;
    }
    // The key keeps the one file just saved.
    for (const fs::path& other : FindNotes(place.folder, place.key)) {
        if (other != result.saved)
            RemoveFile(other);
    }
    if (!empty)
        RemoveFile(deleted);

    if (sends)
        SendWaitingRequests(ws, WaitingTold::ChangeMade);
    return result;
}

void PrintStudentNote(PagePrinter& page, int pageWidth, std::string_view text,
                      const std::function<void()>& heading) {
    PrintSurface& printer = page.Printer();
    heading();
    std::string line;
    std::string fitted;  // the line as it stood at its last blank where it still fitted
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            page.PrintLine(line);
            line.clear();
            fitted.clear();
        } else {
            line += c;
            if (c == ' ') {
                if (printer.TextWidth(line) > pageWidth && !fitted.empty()) {
                    page.PrintLine(fitted);
                    line.erase(0, fitted.size());
                    fitted = printer.TextWidth(line) > pageWidth ? std::string() : line;
                } else {
                    fitted = line;
                }
            }
        }
        if (!page.Room()) {
            printer.NewPage();
            page.PrintLine("");
            page.PrintLine("");
        }
    }
    page.PrintLine(line);
    printer.EndDocument();
}

}  // namespace varsen
