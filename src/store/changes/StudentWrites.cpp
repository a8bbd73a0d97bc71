/*
 * Changes the current student and the files behind it through JournalledChange, so that records
 * and requests are kept or dropped together. The steps of a window's action build on one another:
 * PutDialogEntry puts the entry in through PutStudentEntry, SynchIfOlder reorders the history if
 * needed, and CommitDialogChange validates and commits the change open around them. They share
 * ws.store, whose CurrentStudent must already be the student to change; SynchAll sets it itself.
 * Failures come back as error numbers or as texts for a notice.
 */
#include "store/changes/StudentWrites.h"

#include <utility>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/Requests.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StudentTarget.h"
#include "store/rules/Validation.h"

namespace varsen {

namespace {

// Why an entry did not reach the record, as a notice tells it.
std::string EntryProblem(const Workspace& ws, const HistoryResult& result) {
    if (!result.message.empty())
        return result.message;
    return "The record of " + TrimBlanks(ws.store.CurrentStudent.StudentName()) + " could not be written (" +
           FileErrorText(result.fileError) + ").";
}

}  // namespace

EntryPut PutStudentEntry(Workspace& ws, std::string_view entry, ChangeRoute route) {
    EntryPut outcome;
    StudentRecord& student = ws.store.CurrentStudent;
    // The mark is set before the outcome is known, so the old one is kept to be put back if the
    // entry is not added.
    const std::string before = student.EditMark();
    // The entry, the records it spills into and its request are one change
    // (or part of the change open around it).
    JournalledChange change(ws, "An entry for " + CurrentStudentLabel(ws));
    // This has to come before PutHistoryCell, which writes the record, or the mark would miss that
    // write.
    if (route == ChangeRoute::Request)
        student.SetEditMark(std::string(1, kSentToPublisherMark));
    const HistoryResult put = PutHistoryCell(CurrentStudentTarget(ws.store), ws.Timers(), entry);
    // Whether the entry went in and whether it was written are separate answers: with added above
    // 0 and Ok() false, the request is still sent and a problem is reported alongside added being
    // true.
    outcome.added = put.added > 0;
    if (!outcome.added) {
        student.SetEditMark(before);
        outcome.problem = EntryProblem(ws, put);
        return outcome;
    }
    if (SendsRequest(route)) {
        SendRequest(ws, kEntryRequestCode, ws.paths.UserId, {std::string(entry) + StudentIdent(student)});
    }
    if (!put.Ok())
        outcome.problem = EntryProblem(ws, put);
    if (const int error = change.Commit(); error != kFileOk) {
        // A failed commit outranks what was found so far: added goes back to false, which makes
        // PutDialogEntry restore its copy, and the text replaces an earlier problem.
        outcome.added = false;
        outcome.problem = "The record of " + TrimBlanks(student.StudentName()) + " could not be written (" +
                          change.ErrorText(error) + "); the entry was not kept.";
    }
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

SynchResult SynchDates(Workspace& ws, bool markersRemoved) {
    JournalledChange change(ws, "Date order: the history of " + CurrentStudentLabel(ws));
    // The student target selects the other overload, which does the reordering; this one wraps it
    // in a change and turns a failed commit into a result.
    SynchResult result = SynchDates(CurrentStudentTarget(ws.store), markersRemoved);
    if (result.status == SynchStatus::Corrupted)
        ReportDamagedExtension(ws, ws.store.CurrentStudent.StudentName(), result.badRecord);
    if (!result.Ok())
        return result;
    if (const int error = change.Commit(); error != kFileOk) {
        result.status = SynchStatus::FileError;
        result.fileError = error;
        result.message = "The history of " + CurrentStudentLabel(ws) + " could not be written (" +
                         change.ErrorText(error) + "); nothing of it was changed.";
    }
    return result;
}

SynchAllResult SynchAll(Workspace& ws, const std::function<void(long, const std::string&)>& onRecord) {
    StoreState& store = ws.store;
    SynchAllResult all;
    {
        // The inner braces end this change before the record number is reset and the beep sounds.
        // The SynchDates calls in the loop open changes that join this one, so their commits do
        // not settle a student singly.
        JournalledChange change(ws, "SynchAll: every student's history put into date order");
        change.TellWhenFinished(
            "The program stopped while it was putting every student's history into date order (SynchAll). "
            "It was completed when the program started again; there is no need to run SynchAll again.");
        for (long n = 1; n <= store.RecordCount; ++n) {
            MakeCurrent(store, n);
            if (onRecord)
                onRecord(n, store.CurrentStudent.StudentName());
            if (SynchDates(ws).Ok()) {
                ++all.synchronised;
            } else {
                all.unchanged.push_back(n);
            }
        }
        if (const int error = change.Commit(); error != kFileOk) {
            all.fileError = error;
            // The count was raised while the change was still pending, so a failed commit takes it
            // back to 0; the numbers in unchanged stay.
            all.synchronised = 0;
        }
    }
    // Whatever was current before, the tool ends with no record current.
    store.CurrentRecordNumber = 0;
    ws.platform.prompter->Beep();
    return all;
}

bool CommitDialogChange(Workspace& ws, JournalledChange& change, DialogResult& result) {
    // The derived fields follow the new history in the same change; a
    // validation that fails is told when the student is shown again.
    if (ws.store.CurrentRecordNumber > 0)
        ValidateStudentRecord(CurrentStudentTarget(ws.store), ws.site, ws.settings, ws.dates);
    if (const int error = change.Commit(); error != kFileOk) {
        // An earlier step may have set stored when its entry went in, which no longer holds once
        // the surrounding change has failed.
        result.stored = false;
        result.problems.push_back("The record of " + CurrentStudentLabel(ws) + " could not be written (" +
                                  change.ErrorText(error) + "); nothing of the change was kept.");
        return false;
    }
    return true;
}

std::optional<std::string> SynchWhenOlder(Workspace& ws, std::string_view dayCode, std::size_t ownCells) {
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions);
    std::size_t seen = 0;
    std::string behind;
    while (walk.Next()) {
        // seen is compared before it is raised: with ownCells 1, the first cell meets 0 and is
        // skipped, and the second meets 1 and is taken.
        if (seen++ == ownCells) {
            behind = std::string(walk.Cell());
            break;
        }
    }
    // A cell's day code is the two characters at offset 6, compared as text; an equal code counts
    // as in order and causes no rebuild. The empty test must come first, since substr(6, 2) throws
    // on an empty text.
    if (behind.empty() || dayCode >= std::string_view(behind).substr(6, 2))
        return std::nullopt;
    const SynchResult synch = SynchDates(ws);
    if (synch.Ok())
        return std::nullopt;
    std::string problem = "The history of " + CurrentStudentLabel(ws) + " was not put into date order";
    if (!synch.message.empty())
        problem += ": " + synch.message;
    else if (synch.fileError != 0)
        problem += " (" + FileErrorText(synch.fileError) + ")";
    return problem + ".";
}

void SynchIfOlder(Workspace& ws, std::string_view dayCode, DialogResult& result) {
    if (auto problem = SynchWhenOlder(ws, dayCode, 1))
        result.problems.push_back(*problem);
}

int WriteCurrentRecord(Workspace& ws) {
    if (ws.store.CurrentRecordNumber == 0)
        return kFileOk;
    return ws.store.students.Write(ws.store.CurrentRecordNumber, ws.store.CurrentStudent.Bytes());
}

int WriteWithRequests(Workspace& ws, std::string what, const std::function<int()>& write,
                      const std::function<void()>& send) {
    if (!send && !ws.store.openChange)
        return write();
    JournalledChange change(ws, std::move(what));
    if (const int error = write(); error != kFileOk)
        return error;
    // Requests are made before Commit so that they belong to the same change as the records.
    if (send)
        send();
    return change.Commit();
}

int RewriteWithRequests(Workspace& ws, std::string what, std::string_view file,
                        const std::vector<std::string>& lines, const std::function<void()>& send) {
    JournalledChange change(ws, std::move(what));
    change.Rewrite(file, lines);
    if (send)
        send();
    return change.Commit();
}

void ReopenCurrentRecord(Workspace& ws) {
    // The number is saved and put back around the close, so that whatever the close does to it,
    // the same record is read again. With 0 nothing is read.
    const long recordNumber = ws.store.CurrentRecordNumber;
    ws.StudentWindow().CloseRecordWindow(ws);
    ws.store.CurrentRecordNumber = recordNumber;
    if (recordNumber > 0)
        ws.store.CurrentStudent = StudentRecord(ws.store.students.Read(recordNumber));
}

std::optional<std::string> ShowStudentAgain(Workspace& ws) {
    std::optional<std::string> problem;
    // Validation runs before Video so that the window shows the updated derived fields, and a
    // failure does not keep the student from being shown.
    if (std::optional<std::string> failure = ValidationFailureText(ValidateStudentRecord(ws)))
        problem =
            "The record of " + TrimBlanks(ws.store.CurrentStudent.StudentName()) + ": " + *failure + ".";
    ws.StudentWindow().Video(ws);
    return problem;
}

std::string CurrentStudentLabel(const Workspace& ws) {
    return TrimRight(ws.store.CurrentStudent.StudentName());
}

std::string HistoryFailureText(const HistoryResult& result) {
    if (!result.message.empty())
        return result.message;
    return std::string(kRecordNotWritten) + FileErrorText(result.fileError) + ")";
}

std::optional<std::string> ValidationFailureText(const ValidationResult& result) {
    switch (result.status) {
        case ValidationStatus::ExtensionsClosed:
            return "the extension file could not be opened";
        case ValidationStatus::WriteFailed:
            return std::string(kRecordNotWritten) + FileErrorText(result.fileError) + ")";
        case ValidationStatus::Done:
        case ValidationStatus::LinkZero:  // the user has been told; new entries still go in front
            break;
    }
    return std::nullopt;
}

}  // namespace varsen
