#pragma once
// What the detention and minor-infraction encoders share: the result of a
// run, the parts of an entry line, finding its student, putting the leading
// code first, the same-day slip rule, the note file's final name, the
// duplicate check, the work list and the date synchronisation of a line.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/NotesStore.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/History.h"

namespace varsen {

struct Workspace;

// A line the encoder did not write, and why.
struct NotEnteredLine {
    std::size_t index = 0;  // the line's position in the lines handed to the encoder
    std::string line;
    std::string reason;
};

struct EncodeResult {
    int entered = 0;  // lines written into a student's record
    std::vector<NotEnteredLine> notEntered;
    // What went wrong beside an entry that was written (a note file that
    // kept its name, a call-home list that could not be appended to, ...).
    std::vector<std::string> problems;
};

inline constexpr std::string_view kStudentNotFound = "student not found";
inline constexpr std::string_view kNotEntryLine = "not an entry line";

struct EntryLineParts {
    std::string dayCode;   // characters 1-2
    int noteIndex = -1;    // note number - 1; -1 when the line has no note
    std::string staffKey;  // characters 5-6
    std::string codes;     // characters 7-14, padded with "."
    std::string student;   // characters 15 on: a name in display order, or a student number
};

// The parts of an entry line; nullopt for a line too short to hold a student.
std::optional<EntryLineParts> SplitEntryLine(std::string_view line);

// What became of one batch line.
struct LineOutcome {
    bool entered = true;
    std::string reason;  // why it was not entered
};
inline LineOutcome Refused(std::string reason) {
    return {false, std::move(reason)};
}

// The write of one line: the record, what it holds before and is to hold
// after, and what the steps after the write need to be run again.
struct LineWrite {
    long recordNumber = 0;
    std::string_view before;
    std::string_view after;
    std::string_view dayCode;  // the line's day
    std::size_t ownCells = 0;  // the cells it puts in front
};

// Told of the one write that takes each line's entry into its student's
// record, so that a batch stopped part way (the program killed) can be
// completed without entering a line twice. The mark before a write is on the
// disk before the write is made. A mark that fails returns its file error,
// and the run then writes no further line.
class EncodeJournal {
public:
    virtual ~EncodeJournal() = default;
    // Before the write of line `index`.
    virtual int Writing(std::size_t index, const LineWrite& write) = 0;
    // After the write of line `index`.
    virtual int Entered(std::size_t index) = 0;
    // Line `index` was not written, for `reason`.
    virtual int NotEntered(std::size_t index, std::string_view reason) = 0;
};

// Why the lines after a failed journal mark are not entered; followed by the
// file error and ")".
inline constexpr std::string_view kJournalNotWritten = "the batch journal could not be written (";

// What a line's encoder is handed besides the line: its position, the
// journal of the run (may be null) and the run's problems to add to.
struct LineWork {
    std::size_t index = 0;
    EncodeJournal* journal = nullptr;
    std::vector<std::string>& problems;
    int journalError = 0;  // a mark failed: set by CommitLine
};

using LineEncoder =
    std::function<LineOutcome(Workspace&, const EntryLineParts&, const std::vector<std::string>&, LineWork&)>;
// Runs one encoder over a batch's lines (the timers stopped first): every line
// is either entered or listed with its reason, never dropped. The journal, when
// given, is told of every line's write and of every line not entered; once a
// mark has failed, the lines after it are not entered.
EncodeResult EncodeEntryLines(Workspace& ws, const std::vector<std::string>& lines,
                              const std::vector<std::string>& noteStack, const LineEncoder& encodeLine,
                              EncodeJournal* journal = nullptr);

// A line's entry goes into its student's record in one write: the cells it
// adds are put in front in memory only, after room for all of them was made
// (a spill moves cells, it adds none), and CommitLine writes the record. A
// stop before that write leaves nothing of the line in the record; a stop
// after it leaves all of it.
//
// The room a line's `cells` need: one more empty cell than they take, so that
// putting them in never fills the history and spills in between.
std::optional<std::string> MakeRoomFor(Workspace& ws, std::size_t cells);
// The further codes of a line (up to its first ".", absences left out) put in
// front of the current student's history as `kind` entries, in memory.
HistoryResult AddFurtherCodes(Workspace& ws, std::string_view codes, std::string_view dayCode,
                              std::string_view staffKey, char kind);
// How many cells AddFurtherCodes puts in front for `codes`.
std::size_t FurtherCodeCells(std::string_view codes);
// The line's one write: the journal is told before it and after it. Why the
// line was not entered, if it was not. `ownCells` as SynchWhenOlder takes them.
std::optional<std::string> CommitLine(Workspace& ws, LineWork& work, std::string_view dayCode,
                                      std::size_t ownCells);
// The steps after a line's write that leave a record which had them as it
// is, for a line whose run was stopped right after its write: the date
// order (SynchWhenOlder) and the derived fields (ValidateStudentRecord) of
// the current student, written. Problems to report.
std::vector<std::string> RepeatStepsAfterWrite(Workspace& ws, std::string_view dayCode, std::size_t ownCells);

// Looks up a name in display order ("Ruth Lane") as the grid shows it: it
// is turned into stored order at its first blank, and when no student has
// that name, at each later blank ("Mary Ann Lane" is "Lane Mary Ann") before
// the lookup's own dialogs are asked. A text without a blank is a student
// number. The student found is current.
StudentLookup LookUpDisplayName(Workspace& ws, std::string_view name);

// Makes the line's student current, as LookUpDisplayName finds it. False
// when no student was found.
bool FindLineStudent(Workspace& ws, std::string_view student);
// The start of every encoder's line: the line's student made current and
// its derived fields brought up to date (NormalizeDemeritField). Why the
// line is refused, when it is.
std::optional<std::string> StartEntryLine(Workspace& ws, std::string_view student);

// Puts the code that stands latest in `list` into the first place by
// swapping, walking the places up to the first "." (and, with stopAtZero,
// the first "0"). Codes the list lacks are never picked.
std::string LeadingCodeFirst(std::string codes, std::string_view list, bool stopAtZero);

// The empty cells at the end of a history.
std::size_t FreeCellsAtEnd(std::string_view history);

// The same-day rule of slips: the newest live progressive detention, passing
// over minor entries and further codes of an event ("T", "m", "M"), deleted
// entries and non-progressive detentions (stage "@"). When it is dated
// `dayCode`, a progressive new entry (stageChar not "@") shares its slip:
// the older one's character 6 becomes "x" in `history`; a non-progressive
// new entry gets "x" itself. Returns character 6 of the new entry ("X" or
// "x"). Any other kind of entry, a link or an empty cell ends the search.
char SameDaySlip(std::string& history, std::string_view dayCode, char stageChar);

// Gives the note of a new entry its final name in the note's own folder:
// the stem of the entry, "." and the note-kind letter (the character before
// the first "." of the note's file name) and "xt". Only a note in a path
// that holds the current student's number is renamed; a missing note is
// left alone. When the entry has a note already (an identical entry), under
// its key or the key it had before keys became distinct, this note's text is
// added to it, so that neither is lost. Returns a
// problem to report, if any.
std::optional<std::string> RenameNoteFile(Workspace& ws, std::string_view notePath, std::string_view entry);

// On an editor workstation: EditMark "E" and the student number appended to
// the work list. Returns a problem to report, if any.
std::optional<std::string> MarkForPublisher(Workspace& ws);

// When the two newest cells are the same once `count` characters from
// 0-based position `from` of the second are copied into the first, shows the
// record and asks whether to delete one; "Yes" drops the newest cell and
// writes the record (DropWrite::Now) or leaves the write to the caller's own
// write of the record that follows (DropWrite::WithTheLine). Returns a problem
// to report, if any.
enum class DropWrite { Now, WithTheLine };
std::optional<std::string> CheckTopDuplicate(Workspace& ws, std::size_t from, std::size_t count,
                                             DropWrite write = DropWrite::Now);

// Spills the current history to the extension file when fewer than `cells`
// empty cells are left at its end. Why it failed, if it did.
std::optional<std::string> SpillWhenFewerFree(Workspace& ws, std::size_t cells);

// `cell` in front of the history, the last cell dropped (the caller has made
// sure it is empty).
std::string PrependCell(std::string_view cell, std::string_view history);

// The call-home check, and what went wrong in it, if anything.
std::optional<std::string> RunCallHomeCheck(Workspace& ws);
// Lines added to the call-home list: with the change open, if any
// (ws.store.openChange), so that they go with the entries that called for
// them. 0 or a file error.
int AppendCallHomeLines(Workspace& ws, const std::vector<std::string>& lines);

}  // namespace varsen
