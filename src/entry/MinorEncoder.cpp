/*
 * Writes minor infractions as cells at the front of the current student's history. EncodeTimeouts
 * passes EncodeTimeoutLine to EncodeEntryLines, and each step after StartEntryLine works on the
 * one record in ws.store.CurrentStudent. The order matters: room first, then the further codes,
 * the minor entry and a triggered detention, then CommitLine, and only after it the counselor
 * alert, the date order, the call-home check and validation. A step either refuses the line or
 * leaves a text in the line's problems and lets it go on.
 */
#include "entry/MinorEncoder.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceEngine.h"
#include "entry/EntryBatch.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/CallHome.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// Minor codes lighter than this count in the short non-progressive window.
constexpr int kMinorEncoderProgressiveWeight = 3;
constexpr char kNonProgressiveMinor = '@';
constexpr int kDefaultTrigger = 2;
// Every third minor within the call-home window alerts the counselor.
constexpr int kCounselorAlertEvery = 3;

void NoteProblem(std::vector<std::string>& problems, std::optional<std::string> problem) {
    if (problem)
        problems.push_back(std::move(*problem));
}

// Adds the triggered detention when the minors of the window reach the
// site's count. True when it was added.
bool TriggerDetention(Workspace& ws, std::vector<std::string>& problems) {
    const std::string& rule = ws.site.DoubleMinorRule;
    // The count already includes the line's own minor, which was put in front before this call. It
    // is not reset by a detention: with a trigger of 2, the second and the third minor in the
    // window each add one.
    if (!StartsWithYes(rule) || CountRecentMinors(ws, ws.site.NonProgDays) < DoubleMinorTrigger(rule))
        return false;
    // A detention that fails is only reported; the minor entry itself still goes on to be written.
    if (auto failed = DoubleTimeouts(ws)) {
        problems.push_back("The detention triggered by the minor infractions of " +
                           TrimBlanks(ws.store.CurrentStudent.StudentName()) + " was not added: " + *failed +
                           ".");
        return false;
    }
    return true;
}

std::optional<std::string> AlertCounselor(Workspace& ws) {
    if (ws.site.CounselorAlert != "yes")
        return std::nullopt;
    // This window is CallHomeDays, not the NonProgDays of the detention. Counts of 3, 6 and 9
    // alert; 4 and 5 do not.
    const int count = CountRecentMinors(ws, ws.site.CallHomeDays);
    // A count of 0 (the new minor itself lies outside the window) is no
    // third minor.
    if (count < kCounselorAlertEvery || count % kCounselorAlertEvery != 0)
        return std::nullopt;
    const std::string name = ws.store.CurrentStudent.StudentName();
    if (int error = AppendCallHomeLines(ws, {CounselorAlertLine(name)}); error != kFileOk) {
        return "The counselor alert for " + TrimBlanks(name) + " could not be added to the call-home list (" +
               FileErrorText(error) + ").";
    }
    return std::nullopt;
}

LineOutcome EncodeTimeoutLine(Workspace& ws, const EntryLineParts& line,
                              const std::vector<std::string>& noteStack, LineWork& work) {
    std::vector<std::string>& problems = work.problems;
    if (auto refused = StartEntryLine(ws, line.student))
        return Refused(*refused);

    const SiteState& site = ws.site;
    StudentRecord& student = ws.store.CurrentStudent;
    const std::string codes = LeadingCodeFirst(line.codes, site.MinorCodes, false);
    // Room for the minor entry, every further code and a triggered
    // detention, made while the record still holds none of them.
    if (auto failed = MakeRoomFor(ws, 2 + FurtherCodeCells(std::string_view(codes).substr(1))))
        return Refused(*failed);
    // A code without a weight counts as 0, and so as light.
    const int weight = CodeWeight(site.MinorCodes, site.MinorDemerits, codes[0]).value_or(0);

    // Counts the cells this line adds, for CommitLine and SynchWhenOlder: two further codes, the
    // minor and a detention make 4. Each step that adds a cell must keep it right.
    std::size_t ownCells = 0;
    if (codes[1] != kCodePad) {
        const HistoryResult further = AddFurtherCodes(ws, std::string_view(codes).substr(1), line.dayCode,
                                                      line.staffKey, kKindFurtherMinor);
        ownCells += static_cast<std::size_t>(further.added);
        if (!further.Ok()) {
            return Refused((further.added > 0
                                ? "only " + std::to_string(further.added) + " further codes were written: "
                                : std::string()) +
                           HistoryFailureText(further));
        }
    }
    UpdateFlagMarker(ws.store.CurrentStudent, CounselorMarkerOf(ws.site, ws.settings), "",
                     DaysSince(ws.dates, line.dayCode));

    // Staff key "ab" and code "C" give "TabC.-" and then the day code. With a two-character staff
    // key the '-' is at index 5, where a light code gets '@' instead.
    std::string entry = "T" + line.staffKey;
    entry += codes[0];
    entry += ".-";
    entry += line.dayCode;
    if (site.NonProgOption == "yes" && weight < kMinorEncoderProgressiveWeight)
        entry[5] = kNonProgressiveMinor;
    if (auto failed = SpillWhenFewerFree(ws, 1))
        return Refused(*failed);
    student.SetHistory(PrependCell(entry, student.TextView(StudentRecord::kHistoryPos, kHistoryLength)));
    ++ownCells;

    // The note takes its name from the entry, so it is renamed only once the entry has its final
    // characters. A negative index, one past the stack or an empty name means the line has no
    // note.
    if (line.noteIndex >= 0 && static_cast<std::size_t>(line.noteIndex) < noteStack.size() &&
        !noteStack[static_cast<std::size_t>(line.noteIndex)].empty()) {
        NoteProblem(problems, RenameNoteFile(ws, noteStack[static_cast<std::size_t>(line.noteIndex)], entry));
    }
    // Runs while the new minor is still the front cell; a triggered detention would stand before
    // it.
    NoteProblem(problems, CheckTopDuplicate(ws, 4, 1, DropWrite::WithTheLine));
    // The triggered detention stands in front of the line's own cells.
    if (TriggerDetention(ws, problems))
        ++ownCells;

    NoteProblem(problems, MarkForPublisher(ws));
    // The last step that can refuse the line. Whatever fails after it is only reported, since the
    // record has been committed.
    if (auto failed = CommitLine(ws, work, line.dayCode, ownCells))
        return Refused(*failed);
    // Counted on the record as written; an entry that was not written alerts no one.
    NoteProblem(problems, AlertCounselor(ws));
    NoteProblem(problems, SynchWhenOlder(ws, line.dayCode, ownCells));
    if (site.CallHomeOn == "yes")
        NoteProblem(problems, RunCallHomeCheck(ws));
    if (auto failed = ValidationFailureText(ValidateStudentRecord(ws)))
        problems.push_back("The record of " + TrimBlanks(student.StudentName()) +
                           std::string(kNotBroughtUpToDate) + *failed + ".");
    return {};
}

}  // namespace

// Reads digits from index 1 on: "y12prog" gives 12, while "y0" and "yes" give 2. Stopping once the
// value reaches 1000 keeps a long row of digits from overflowing; the result is at most 9999.
int DoubleMinorTrigger(std::string_view rule) {
    int trigger = 0;
    for (std::size_t i = 1; i < rule.size() && rule[i] >= '0' && rule[i] <= '9' && trigger < 1000; ++i)
        trigger = trigger * 10 + (rule[i] - '0');
    return trigger == 0 ? kDefaultTrigger : trigger;
}

// Relies on the cells standing newest first, as the first one too old ends the walk. With 5 days
// and today as day 100, an entry of day 95 still counts and one of day 94 stops it. Further codes
// have a kind of their own and are not counted.
int CountRecentMinors(const Workspace& ws, int days) {
    const int today = DecodeDayNumber(ws.dates.dj);
    int count = 0;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    while (walk.Next()) {
        const std::string_view cell = walk.Cell();
        if (today - DecodeDayNumber(cell) > days)
            break;
        if (cell[0] == kKindMinor)
            ++count;
    }
    return count;
}

std::optional<std::string> DoubleTimeouts(Workspace& ws) {
    if (auto failed = SpillWhenFewerFree(ws, 1))
        return failed;
    const SiteState& site = ws.site;
    const int weight =
        CodeWeight(site.InfractionCodes, site.InfractionDemerits, kTriggeredDetentionCode).value_or(0);
    // The weight of the detention code comes from the infraction tables, not the minor ones.
    const bool nonProgressive = site.NonProgOption == "yes" && weight < kMinorEncoderProgressiveWeight &&
                                !site.DoubleMinorRule.ends_with("prog");
    const char stageChar = StageCharacter(TickleStatus(ws, nonProgressive ? kTickleNonProg : kTickleProg));

    StudentRecord& student = ws.store.CurrentStudent;
    std::string history = student.History();
    // The slip is worked out from the history before the new entry joins it. In the entry, stage
    // and slip take the two places where a minor has ".-".
    const char slip = SameDaySlip(history, ws.dates.dj, stageChar);
    std::string entry(1, kKindDetention);
    entry += kSystemStaffKey;
    entry += kTriggeredDetentionCode;
    entry += stageChar;
    entry += slip;
    entry += ws.dates.dj;
    student.SetHistory(PrependCell(entry, history));
    return std::nullopt;
}

EncodeResult EncodeTimeouts(Workspace& ws, const std::vector<std::string>& lines,
                            const std::vector<std::string>& noteStack, EncodeJournal* journal) {
    return EncodeEntryLines(ws, lines, noteStack, EncodeTimeoutLine, journal);
}

}  // namespace varsen
