/*
 * Sets one restart marker for every student or for the current one, and removes all markers
 * together. Both setters check that the change is allowed, let ChooseMarker settle which marker is
 * meant, and then open a JournalledChange that carries the restart file together with the
 * histories, so that the list and the entries in the records change as one. The whole-school runs
 * borrow the store's current student and load each record in turn; the helpers they call work on
 * that current record, not on a record number. Problems of single students are gathered in the
 * result and told in one box after the commit.
 */
#include "maintenance/RestartMarkers.h"

#include <algorithm>

#include "base/FileSystem.h"
#include "base/NetworkTimers.h"
#include "base/WorkFiles.h"
#include "platform/Progress.h"
#include "printing/ClearSlips.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/formats/Secrets.h"
#include "store/formats/StaffTable.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"

namespace varsen {

namespace {

constexpr std::string_view kWholeSchoolWord = "Semester";
constexpr std::size_t kRestartMarkersProblemsShown = 20;

// The two characters after the entry's first one are the staff key, which the staff table turns
// into the code shown. The line runs number, date, staff code, text.
std::string DisplayLine(const Workspace& ws, const RestartMarker& marker) {
    const std::string key = marker.entry.substr(1, 2);
    return marker.NumberText() + " " + ConvertDateCode(ws.dates, marker.DayCode(), Today(ws)) + " " +
           LookUpStaff(ws.staff, key, StaffLookup::KeyToCode) + " " + marker.text;
}

// The marker the choice names, and the file's markers with it; nullopt (the
// user told why) when there is none to set.
struct ChosenMarker {
    RestartMarker marker;
    // The whole list goes along because the setters rewrite the restart file from it, also when
    // the marker was already there.
    std::vector<RestartMarker> markers;
    bool existing = false;  // set before: histories may hold it already
};
// A date the window cannot take, typed or stepped to by the arrows: where
// the year begins or ends, as every date box says it.
void TellRefusedDate(const Workspace& ws, const DateBoxReading& reading, const std::string& dateText) {
    Tell(ws.platform, DateBoxWarning(reading, dateText + " is not a valid date. Please try again."),
         std::string(kRestartMarkersCaption), MsgIcon::Exclamation);
}

// Settles the marker before a change is opened, so each refusal here returns with no file touched.
// On nullopt the status in `result` is already set, and the caller only has to return it.
std::optional<ChosenMarker> ChooseMarker(Workspace& ws, const MarkerChoice& choice, MarkerResult& result) {
    RestartFileReading reading = ReadRestartFile(ws.paths.WorkingDir);
    // Going on with an unread list would number the next marker 1 again, and the rewrite of the
    // file would drop the markers it holds.
    if (reading.error != kFileOk) {
        result.status = MarkerStatus::FileError;
        Tell(ws.platform, "The restart file could not be read (" + FileErrorText(reading.error) + ").",
             std::string(kRestartMarkersCaption), MsgIcon::Exclamation);
        return std::nullopt;
    }
    ChosenMarker chosen{{}, std::move(reading.markers)};
    if (choice.existing) {
        for (const RestartMarker& marker : chosen.markers) {
            if (marker.number == *choice.existing) {
                chosen.marker = marker;
                chosen.existing = true;
                return chosen;
            }
        }
    }
    // Reached for a new marker, and also when the number asked for is no longer in the file: the
    // typed date and text then make a new one.
    const DateBoxReading date = ReadDateBox(ws, DateBox::RestartMarker, choice.dateText);
    const std::optional<std::string>& dayCode = date.code;
    if (!dayCode) {
        result.status = MarkerStatus::BadDate;
        TellRefusedDate(ws, date, choice.dateText);
        return std::nullopt;
    }
    // The next number follows the last marker of the list, so the list must be in number order.
    // Gaps are not filled: after 1, 2 and 5 comes 6. Once the last number is kMaxRestartNumber the
    // list counts as full, even with gaps below it.
    const int number = chosen.markers.empty() ? 1 : chosen.markers.back().number + 1;
    if (number > kMaxRestartNumber) {
        result.status = MarkerStatus::Full;
        Tell(ws.platform, std::string(kTooManyMarkers), std::string(kRestartMarkersCaption),
             MsgIcon::Exclamation);
        return std::nullopt;
    }
    chosen.marker = {number, RestartEntry(number, *dayCode), choice.text};
    chosen.markers.push_back(chosen.marker);
    return chosen;
}

// Looks through the history of the student who is current, so the record must be loaded first. The
// whole entry has to match; another marker in the same history does not count.
bool HoldsEntry(const StoreState& store, std::string_view entry) {
    HistoryWalk walk(store.CurrentStudent, store.extensions);
    while (walk.Next()) {
        if (walk.Cell() == entry)
            return true;
    }
    return false;
}

std::string StudentProblem(const Workspace& ws, const std::string& why) {
    return CurrentStudentLabel(ws) + ": " + why;
}

// Brings the current record's demerits, level and restart date into line
// with its history; a problem to report, if any.
void Validate(Workspace& ws, MarkerResult& result) {
    // Called once the history has its final order and the restart code is set, since the record is
    // checked against both.
    if (auto problem = ValidationFailureText(ValidateStudentRecord(ws)))
        result.problems.push_back(StudentProblem(ws, *problem));
}

void TellProblems(Workspace& ws, const MarkerResult& result) {
    if (result.problems.empty())
        return;
    // A school whose extension file is full can name most of its students:
    // the box shows the first of them and counts the rest.
    std::string text;
    // With 25 problems the box lists 20 and ends with "... and 5 more."; with exactly 20 there is
    // no closing line.
    const std::size_t shown = std::min(result.problems.size(), kRestartMarkersProblemsShown);
    for (std::size_t i = 0; i < shown; ++i)
        text += (text.empty() ? "" : "\r\n") + result.problems[i];
    if (result.problems.size() > shown)
        text += "\r\n... and " + std::to_string(result.problems.size() - shown) + " more.";
    Tell(ws.platform, text, std::string(kRestartMarkersCaption), MsgIcon::Exclamation);
}

// A marker's change that could not be written: nothing of it was.
void MarkerNotWritten(Workspace& ws, int error, MarkerResult& result) {
    Tell(ws.platform,
         "The restart marker could not be written (" + FileErrorText(error) + "); nothing was changed.",
         std::string(kRestartMarkersCaption), MsgIcon::Exclamation);
    result.status = MarkerStatus::FileError;
    // The loop counted students before the commit failed, so the count goes back to zero.
    result.students = 0;
}

}  // namespace

// The comparison heeds case and looks at the start only: kRestartMarkersCaption gives true, while
// an empty caption or one that starts with kRestartMarkerForPrefix gives false.
bool IsWholeSchoolCaption(std::string_view caption) {
    return caption.starts_with(kWholeSchoolWord);
}

// Shows no message: a read error is handed back in `error` for the caller to deal with. Each
// display line has the same index as its marker.
RestartMarkerList LoadRestartMarkerList(const Workspace& ws) {
    RestartFileReading reading = ReadRestartFile(ws.paths.WorkingDir);
    RestartMarkerList list;
    list.present = reading.present;
    list.error = reading.error;
    list.markers = std::move(reading.markers);
    for (const RestartMarker& marker : list.markers)
        list.displayLines.push_back(DisplayLine(ws, marker));
    if (!list.markers.empty())
        list.lastItem = list.markers.back().number;
    return list;
}

std::optional<std::string> MoveDateText(const Workspace& ws, std::string_view dateText, int days) {
    DateBoxStep step = StepDateBox(ws, DateBox::RestartMarker, dateText, days);
    if (!step.text)
        TellRefusedDate(ws, step.refusal, std::string(dateText));
    // The explicit move is needed because a member of a local object is not moved by a plain
    // return.
    return std::move(step.text);
}

MarkerResult SetRestartMarkerForAll(Workspace& ws, const MarkerChoice& choice, Progress* progress) {
    MarkerResult result;
    // No request can carry a change of every record: only a workstation that
    // keeps its own changes makes it.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = MarkerStatus::Refused;
        return result;
    }
    std::optional<ChosenMarker> chosen = ChooseMarker(ws, choice, result);
    if (!chosen)
        return result;
    result.entry = chosen->marker.entry;
    const std::string dayCode = chosen->marker.DayCode();

    // Declared outside the block below, so the guard also covers the problem box and the question
    // about the slips.
    TimerGuard timers(ws.Timers());
    {
        // The markers of every history and the file that names them are one change.
        JournalledChange change(
            ws, "Restart markers: marker " + chosen->marker.NumberText() + " set for every student");
        change.Rewrite(kRestartFile, RestartLines(chosen->markers));

        StoreState& store = ws.store;
        if (progress)
            progress->Show(std::string(kRestartMarkersCaption), static_cast<int>(store.RecordCount));
        ScopedCurrentStudent borrowed(store);
        ScanExtensionProbe probe(ws);
        for (long n = 1; n <= store.RecordCount; ++n) {
            if (progress)
                progress->SetValue(static_cast<int>(n));
            // The calls below take the student from the store, so the record has to be made
            // current before any of them. Record numbers run from 1 to RecordCount.
            borrowed.MakeCurrent(n);
            // A marker set again reaches the students it missed (added
            // since); those who hold it keep it once.
            if (chosen->existing && HoldsEntry(store, result.entry))
                continue;
            // A full history spills its oldest entries before the marker goes in.
            const HistoryResult put = PutHistoryCell(CurrentStudentTarget(store), ws.Timers(), result.entry);
            // A result can be both added and not Ok: the student is then reported as a problem,
            // yet still counted and brought into line below. Only one whose history took nothing
            // is passed over.
            if (put.added == 0 || !put.Ok())
                result.problems.push_back(StudentProblem(ws, HistoryFailureText(put)));
            if (put.added == 0)
                continue;
            ++result.students;
            // The marker goes in whatever its date, so one dated before entries already there can
            // leave the history out of order. This has to come before Validate, because the place
            // of the marker decides which entries count.
            if (auto problem = SynchWhenOlder(ws, dayCode, 1))
                result.problems.push_back(*problem);
            Validate(ws, result);
        }
        if (progress)
            progress->Hide();
        // Returning here skips the problem box and the slips question, as both speak of a change
        // that was made.
        if (const int error = change.Commit(); error != kFileOk) {
            MarkerNotWritten(ws, error, result);
            return result;
        }
    }
    ws.store.CurrentRecordNumber = 0;
    ws.DataChanged = true;
    TellProblems(ws, result);
    // Asked after the commit and outside the change: clearing the slips is a step of its own, and
    // either answer leaves the status Done.
    if (Ask(ws.platform, {std::string(kClearSlipsToo), std::string(kClearSlipsTooTitle), MsgButtons::YesNo,
                          MsgIcon::None, 0}) == MsgAnswer::Yes)
        ClearDetentionSlips(ws);
    return result;
}

MarkerResult SetRestartMarkerForStudent(Workspace& ws, const MarkerChoice& choice) {
    MarkerResult result;
    // The route is kept, not just tested for refusal, because PutDialogEntry needs it to know how
    // this workstation's change is made.
    const ChangeRoute route = CheckChangeAllowed(ws, ChangeKind::Discipline);
    if (route == ChangeRoute::Refused) {
        result.status = MarkerStatus::Refused;
        return result;
    }
    std::optional<ChosenMarker> chosen = ChooseMarker(ws, choice, result);
    if (!chosen)
        return result;
    result.entry = chosen->marker.entry;

    TimerGuard timers(ws.Timers());
    DialogResult put;
    {
        // The file that names the marker, the marker and the date order it
        // may call for are one change.
        JournalledChange change(ws, "Restart markers: marker " + chosen->marker.NumberText() + " set for " +
                                        CurrentStudentLabel(ws));
        change.Rewrite(kRestartFile, RestartLines(chosen->markers));
        // A copy, taken before the entry goes in, since PutDialogEntry needs the record as it
        // stood.
        const StudentRecord before = ws.store.CurrentStudent;
        const bool added = PutDialogEntry(ws, result.entry, route, before, put);
        if (added)
            SynchIfOlder(ws, chosen->marker.DayCode(), put);
        if (const int error = change.Commit(); error != kFileOk) {
            MarkerNotWritten(ws, error, result);
            return result;
        }
        // The student is counted and shown again only once the change is committed. A problem met
        // in showing joins put.problems, which is why the result takes its copy after this.
        if (added) {
            result.students = 1;
            if (auto problem = ShowStudentAgain(ws))
                put.problems.push_back(*problem);
        }
    }
    result.problems = put.problems;
    ws.DataChanged = true;
    TellProblems(ws, result);
    return result;
}

MarkerResult RemoveAllRestartMarkers(Workspace& ws, Progress* progress) {
    MarkerResult result;
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) == ChangeRoute::Refused) {
        result.status = MarkerStatus::Refused;
        return result;
    }
    const CodeAnswer code = AskVerificationCode(ws.platform, ws.site, std::string(kRemoveMarkersCodePrompt),
                                                std::string(kRemoveMarkersTitle));
    // Only a wrong code is answered with a message; any other answer short of acceptance ends
    // quietly. Both give the status Cancelled, and no change has been opened yet.
    if (code != CodeAnswer::Accepted) {
        if (code == CodeAnswer::Refused)
            Tell(ws.platform, std::string(kRemoveMarkersRefused), std::string(kRemoveMarkersTitle),
                 MsgIcon::Exclamation);
        result.status = MarkerStatus::Cancelled;
        return result;
    }

    TimerGuard timers(ws.Timers());
    {
        // The histories and the file that names their markers are one change.
        JournalledChange change(ws, "Restart markers: every marker removed");
        change.TellWhenFinished(
            "The program stopped while it was removing every restart marker. The removal was completed when "
            "the program started again; there is no need to remove the markers again.");
        change.Remove(kRestartFile);
        StoreState& store = ws.store;
        if (progress)
            progress->Show(std::string(kRemoveMarkersTitle), static_cast<int>(store.RecordCount));
        ScopedCurrentStudent borrowed(store);
        ScanExtensionProbe probe(ws);
        for (long n = 1; n <= store.RecordCount; ++n) {
            if (progress)
                progress->SetValue(static_cast<int>(n));
            borrowed.MakeCurrent(n);
            // Here the markers leave the history. If that fails, the record is reported by name,
            // keeps its restart code and is not counted, and the run goes on with the next one.
            const SynchResult synch = SynchDates(ws, true);
            if (!synch.Ok()) {
                result.problems.push_back(StudentProblem(
                    ws, synch.message.empty() ? FileErrorText(synch.fileError) : synch.message));
                continue;
            }
            ++result.students;
            // Without a marker the restart date goes too, and the older
            // entries count again.
            store.CurrentStudent.SetRestartCode(kNoRestart);
            // Must follow the clearing of the restart code; run earlier, it would still work out
            // the record with the old restart date.
            Validate(ws, result);
        }
        if (progress)
            progress->Hide();
        if (const int error = change.Commit(); error != kFileOk) {
            Tell(ws.platform,
                 "The markers could not be removed (" + change.ErrorText(error) + "); nothing was changed.",
                 std::string(kRemoveMarkersTitle), MsgIcon::Exclamation);
            result.status = MarkerStatus::FileError;
            result.students = 0;
            return result;
        }
    }
    // Set after the block, when the borrowed student has gone out of scope, so nothing done at its
    // end can come after this.
    ws.store.CurrentRecordNumber = 0;
    ws.DataChanged = true;
    TellProblems(ws, result);
    return result;
}

}  // namespace varsen
