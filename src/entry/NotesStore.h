#pragma once
// The notes store on disk: where a student's notes lie, how a note file is
// named after its entry, and what each extension of a note file means.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// When the student report prints a note; the extension of its file says.
enum class NotePrint { Never, Next, WhileCurrent, Always };

inline constexpr std::string_view kNoteNeverExtension = ".txt";    // never printed (unless always asked)
inline constexpr std::string_view kNoteNextExtension = ".nxt";     // printed once, then ".txt"
inline constexpr std::string_view kNoteCurrentExtension = ".cxt";  // printed while its entry is current
inline constexpr std::string_view kNoteAlwaysExtension = ".axt";   // printed on every report
inline constexpr std::string_view kNoteDeletedExtension = ".del";  // a note saved empty, offered back
inline constexpr std::string_view kNoteDraftExtension = ".tmp";    // a note of an entry not yet recorded
// A print extension is ".", the print letter and this.
inline constexpr std::string_view kNoteExtensionEnd = "xt";
// The print letter of a note for which no print option was chosen.
inline constexpr char kPlainNoteKind = 't';

// The keys of a student's own notes.
inline constexpr std::string_view kGeneralNoteKey = "General";
inline constexpr std::string_view kAlertNoteKey = "Alert";
// The folder of the working folder that holds the private notes and the
// notes window's place; never sent to the publisher.
inline constexpr std::string_view kPrivateNotesFolder = "Private";

// The print letter of an option ("t", "n", "c", "a") and its extension.
char NotePrintLetter(NotePrint print);
std::string NotePrintExtension(NotePrint print);
// The print option of a file extension (".txt", ".nxt", ".cxt", ".axt" in
// any letter case); nullopt for any other extension.
std::optional<NotePrint> NotePrintOfExtension(std::string_view extension);

// The year's notes folder: "Notes" + the year folder in capitals, in the
// shared folder (the working folder when not sharing).
std::filesystem::path YearNotesFolder(const Workspace& ws);

// The student's notes folder: in the year's notes folder, a folder named
// after the student number without trailing blanks, made safe. nullopt for
// a blank number or one that names no folder inside the notes folder.
std::optional<std::filesystem::path> StudentNotesFolder(const Workspace& ws, std::string_view studentNumber);

// Whether the notes in `folder` may be read and written. A folder in the
// shared folder is refused where a folder on the way there is a link that
// leads elsewhere (LinkFreeBelow), as the publisher's side refuses it: the
// notes would be written to, and removed from, a folder outside the shared
// folder. A folder of this workstation's own (the working folder when it
// does not share, the private notes) follows the user's own links.
bool NotesFolderLinkFree(const Workspace& ws, const std::filesystem::path& folder);

// Makes the notes folder `folder` where it is missing. One in the shared
// folder only while the shared folder is in reach
// (SharingStartUp::SharedFolderInReach, which tells the user otherwise):
// the shared folder itself is never made anew here. Returns 0 or a file
// error (kDeviceUnavailable for a shared folder out of reach).
int MakeNotesFolder(Workspace& ws, const std::filesystem::path& folder);

// The private note of a student without its extension: "Private" of the
// working folder and the student number made safe; nullopt as above.
std::optional<std::filesystem::path> PrivateNoteBase(const Workspace& ws, std::string_view studentNumber);

// The key (file name without extension) of the note of an entry. Distinct
// entries get distinct keys even where the folder ignores letter case: a
// capital letter, a digit and "-" stand for themselves, a small letter is
// written "_" and the letter, every other character "%" and two capital hex
// digits. No key holds a path separator, a wildcard or a dot.
std::string NoteFileStem(std::string_view entry);

// The entry a key of NoteFileStem stands for; nullopt when `stem` is no
// such key.
std::optional<std::string> EntryOfNoteStem(std::string_view stem);

// The key notes of entries were given before keys became distinct: ":" as
// "~", a third character "<", ">" or "=" as "W", "X" or "Y", then made safe.
// Notes kept under these keys are still found.
std::string LegacyNoteFileStem(std::string_view entry);

// The note of `key` in `folder`: the file named exactly the key, "." and a
// print letter and "xt" (the extension in any letter case). Where more than
// one such file exists (a save stopped before it removed the note it
// replaced) the newest is taken (NewestNote).
std::optional<std::filesystem::path> FindNote(const std::filesystem::path& folder, std::string_view key);
// Every note file of `key` in `folder`, by the same whole-name rule.
std::vector<std::filesystem::path> FindNotes(const std::filesystem::path& folder, std::string_view key);
// Of several note files of one key, the one written last; of files written
// at the same moment, the one of the lowest print letter, so the choice
// never hangs on the order of a listing. `notes` must not be empty.
std::filesystem::path NewestNote(const std::vector<std::filesystem::path>& notes);

// A note that lost to a newer one of its key is kept beside it under its own
// name and this, as no note and never read.
inline constexpr std::string_view kNoteSetAsideSuffix = ".old";
bool IsSetAsideNoteName(std::string_view fileName);

// What the opening found in one notes folder.
struct NotesFolderSettled {
    int tempFilesRemoved = 0;                     // left by writes that were killed
    std::vector<std::filesystem::path> setAside;  // older notes of a key that had two, as now named
};
// Removes the temporary files of writes killed before `olderThan` and, of
// every key with more than one note file, keeps the newest and sets the
// others aside (renamed with kNoteSetAsideSuffix, numbered when taken).
NotesFolderSettled SettleNotesFolder(const std::filesystem::path& folder,
                                     std::filesystem::file_time_type olderThan);

// The note of an entry: under its key, or failing that under the key it had
// before keys became distinct.
std::optional<std::filesystem::path> FindEntryNote(const std::filesystem::path& folder,
                                                   std::string_view entry);

// A note as a request to the publisher names it: the student's folder and
// the file name, relative to the notes folder, which each workstation
// reaches by a path of its own.
std::string RequestNoteName(std::string_view studentNumber, std::string_view fileName);

}  // namespace varsen
