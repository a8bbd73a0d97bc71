/*
 * Writes finished infraction lines into the students' histories, one record at a time.
 * EncodeDetentions hands EncodeDetentionLine to the common line loop, which calls it for the lines
 * of the batch. For each line the student is made current, room is made, the stage is moved, the
 * further codes and then the detention cell are added, and the record is committed. A failure up
 * to the commit refuses the line, while later trouble is only noted as a problem.
 */
#include "entry/DetentionEncoder.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceEngine.h"
#include "entry/EntryBatch.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr char kAbsentCode = '0';
// Codes of this weight and more move the stage even where the site makes
// lighter ones non-progressive.
constexpr int kDetentionEncoderProgressiveWeight = 3;
// Option "m": the code "9" marks the student in a free flag slot.
constexpr char kNineOption = 'm';
constexpr char kNineCode = '9';
constexpr char kNineFlag = '^';

// The flag is set once at most, and when no flag slot is free the student stays unmarked.
void MarkNineCode(Workspace& ws, char leadingCode) {
    if (leadingCode != kNineCode || ws.settings.SpecialRequest.find(kNineOption) == std::string::npos)
        return;
    StudentRecord& student = ws.store.CurrentStudent;
    std::string flags = student.Flags();
    if (flags.find(kNineFlag) != std::string::npos)
        return;
    if (const std::size_t slot = flags.find(kFlagFreeSlot); slot != std::string::npos) {
        flags[slot] = kNineFlag;
        student.SetFlags(flags);
    }
}

void Note(std::vector<std::string>& problems, std::optional<std::string> problem) {
    if (problem)
        problems.push_back(std::move(*problem));
}

// The leading code decides the path: the absent code writes no cell and only re-opens what is
// owed, any other code becomes a "D" cell. The current student is shared state, so StartEntryLine
// has to succeed before anything below reads or changes the record.
LineOutcome EncodeDetentionLine(Workspace& ws, const EntryLineParts& line,
                                const std::vector<std::string>& noteStack, LineWork& work) {
    std::vector<std::string>& problems = work.problems;
    if (auto refused = StartEntryLine(ws, line.student))
        return Refused(*refused);

    const SiteState& site = ws.site;
    StudentRecord& student = ws.store.CurrentStudent;
    const std::string codes = LeadingCodeFirst(line.codes, site.InfractionCodes, true);
    // Room for the detention and every further code, made while the record
    // still holds none of them; never less than two cells.
    const std::size_t cells =
        codes[0] == kAbsentCode ? 0 : 1 + FurtherCodeCells(std::string_view(codes).substr(1));
    if (auto failed = MakeRoomFor(ws, std::max<std::size_t>(cells, 1)))
        return Refused(*failed);

    bool callHome = false;
    std::size_t ownCells = 0;
    if (codes[0] == kAbsentCode) {
        // Absent or excused: no entry; an owed consequence is owed again.
        AbsentYesterday(ws);
        // Comes after AbsentYesterday because the cap in TickleStatus can overwrite the second
        // stage mark with "+", and a pending "!" or "/" there would be lost before it was turned
        // back.
        TickleStatus(ws, kTickleAbsent);
    } else {
        // A code without a weight counts as 0: non-progressive where the site option is "yes", and
        // no reason by itself for a call home.
        const int weight = CodeWeight(site.InfractionCodes, site.InfractionDemerits, codes[0]).value_or(0);
        const bool nonProgressive =
            site.NonProgOption == "yes" && weight < kDetentionEncoderProgressiveWeight;
        // With every stage allowed, a stage value of 3 steps to 7, and StageCharacter later gives
        // "2". A non-progressive move returns 0, which gives "@", the mark that ReopenAfterAbsence
        // looks for in the history.
        const int stage = TickleStatus(ws, nonProgressive ? kTickleNonProg : kTickleProg);
        callHome = weight > 0 || site.NonProgOption == "no";

        // The pad character in second place means that the line has no further codes.
        if (codes[1] != kCodePad) {
            const HistoryResult further = AddFurtherCodes(ws, std::string_view(codes).substr(1), line.dayCode,
                                                          line.staffKey, kKindFurtherInfraction);
            ownCells += static_cast<std::size_t>(further.added);
            if (!further.Ok()) {
                return Refused((further.added > 0 ? "only " + std::to_string(further.added) +
                                                        " further codes were written: "
                                                  : std::string()) +
                               HistoryFailureText(further));
            }
        }
        // The progressive threshold also chooses the word here: weight 3 passes "long", weight 2
        // passes "short".
        UpdateFlagMarker(ws.store.CurrentStudent, CounselorMarkerOf(ws.site, ws.settings),
                         weight >= kDetentionEncoderProgressiveWeight ? "long" : "short",
                         DaysSince(ws.dates, line.dayCode));

        const char stageChar = StageCharacter(stage);
        if (auto failed = SpillWhenFewerFree(ws, 1))
            return Refused(*failed);
        // Read only now, after the further codes were added and cells may have been spilled; an
        // earlier copy would undo both when it is stored below.
        std::string history = student.History();
        const char slip = SameDaySlip(history, line.dayCode, stageChar);
        // The cell is "D", staff key, code, stage character, slip character and day code. It is
        // prepended last, so it stands in front of the further codes of the same line.
        std::string entry = "D" + line.staffKey;
        entry += codes[0];
        entry += stageChar;
        entry += slip;
        entry += line.dayCode;
        student.SetHistory(PrependCell(entry, history));
        ++ownCells;

        // An index outside the stack or an empty path means no note. The file is renamed after the
        // entry text, so this must wait until the entry is complete.
        if (line.noteIndex >= 0 && static_cast<std::size_t>(line.noteIndex) < noteStack.size() &&
            !noteStack[static_cast<std::size_t>(line.noteIndex)].empty()) {
            Note(problems, RenameNoteFile(ws, noteStack[static_cast<std::size_t>(line.noteIndex)], entry));
        }
        MarkNineCode(ws, codes[0]);
    }

    Note(problems, MarkForPublisher(ws));
    // The last step that can refuse the line; ownCells is 0 after an absence and otherwise counts
    // the further cells plus the detention.
    if (auto failed = CommitLine(ws, work, line.dayCode, ownCells))
        return Refused(*failed);
    // After an absence there is no new entry to check.
    if (ws.site.CallHomeOn == "yes" && callHome)
        Note(problems, RunCallHomeCheck(ws));
    Note(problems, SynchWhenOlder(ws, line.dayCode, ownCells));
    Note(problems, CheckTopDuplicate(ws, 4, 2));
    // The record is written with demerits, level and stage that match the
    // history it now holds.
    if (auto failed = ValidationFailureText(ValidateStudentRecord(ws)))
        problems.push_back("The record of " + TrimBlanks(student.StudentName()) +
                           std::string(kNotBroughtUpToDate) + *failed + ".");
    return {};
}

}  // namespace

EncodeResult EncodeDetentions(Workspace& ws, const std::vector<std::string>& lines,
                              const std::vector<std::string>& noteStack, EncodeJournal* journal) {
    return EncodeEntryLines(ws, lines, noteStack, EncodeDetentionLine, journal);
}

}  // namespace varsen
