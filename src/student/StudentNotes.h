#pragma once
// A student's notes as the notes window opens and keeps them: the note of
// one history entry, and the student's own notes (the general note, and on
// a workstation that shares also the shared alert and the private note that
// never leaves this workstation).
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "entry/NotesStore.h"
#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;

// Which of the student's own notes the window shows.
enum class NoteOption { Shared, Private, SharedAlert };

inline constexpr std::string_view kSharedNoteTitle = "Shared Note:";
inline constexpr std::string_view kPrivateNoteTitle = "Private Note:";
inline constexpr std::string_view kAlertNoteTitle = "Shared Alert:";
inline constexpr std::string_view kGeneralNoteTitle = "General Notes:";
inline constexpr std::string_view kRestoreNoteText =
    "Would you like to restore a deleted comment for this item at this time?";
inline constexpr std::string_view kRestoreNoteTitle = "VRS Notes:";
inline constexpr std::string_view kLinkedNotesText =
    "The notes of this student cannot be opened: their folder in the shared folder is a link to a folder "
    "elsewhere. Please ask whoever looks after the shared folder to remove the link.";
inline constexpr std::string_view kAlertOptionText =
    "Shared Alert Comment will open automatically when any VRS user acesses this student's record.";
// Its presence in the working folder opens every entry's note as "Always".
inline constexpr std::string_view kAlwaysPrintNotesFile = "AlwaysPrintComments.txt";

// What the window is asked to open.
struct StudentNoteRequest {
    std::string studentNumber;
    std::string studentName;  // as windows show it: the caption and the no-number message
    std::string entryKey;     // the entry's note key (the record window's NotesTable item); empty: own notes
    std::string entryLine;    // the entry's date, staff, type and description, each and a blank
    NoteOption option = NoteOption::Shared;
    bool newPrivate = false;  // the user has just chosen "Private"
};

// Where a note is kept: its folder and key, without extension.
struct NotePlace {
    std::filesystem::path folder;
    std::string key;
    bool isPrivate = false;
    std::filesystem::path Base(std::string_view extension) const {
        return folder / (key + std::string(extension));
    }
};

enum class NoteOpenStatus {
    Opened,
    NoNumber,   // the student has no student number: told; nothing opens
    Cancelled,  // the user cancelled the restore question
    Linked,     // the note's folder in the shared folder is a link elsewhere: told; nothing opens
};

struct StudentNoteOpened {
    NoteOpenStatus status = NoteOpenStatus::Opened;
    NoteOption option = NoteOption::Shared;  // the own-note loop may turn "Private" into "Shared"
    std::string title;                       // the title box's text
    NotePlace place;
    std::string text;  // the note as typed, line ends as LF, without the line end writing added
    NotePrint print = NotePrint::Never;        // the print option shown
    NotePrint storedPrint = NotePrint::Never;  // the print option of the note file found
    bool restored = false;                     // a note saved empty was given back as it opened
};

// Finds the note asked for, offers a note saved empty (".del") back, and
// reads it. A note is found by its whole name, whatever the listing order.
StudentNoteOpened OpenStudentNote(Workspace& ws, const StudentNoteRequest& request);

// Whether the student has a shared alert note to show as the record opens:
// on a workstation that shares, a note file "Alert" in the student's notes
// folder.
bool HasAlertNote(const Workspace& ws, std::string_view studentNumber);

// Whether the note on screen is a change to keep: its text or its print
// option differs from the note file as it was opened (a print option the
// window chose by itself, "Always" under kAlwaysPrintNotesFile, counts), or
// a note saved empty was restored as it opened. A note only looked at is not
// kept: keeping it would put the text read over another workstation's newer
// edit, and send it to the publisher.
bool StudentNoteChanged(const StudentNoteOpened& opened, std::string_view text, NotePrint print);

struct StudentNoteSaved {
    std::filesystem::path saved;  // the file written or moved to ".del"; empty when none
    bool hasNote = false;         // a note with text is kept for the key
    int error = 0;                // a file error number
};

// Keeps `text` under `place` with the extension of `print` when the window
// closes. The key keeps exactly one note file: one of another print
// extension goes, and so does a ".del" copy. A note left empty (blanks only)
// moves the key's note to ".del", from where the window offers it back,
// after the key's other notes and the earlier copy went; the deletion is
// marked (store/NoteSaveMark.h), so that a stop before that move is told by
// the next start. A subscribe-only workstation writes nothing. A workstation with a sharing
// role tells the publisher of any shared note it saved ("CMT", the note
// named inside the student's notes folder); a private note is never sent.
// A shared note is not written while the shared folder is out of reach
// (MakeNotesFolder): the error is kDeviceUnavailable and nothing is sent.
StudentNoteSaved SaveStudentNote(Workspace& ws, std::string_view studentNumber, const NotePlace& place,
                                 std::string_view text, NotePrint print);

// Prints a note under `heading` (which prints the heading block with the
// title): its lines wrapped at blanks to the page width, a new page begun
// with two empty lines when the page is full; one print document.
void PrintStudentNote(PagePrinter& page, int pageWidth, std::string_view text,
                      const std::function<void()>& heading);

}  // namespace varsen
