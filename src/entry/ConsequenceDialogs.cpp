#include "entry/ConsequenceDialogs.h"

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/Requests.h"
#include "base/WorkFiles.h"
#include "entry/EncoderSteps.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/Names.h"
#include "store/rules/Validation.h"

namespace varsen {

namespace {

// Row 1 of the consequence table is stage 1; rows 8 to 16 are A to I.
constexpr int kFirstConsequenceRow = 1;

// Why an entry did not reach the record, as a notice tells it.
std::string EntryProblem(const Workspace& ws, const HistoryResult& result) {
    if (!result.message.empty())
        return result.message;
    return "The record of " + TrimBlanks(ws.store.CurrentStudent.StudentName()) + " could not be written (" +
           FileErrorText(result.fileError) + ").";
}

}  // namespace

std::vector<std::string> ConsequenceListItems(const SiteState& site) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < kConsequenceCharacters.size(); ++i) {
        const std::string& title = site.ConsequenceTable[kFirstConsequenceRow + i][0];
        if (i >= kStageCount && title.empty())
            break;
        items.push_back(title);
    }
    return items;
}

char ConsequenceCharacter(const SiteState& site, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ConsequenceListItems(site).size())
        return '\0';
    return kConsequenceCharacters[static_cast<std::size_t>(index)];
}

DateBoxReading ReadDateBox(const Workspace& ws, std::string dateBox, DateBoxRules rules) {
    DateBoxReading reading;
    const auto today = Today(ws);
    std::optional<TypedDate> typed = ReadTypedDate(ws.dates, dateBox, today);
    if (!typed) {
        reading.problem = DateBoxProblem::NotADate;
        return reading;
    }
    // The month and day place the date; a year typed with them must agree,
    // or "3/5/2019" would silently stand for this year's 5 March. Told
    // first: the day it was placed on is none the user typed.
    if (rules.insideOpenYear) {
        const std::optional<ParsedDate> parsed = ParseDateText(dateBox, ws.dates.USA);
        if (parsed && parsed->year && *parsed->year != typed->date.year()) {
            reading.problem = DateBoxProblem::OutsideOpenYear;
            return reading;
        }
    }
    if (rules.notAfterToday && std::chrono::sys_days(typed->date) > std::chrono::sys_days(today)) {
        reading.problem = DateBoxProblem::AfterToday;
        return reading;
    }
    reading.code = std::move(typed->code);
    return reading;
}

std::optional<std::string> DateBoxDayCode(const Workspace& ws, std::string dateBox, DateBoxRules rules) {
    return ReadDateBox(ws, std::move(dateBox), rules).code;
}

std::string NameWorkOf(const Workspace& ws) {
    return NameToFirstLast(ws.store.CurrentStudent.StudentName());
}

ChangeRoute RouteOfChange(const Workspace& ws, ChangeKind kind) {
    return RouteOf(NetRoleOf(ws.paths.NetUserStatus), kind, !TrimBlanks(ws.paths.UserId).empty());
}

ChangeRoute CheckChangeAllowed(Workspace& ws, ChangeKind kind) {
    const ChangeRoute route = RouteOfChange(ws, kind);
    if (route == ChangeRoute::Refused ||
        (route == ChangeRoute::Local && RightsOf(ws.paths.NetUserStatus).tellsNotSent))
        WarnPrivilegeExceeded(ws);
    return route;
}

EntryPut PutStudentEntry(Workspace& ws, std::string_view entry, ChangeRoute route) {
    EntryPut outcome;
    StudentRecord& student = ws.store.CurrentStudent;
    const std::string before = student.EditMark();
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
    const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), entry);
    outcome.added = put.added > 0;
    if (!outcome.added) {
        student.SetEditMark(before);
        outcome.problem = EntryProblem(ws, put);
        return outcome;
    }
    if (route == ChangeRoute::Request) {
        SendRequest(ws, kEntryRequestCode, ws.paths.UserId, {std::string(entry) + StudentIdent(student)});
    }
    if (!put.Ok())
        outcome.problem = EntryProblem(ws, put);
    return outcome;
}

bool PutDialogEntry(Workspace& ws, std::string_view entry, ChangeRoute route, const StudentRecord& before,
                    DialogResult& result) {
    const EntryPut put = PutStudentEntry(ws, entry, route);
    if (put.problem)
        result.problems.push_back(*put.problem);
    if (!put.added) {
        ws.store.CurrentStudent = before;
        return false;
    }
    result.stored = true;
    return true;
}

void SynchIfOlder(Workspace& ws, std::string_view dayCode, DialogResult& result) {
    if (auto problem = SynchWhenOlder(ws, dayCode, 1))
        result.problems.push_back(*problem);
}

void ApplyFreshStartChanges(StudentRecord& student) {
    std::string marks = student.StageMarks();
    marks[1] = '.';
    student.SetStageMarks(marks);
    student.SetConsequenceByte(0);
}

std::string FreshStartEntry(std::string_view dayCode) {
    return "FRESH-" + std::string(dayCode);
}

void ReopenCurrentRecord(Workspace& ws) {
    const long recordNumber = ws.store.CurrentRecordNumber;
    ws.StudentWindow().CloseRecordWindow(ws);
    ws.store.CurrentRecordNumber = recordNumber;
    if (recordNumber > 0)
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(recordNumber));
}

std::optional<std::string> ShowStudentAgain(Workspace& ws) {
    std::optional<std::string> problem;
    if (std::optional<std::string> failure = ValidationFailureText(ValidateStudentRecord(ws)))
        problem =
            "The record of " + TrimBlanks(ws.store.CurrentStudent.StudentName()) + ": " + *failure + ".";
    ws.StudentWindow().Video(ws);
    return problem;
}

}  // namespace varsen
