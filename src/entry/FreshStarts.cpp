#include "entry/FreshStarts.h"

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/ConsequenceDialogs.h"
#include "entry/EncoderSteps.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Secrets.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"

namespace varsen {

namespace {

// The message's 21 trailing blanks widen the box.
std::string InvalidDateText() {
    return "Try again with a valid date." + std::string(21, ' ');
}
constexpr std::string_view kLevelOneEntry = "FORCE1";

// Withdrawn ("W") and out-of-school ("O") students and students without an
// entry are passed over, as is every grade not ticked.
bool TakesPart(const StudentRecord& student, std::string_view grades) {
    const std::string grade = student.GradeCode();
    if (grades.find(grade[0]) == std::string_view::npos)
        return false;
    const std::string flags = student.Flags();
    if (flags.find('W') != std::string::npos || flags.find('O') != std::string::npos)
        return false;
    return student.History()[0] != '/';
}

// Puts `entry` in front of the history of every student who takes part, the
// fresh-start changes first when `fresh`, within the change the caller has
// begun. Returns how many were changed; their problems go to `problems`.
long WalkStudents(Workspace& ws, std::string_view grades, const std::string& entry, std::string_view dayCode,
                  bool fresh, Progress& progress, const std::string& caption,
                  std::vector<std::string>& problems) {
    StoreState& store = ws.store;
    const long count = store.RecordCount;
    progress.Show(caption, static_cast<int>(count));
    long changed = 0;
    ScopedCurrentStudent borrowed(store);
    for (long n = 1; n <= count; ++n) {
        progress.SetValue(static_cast<int>(n));
        borrowed.MakeCurrent(n);
        if (!TakesPart(store.CurrentStudent, grades))
            continue;
        if (fresh)
            ApplyFreshStartChanges(store.CurrentStudent);
        const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), entry);
        if (put.added == 0 || !put.Ok()) {
            std::string problem = TrimBlanks(store.CurrentStudent.StudentName()) + ": ";
            problem += put.message.empty()
                           ? std::string(kRecordNotWritten) + FileErrorText(put.fileError) + ")"
                           : put.message;
            problems.push_back(problem);
            if (put.added == 0)
                continue;
        }
        ++changed;
        if (auto problem = SynchWhenOlder(ws, dayCode, 1))
            problems.push_back(*problem);
    }
    return changed;
}

// "Giving all students a fresh start" as it goes on in a sentence.
std::string InSentence(const std::string& caption) {
    return LowerAscii(caption.substr(0, 1)) + caption.substr(1);
}

}  // namespace

bool AskFreshAllCode(Workspace& ws) {
    return AskVerificationCode(ws.platform, ws.site, std::string(kFreshAllCodePrompt),
                               std::string(kFreshStartTitle)) == CodeAnswer::Accepted;
}

std::vector<std::string> FreshStartGrades(const Workspace& ws) {
    std::vector<std::string> grades;
    const std::string& span = ws.settings.GradeSpan;
    for (std::size_t i = 0; i < span.size() && i < kMaxGradeBoxes; ++i)
        grades.push_back(GradeCodeToText(span.substr(i, 1), ws.dates.USA, ws.settings.CANADA));
    return grades;
}

FreshStartsResult ContinueFreshStarts(Workspace& ws, const std::vector<bool>& ticked, Progress& progress) {
    FreshStartsResult result;
    // A whole-school change cannot go to the publisher as requests; only a
    // workstation that may change its records itself makes it.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.refused = true;
        return result;
    }
    std::string grades;
    const std::string& span = ws.settings.GradeSpan;
    for (std::size_t i = 0; i < span.size() && i < kMaxGradeBoxes; ++i) {
        if (i < ticked.size() && ticked[i])
            grades += span[i];
    }

    std::string answer = AskText(ws.platform, {std::string(kUseThisDateCaption),
                                               std::string(kFreshStartTitle), ws.dates.dt, false})
                             .value_or("");
    const DateBoxReading date = ReadDateBox(ws, DateBox::FreshStarts, answer);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        Tell(ws.platform, DateBoxWarning(date, InvalidDateText()), "Invalid Date", MsgIcon::Exclamation);
        return result;
    }
    // The questions name the day read, as the entry grid writes it.
    const std::optional<std::string> dateText = date.monthDay;
    result.dateAccepted = true;

    TimerGuard timers(ws.Timers());
    const std::string title(kFreshStartTitle);
    // Both questions are answered before anything is written: the two
    // answers are one change, which a stop leaves whole or not begun.
    const bool fresh = Ask(ws.platform, {"GIVE ALL STUDENTS A FRESH START AS OF " + *dateText + "?", title,
                                         MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes;
    const std::string& term = ws.settings.VarsenTerm;
    const bool levelOne =
        Ask(ws.platform,
            {"WOULD YOU ALSO LIKE TO PUT ALL STUDENTS ON " + UpperAscii(term) + " 1 AS OF " + *dateText + "?",
             title, MsgButtons::YesNo, MsgIcon::Question, 0}) == MsgAnswer::Yes;
    if (fresh || levelOne) {
        const std::string freshCaption = "Giving all students a fresh start";
        const std::string levelOneCaption = "Placing all students on " + term + " 1";
        const std::string what = fresh && levelOne ? freshCaption + " and " + InSentence(levelOneCaption)
                                 : fresh           ? freshCaption
                                                   : levelOneCaption;
        std::vector<std::string> problems;
        JournalledChange change(ws, "Fresh starts: " + what);
        change.TellWhenFinished("The program stopped while it was " + InSentence(what) +
                                ". This was completed when the program started again; there is no need to do "
                                "it again.");
        long freshStarts = 0;
        long forced = 0;
        if (fresh)
            freshStarts = WalkStudents(ws, grades, FreshStartEntry(*dayCode), *dayCode, true, progress,
                                       freshCaption, problems);
        if (levelOne)
            forced = WalkStudents(ws, grades, std::string(kLevelOneEntry) + *dayCode, *dayCode, false,
                                  progress, levelOneCaption, problems);
        if (const int error = change.Commit(); error != kFileOk) {
            result.problems.push_back(what + ": the student records could not be written (" +
                                      change.ErrorText(error) + "); no student was changed.");
        } else {
            result.freshStarts = freshStarts;
            result.forced = forced;
            result.problems = std::move(problems);
        }
    }
    progress.Hide();

    ws.Sharing().PublishNow(ws, PublishMoment::Running);
    return result;
}

}  // namespace varsen
