/*
 * Steps for turning entry lines into history entries of the current student: cutting up a line,
 * finding the student, making room, adding cells, writing the record and checking the result.
 * EncodeEntryLines drives a batch, handing each line it can split to the caller's encoder and
 * collecting the outcomes. The steps share ws.store, so the student has to be looked up before the
 * others run, and room must be made before cells go in at the front. CommitLine writes the record
 * between two journal marks, and a journal failure holds back the lines that follow. In the steps
 * that return optional text, nullopt means there is nothing to report.
 */
#include "entry/EncoderSteps.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/EntryBatch.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/CallHome.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/Names.h"
#include "store/records/StudentTarget.h"
#include "store/records/SynchDates.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr std::string_view kDuplicateQuestion =
    " Your top two entries are exactly the same, shall we delete one?";
constexpr std::string_view kDuplicateTitle = "Warning...";
constexpr char kEditorMark = 'E';
constexpr char kDefaultNoteKind = 't';

// Backslashes separate folders in the paths the notes window hands over.
std::filesystem::path NotePath(std::string_view text) {
    std::string path(TrimBlanks(text));
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    return std::filesystem::path(path);
}

// When a path cannot be examined, for instance because it does not exist, the answer is false
// rather than an exception. A target name still free therefore counts as a different file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

}  // namespace

std::optional<EntryLineParts> SplitEntryLine(std::string_view line) {
    // The fixed part takes 2 + 2 + 2 + 8 = 14 characters, so a line needs at least one more for
    // the student.
    if (line.size() <= 14)
        return std::nullopt;
    EntryLineParts parts;
    parts.dayCode = std::string(line.substr(0, 2));
    const char tens = line[2], units = line[3];
    if (std::isdigit(static_cast<unsigned char>(tens)) && std::isdigit(static_cast<unsigned char>(units)))
        parts.noteIndex = (tens - '0') * 10 + (units - '0') - 1;
    parts.staffKey = std::string(line.substr(4, 2));
    parts.codes = std::string(line.substr(6, 8));
    parts.student = std::string(line.substr(14));
    return parts;
}

// Finds a student from a name written given names first. The quiet searches only test which stored
// form exists; FindStudentByName then runs once, on the form chosen.
StudentLookup LookUpDisplayName(Workspace& ws, std::string_view name) {
    const std::string text = TrimBlanks(name);
    if (text.empty())
        return {};
    if (text.find(' ') == std::string::npos)
        return FindStudentByName(ws, text);

    const std::string stored = NameToFirstLast(text);
    if (FindStudentNameQuietly(ws, stored) == 0) {
        // A display name is given names first: a student with two given
        // names is "Mary Ann Lane", stored as "Lane Mary Ann".
        for (std::size_t blank = text.find(' ', text.find(' ') + 1); blank != std::string::npos;
             blank = text.find(' ', blank + 1)) {
            // The split moves one blank to the right each time. "A B C D" is tried as "C D A B"
            // and then as "D A B C", and the first form found wins.
            const std::string other = text.substr(blank + 1) + ' ' + text.substr(0, blank);
            if (FindStudentNameQuietly(ws, other) != 0)
                return FindStudentByName(ws, other);
        }
    }
    // Reached when the plain form exists and also when no form does, so a failed search is
    // reported by the ordinary lookup.
    return FindStudentByName(ws, stored);
}

bool FindLineStudent(Workspace& ws, std::string_view student) {
    return LookUpDisplayName(ws, student).found;
}

std::optional<std::string> StartEntryLine(Workspace& ws, std::string_view student) {
    if (!FindLineStudent(ws, student))
        return std::string(kStudentNotFound);
    // The demerit field is normalized as soon as the student is found, before the line's own work.
    // A text returned here means the line should not go on.
    return ValidationFailureText(NormalizeDemeritField(ws));
}

// Brings to the front the code that stands furthest along the list, by swapping, so the other
// codes may change order. With list "0123", "1320" becomes "3120": 3 has position 3 against 1 for
// the first code, and 2 no longer beats it.
std::string LeadingCodeFirst(std::string codes, std::string_view list, bool stopAtZero) {
    if (codes.empty())
        return codes;
    // A first code missing from the list leaves best at npos, and then the first listed code found
    // takes its place whatever its position.
    std::size_t best = list.find(codes[0]);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char c = codes[i];
        if (c == '.' || (stopAtZero && c == '0'))
            break;
        const std::size_t pos = list.find(c);
        if (pos == std::string_view::npos)
            continue;
        if (best == std::string_view::npos || pos > best) {
            std::swap(codes[0], codes[i]);
            best = pos;
        }
    }
    return codes;
}

std::size_t FreeCellsAtEnd(std::string_view history) {
    std::size_t free = 0;
    // Counting runs back from the end and stops at the first filled cell, so a gap nearer the
    // front is not counted. Testing end against the cell length also keeps the unsigned
    // subtraction from wrapping.
    for (std::size_t end = history.size(); end >= kHistoryCellLength; end -= kHistoryCellLength) {
        if (!HistoryWalk::IsEmptyCell(history.substr(end - kHistoryCellLength, kHistoryCellLength)))
            break;
        ++free;
    }
    return free;
}

// Returns the mark for a new entry, given the entries already in front, and may change an earlier
// cell. The first cell not skipped decides: only a detention of the same day matters. With day
// "AB" and top cell "D  54XAB", stage '5' turns that cell into "D  54xAB" and returns 'X', while
// stage '@' leaves it alone and returns 'x'.
char SameDaySlip(std::string& history, std::string_view dayCode, char stageChar) {
    for (std::size_t at = 0; at + kHistoryCellLength <= history.size(); at += kHistoryCellLength) {
        const std::string_view cell = std::string_view(history).substr(at, kHistoryCellLength);
        // The search ends at a link, so entries in extension records are not looked at.
        if (HistoryWalk::IsEmptyCell(cell) || HistoryWalk::IsLinkCell(cell))
            return 'X';
        const char kind = cell[0];
        // Decided by the kind letter alone: a "T" or "m" in a staff key or a
        // day code says nothing about what the entry is.
        if (kind == kKindMinor || kind == kKindFurtherMinor || kind == kKindFurtherInfraction ||
            IsDeletedKind(kind)) {
            continue;
        }
        if (kind == kKindDetention && cell[4] == '@')
            continue;
        if (kind != kKindDetention || cell.substr(6, 2) != dayCode)
            return 'X';
        if (stageChar == '@')
            return 'x';
        history[at + 5] = 'x';
        return 'X';
    }
    return 'X';
}

std::optional<std::string> RenameNoteFile(Workspace& ws, std::string_view notePathText,
                                          std::string_view entry) {
    const std::string number = TrimRight(ws.store.CurrentStudent.StudentNumber());
    // A path that does not contain the student's number is left untouched, and so is every path
    // when the number is empty.
    if (number.empty() || notePathText.find(number) == std::string_view::npos)
        return std::nullopt;
    const std::filesystem::path note = NotePath(notePathText);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(note, ec))
        return std::nullopt;

    const std::string fileName = note.filename().string();
    const std::size_t dot = fileName.find('.');
    // The letter before the first dot becomes the first letter of the new ending: "abm.txt" gives
    // kind 'm'. For "ab7.txt", or a name with nothing before the dot, the default 't' is used.
    char kind = dot != std::string::npos && dot > 0 ? fileName[dot - 1] : kDefaultNoteKind;
    if (!std::isalpha(static_cast<unsigned char>(kind)))
        kind = kDefaultNoteKind;
    const std::string newName = NoteFileStem(entry) + "." + kind + std::string(kNoteExtensionEnd);
    const std::optional<std::filesystem::path> target = JoinInside(note.parent_path(), newName);
    if (!target)
        return "The note of " + CurrentStudentLabel(ws) + " kept its name " + fileName + ": " + newName +
               " is not a name in its folder.";
    if (SameFile(note, *target))
        return std::nullopt;

    // An identical entry may have a note already, under its key or under the
    // key notes had before: this one is added to it rather than put over it.
    std::optional<std::filesystem::path> existing = FindEntryNote(note.parent_path(), entry);
    if (existing && SameFile(note, *existing))
        return std::nullopt;
    // A note found under either key goes straight to the merge. The rename can report the same
    // error if the target name was taken meanwhile, and then the target itself is the note to add
    // to.
    int error = existing ? kFileAlreadyExists : RenameNoReplace(note, *target);
    if (error == kFileAlreadyExists) {
        if (!existing)
            existing = target;
        auto lines = ReadTextLines(note);
        std::optional<std::string> kept = ReadFileBytes(*existing);
        if (!lines || !kept)
            return "The note of " + CurrentStudentLabel(ws) + " kept its name " + fileName +
                   ": it could not be read.";
        // The empty first line makes the added text begin with a line break, which separates it
        // from the text already there.
        lines->insert(lines->begin(), std::string());
        // The note is rewritten whole with the draft's text after it, and
        // the draft then goes. A note that ends with the draft's text already
        // was written by a run stopped before the draft went (the entry is
        // entered again): only the draft goes, and the text stands once.
        const std::string added = JoinCrlf(*lines);
        error = kept->ends_with(added) ? kFileOk : WriteFileAtomic(*existing, *kept + added);
        if (error == kFileOk)
            error = RemoveFile(note);
    }
    if (error != kFileOk)
        return "The note of " + CurrentStudentLabel(ws) + " kept its name " + fileName + " (" +
               FileErrorText(error) + ").";
    return std::nullopt;
}

std::optional<std::string> MarkForPublisher(Workspace& ws) {
    if (!RightsOf(ws.paths.NetUserStatus).marksForPublisher)
        return std::nullopt;
    StudentRecord& student = ws.store.CurrentStudent;
    // The mark is set in the buffer alone, so the record must still be written afterwards. The
    // number added to the work list is what lets ReMarkEditorWork set the mark again at a later
    // launch.
    student.SetEditMark(std::string(1, kEditorMark));
    if (int error = AppendTextLines(ws.WorkFile(kWorkListFile), {student.StudentNumber()}); error != kFileOk)
        return "The work list " + std::string(kWorkListFile) + " could not be written (" +
               FileErrorText(error) + ").";
    return std::nullopt;
}

std::optional<std::string> CheckTopDuplicate(Workspace& ws, std::size_t from, std::size_t count,
                                             DropWrite write) {
    StudentRecord& student = ws.store.CurrentStudent;
    std::string first = student.Cell(0);
    const std::string second = student.Cell(1);
    // The stretch given by from and count is copied from the second cell, which leaves it out of
    // the comparison. With from 5 and count 1, "D  54XAB" and "D  54xAB" count as the same.
    first.replace(from, count, second, from, count);
    if (first != second || student.Cell(0) == kEmptyHistoryCell)
        return std::nullopt;

    // Kept so that the current record number is the same after the window and the question as
    // before them.
    const long recordNumber = ws.store.CurrentRecordNumber;
    ws.StudentWindow().Video(ws);
    const MsgAnswer answer = Ask(ws.platform, {std::string(kDuplicateQuestion), std::string(kDuplicateTitle),
                                               MsgButtons::YesNo, MsgIcon::Question, 0});
    std::optional<std::string> problem;
    if (answer == MsgAnswer::Yes) {
        std::string history = student.History().substr(kHistoryCellLength);
        // The older entry may have been turned to 'x' because of the newer one (see SameDaySlip).
        // With the newer one gone it takes 'X' again.
        if (history[5] == 'x')
            history[5] = 'X';
        // An empty cell at the end makes up for the one dropped in front, so the history keeps its
        // length.
        history += kEmptyHistoryCell;
        student.SetHistory(history);
        // With any value but DropWrite::Now the shortened history stays in the buffer, and the
        // caller's later write has to store it.
        if (int error = write == DropWrite::Now ? WriteCurrentRecord(ws) : kFileOk; error != kFileOk)
            problem = "The record of " + CurrentStudentLabel(ws) + " could not be written (" +
                      FileErrorText(error) + ").";
    }
    ws.StudentWindow().CloseRecordWindow(ws);
    ws.store.CurrentRecordNumber = recordNumber;
    return problem;
}

std::optional<std::string> SpillWhenFewerFree(Workspace& ws, std::size_t cells) {
    if (FreeCellsAtEnd(ws.store.CurrentStudent.TextView(StudentRecord::kHistoryPos, kHistoryLength)) >= cells)
        return std::nullopt;
    const HistoryResult spill = SpillHistoryToExtension(CurrentStudentTarget(ws.store), ws.Timers());
    if (spill.Ok())
        return std::nullopt;
    return HistoryFailureText(spill);
}

std::string PrependCell(std::string_view cell, std::string_view history) {
    // A short cell is padded with blanks so that the cells behind it stay aligned. The history is
    // cut by one cell at its end, so an entry still standing there would be lost: make room first.
    std::string out(cell.substr(0, kHistoryCellLength));
    out.resize(kHistoryCellLength, ' ');
    out += history.substr(0, kHistoryLength - kHistoryCellLength);
    return out;
}

int AppendCallHomeLines(Workspace& ws, const std::vector<std::string>& lines) {
    // While a change is open the lines go through it, so that they belong to the same change as
    // the record writes; otherwise they are appended directly.
    JournalledChange* change = ws.store.openChange;
    if (!change)
        return AppendCallHome(ws.paths.WorkingDir, lines);
    // A list not there yet begins with its end line, by itself: an empty
    // list, which stands whole whatever becomes of the change.
    if (!FileExistsCi(ws.paths.WorkingDir, kCallHomeFile)) {
        if (const int error = AppendCallHome(ws.paths.WorkingDir, {}); error != kFileOk)
            return error;
    }
    change->Append(kCallHomeFile, lines);
    return kFileOk;
}

std::optional<std::string> RunCallHomeCheck(Workspace& ws) {
    // The check gets its way of appending as a function, which lets its lines join an open change
    // through AppendCallHomeLines.
    const CallHomeResult check = CheckCallHome(
        {ws.store.CurrentStudent, ws.store.extensions, ws.staff, ws.site, ws.settings.SpecialRequest,
         ws.dates.dj, ws.paths.WorkingDir,
         [&ws](const std::vector<std::string>& lines) { return AppendCallHomeLines(ws, lines); }});
    if (check.fileError == kFileOk)
        return std::nullopt;
    return "The call-home list could not be added to for " + CurrentStudentLabel(ws) + " (" +
           FileErrorText(check.fileError) + ").";
}

std::optional<std::string> MakeRoomFor(Workspace& ws, std::size_t cells) {
    // Asks for one cell more than will be filled. For 2 cells the history spills when fewer than 3
    // are free, so without a spill at least one stays empty after they go in.
    return SpillWhenFewerFree(ws, cells + 1);
}

// Counts the cells a line's codes will need: the pad ends the count and an absence takes no cell,
// so "3050" needs 2. Codes past kMaxEntryCodes are ignored.
std::size_t FurtherCodeCells(std::string_view codes) {
    std::size_t cells = 0;
    for (char code : codes.substr(0, kMaxEntryCodes)) {
        if (code == kCodePad)
            break;
        if (code != kAbsenceCode)
            ++cells;
    }
    return cells;
}

HistoryResult AddFurtherCodes(Workspace& ws, std::string_view codes, std::string_view dayCode,
                              std::string_view staffKey, char kind) {
    // Record number 0: only the buffer changes; the line's own write takes it to the file.
    const StudentTarget inMemory{ws.store.CurrentStudent, 0, ws.store.students, ws.store.extensions};
    return AddHistoryEntries(inMemory, ws.Timers(), CounselorMarkerOf(ws.site, ws.settings), codes, dayCode,
                             "", staffKey, kind);
}

std::optional<std::string> CommitLine(Workspace& ws, LineWork& work, std::string_view dayCode,
                                      std::size_t ownCells) {
    const long recordNumber = ws.store.CurrentRecordNumber;
    if (work.journal) {
        // The journal receives the record as stored and as it is about to be, before the write, so
        // that after a stop the line can be told entered or not. If this mark fails, the record is
        // not written.
        const int error =
            work.journal->Writing(work.index, {recordNumber, ws.store.students.View(recordNumber),
                                               ws.store.CurrentStudent.Bytes(), dayCode, ownCells});
        if (error != kFileOk) {
            work.journalError = error;
            return std::string(kJournalNotWritten) + FileErrorText(error) + ")";
        }
    }
    if (int error = WriteCurrentRecord(ws); error != kFileOk)
        return std::string(kRecordNotWritten) + FileErrorText(error) + ")";
    if (work.journal) {
        // The record is stored by now, so the line counts as entered even if this mark fails. The
        // error is kept in work and stops the lines after it.
        if (int error = work.journal->Entered(work.index); error != kFileOk)
            work.journalError = error;
    }
    return std::nullopt;
}

std::vector<std::string> RepeatStepsAfterWrite(Workspace& ws, std::string_view dayCode,
                                               std::size_t ownCells) {
    std::vector<std::string> problems;
    // Both steps run even when the first one fails, and each adds its own problem; the line itself
    // stays entered.
    if (auto problem = SynchWhenOlder(ws, dayCode, ownCells))
        problems.push_back(std::move(*problem));
    if (auto failed = ValidationFailureText(ValidateStudentRecord(ws)))
        problems.push_back("The record of " + CurrentStudentLabel(ws) + std::string(kNotBroughtUpToDate) +
                           *failed + ".");
    return problems;
}

EncodeResult EncodeEntryLines(Workspace& ws, const std::vector<std::string>& lines,
                              const std::vector<std::string>& noteStack, const LineEncoder& encodeLine,
                              EncodeJournal* journal) {
    ws.Timers().StopNetworkTimers();
    EncodeResult result;
    LineWork work{0, journal, result.problems};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty lines appear in no result, yet they still count in i, so a reported index is the
        // line's place in the caller's list.
        if (lines[i].empty())
            continue;
        // Without its marks a line could not be told entered or not after a
        // stop: it waits to be entered again instead.
        if (work.journalError != kFileOk) {
            // journalError is not cleared within the run, so after one failure each remaining line
            // that is not empty ends up here with the same reason.
            result.notEntered.push_back(
                {i, lines[i], std::string(kJournalNotWritten) + FileErrorText(work.journalError) + ")"});
            continue;
        }
        work.index = i;
        const std::optional<EntryLineParts> line = SplitEntryLine(lines[i]);
        const LineOutcome outcome =
            line ? encodeLine(ws, *line, noteStack, work) : Refused(std::string(kNotEntryLine));
        if (outcome.entered) {
            ++result.entered;
            continue;
        }
        result.notEntered.push_back({i, lines[i], outcome.reason});
        // A refusal is journalled too, unless the journal has already failed. Should this mark
        // fail, the following lines are held back just as after a failure in CommitLine.
        if (journal && work.journalError == kFileOk)
            work.journalError = journal->NotEntered(i, outcome.reason);
    }
    return result;
}

}  // namespace varsen
