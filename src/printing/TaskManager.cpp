/*
 * Runs the ticked print tasks of a day in a fixed order and builds the slip list that an
 * attendance run without slips depends on. RunPrintTasks is the driver: it reaches the printouts
 * through the callbacks that DayPrintouts fills in, and a task whose callback is empty is skipped.
 * BuildSlipList and AutoReports both walk the student records from 1 to RecordCount and borrow the
 * store's current student while they do. The number of lists and the stage mask travel through the
 * workspace, so they are set before the printout that reads them starts.
 */
#include "printing/TaskManager.h"

#include "base/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "printing/AttendanceLists.h"
#include "printing/ContactHome.h"
#include "printing/Printout.h"
#include "printing/Slips.h"
#include "printing/StudentReport.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/CallHome.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"

namespace varsen {

namespace {

constexpr std::string_view kAutoReportTitle = "30 day Automatic Report for ";

// Placeholder and end-marker records, which no scan of the student file lists.
bool IsPlaceholderName(std::string_view name) {
    // Case counts here, and so does position: the name has to begin with exactly these letters,
    // whatever follows them.
    return name.starts_with("Zyyy") || name.starts_with("zzz");
}

// All tests must pass. An empty grade code reads as '\0' at grade[0], which a span of ordinary
// letters does not hold, so such a student depends on box 0.
bool TakenForSlipList(const StudentRecord& student, const GradeChoice& grades) {
    const std::string grade = student.GradeCode();
    return GradeIncluded(grades, grade[0]) &&
           student.Flags().find_first_of(kLeftOutFlags) == std::string::npos &&
           kLeftOutGrades.find(grade[0]) == std::string_view::npos &&
           !IsPlaceholderName(student.StudentName()) && student.History()[0] != kEmptyHistory;
}

void CatchUp(Workspace& ws) {
    if (ws.platform.progress)
        ws.platform.progress->ScreenCatchUp();
}

void HideWaitWindow(Workspace& ws) {
    if (ws.platform.progress)
        ws.platform.progress->Hide();
}

}  // namespace

// Box 0 stands apart from the span, so a grade's box is its index plus one: in the span "K123"
// grade '2' is at index 2 and uses box 3. A grade at index 13 or later has no box of its own and
// falls back to box 0, which also keeps the index inside the array.
bool GradeIncluded(const GradeChoice& grades, char grade) {
    const std::size_t at = grades.gradeSpan.find(grade);
    const std::size_t box = at == std::string::npos || at + 1 >= kGradeBoxes ? 0 : at + 1;
    return grades.ticked[box];
}

// Positions start at 1 because box 0 belongs to no single grade. They stop at 13 even for a longer
// span, matching the limit in GradeIncluded.
std::vector<GradeBox> GradeBoxesFor(const Workspace& ws) {
    std::vector<GradeBox> boxes;
    const std::string& span = ws.settings.GradeSpan;
    for (std::size_t p = 1; p <= span.size() && p < kGradeBoxes; ++p)
        boxes.push_back({p, GradeCodeToText(span.substr(p - 1, 1), ws.dates.USA, ws.settings.CANADA)});
    return boxes;
}

// The width is measured before a character is added, so the last one may pass the room, and the
// "..." is not measured at all. If each character were 100 twips wide, "#2 - " would take 500 and
// title characters would be added until 2600, which makes 21 of them.
StageCaption FitStageCaption(int stage, std::string_view title,
                             const std::function<int(const std::string&)>& widthTwips) {
    std::string caption = "#" + std::to_string(stage) + " - ";
    std::size_t taken = 0;
    while (taken < title.size() && widthTwips(caption) < kStageCaptionRoom)
        caption += title[taken++];
    return {taken < title.size() ? caption + "..." : caption, caption};
}

int NumberOfListsFrom(std::string_view box) {
    return static_cast<int>(LeadingNumber(box));
}

// Matches lower-case "yes" anywhere in the option's text.
bool CallHomeAllowed(const Workspace& ws) {
    return ws.site.CallHomeOn.find("yes") != std::string::npos;
}

// No space follows "Approximately" because NumberText puts one before the number itself.
std::string CallHomeCountCaption(int count) {
    return count > 0 ? "Approximately" + NumberText(count) + " requests in list."
                     : std::string(kNoCallHomeRequests);
}

bool SortByGradeMarked(const std::filesystem::path& workingDir) {
    return FileExistsCi(workingDir, kSortByGradeFile);
}

// A marker that already exists is not written again and counts as success.
int MarkSortByGrade(const std::filesystem::path& workingDir, bool sorted) {
    const std::filesystem::path marker = ResolveFileName(workingDir, kSortByGradeFile);
    if (!sorted)
        return RemoveFile(marker);
    return FileExistsCi(workingDir, kSortByGradeFile) ? kFileOk : WriteFileAtomic(marker, "");
}

// Collects the lines in memory and writes the list once after the scan, so one write decides the
// result. The wait window is left up on return, and RunPrintTasks hides it.
SlipListBuild BuildSlipList(Workspace& ws, const SlipLineStyle& style, const GradeChoice& grades) {
    StoreState& store = ws.store;
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(std::string(kPreparingDataCaption), static_cast<int>(store.RecordCount));
    std::vector<SlipListLine> lines;
    ScopedCurrentStudent borrowed(store);
    for (long n = 1; n <= store.RecordCount; ++n) {
        if (progress)
            progress->SetValue(static_cast<int>(n));
        // NormalizeDemeritField gets only the workspace, so the record must be current first.
        // Students the filter rejects are passed over before that update.
        borrowed.MakeCurrent(n);
        if (!TakenForSlipList(store.CurrentStudent, grades))
            continue;
        // What the student owes is read after the record is brought up to
        // date with its history (and written when that changed it).
        NormalizeDemeritField(ws);
        // A student for whom no line comes back is left off the list.
        if (std::optional<SlipListLine> line =
                SlipListLineFor(store.CurrentStudent, n, ws.staff, style, ws.settings.SpecialRequest))
            lines.push_back(std::move(*line));
    }
    SlipListBuild build;
    build.fileError = WriteSlipList(ws.paths.WorkingDir, lines);
    // On a failed write `listed` stays 0, the same as for an empty list, so callers must look at
    // fileError first.
    if (build.fileError == kFileOk)
        build.listed = static_cast<long>(lines.size());
    return build;
}

// Reads each record on its own and makes it current only when a report is due. Apart from
// placeholder names no student is filtered out here by grade or flags, unlike in the slip list
// scan.
long AutoReports(Workspace& ws, const StudentReportPrinter& printReport) {
    StoreState& store = ws.store;
    const std::string title = std::string(kAutoReportTitle) + ws.site.PersonInCharge;
    long printed = 0;
    ScopedCurrentStudent borrowed(store);
    for (long n = 1; n <= store.RecordCount; ++n) {
        StudentRecord student(store.students.Read(n));
        if (IsPlaceholderName(student.StudentName()))
            continue;
        const std::uint8_t byte = student.ConsequenceByte();
        // Both tests are needed: the owed bit, and a stage bit that the mask shares. With stages 2
        // and 3 ticked the mask is 4 + 8 = 12, so an owed byte with bit 2 set passes; a mask of 0
        // prints nothing.
        if (!(byte & kOwedBit) || !(byte & ws.settings.StageMaskWork))
            continue;
        // Counts reports asked for, since the callback returns no result.
        ++printed;
        borrowed.MakeCurrent(n, std::move(student));
        printReport(ws, title, kAutoReportDays);
    }
    // The report printer ends its own document but leaves the printout to its caller, so it is
    // ended once here, after the last report.
    EndPrintout(ws.platform);
    ws.Windows().ShowTimedNotice(ws, AutoReportsNotice(printed));
    return printed;
}

std::string AutoReportsNotice(long count) {
    if (count == 0)
        return "No Auto Reports Today.";
    if (count == 1)
        return "One report printed.";
    return NumberText(count) + " reports printed.";
}

PrintTaskPrinters DayPrintouts() {
    PrintTaskPrinters printers;
    printers.PrintSlips = [](Workspace& ws, const PrintTaskChoice& choice) { PrintSlips(ws, choice); };
    printers.PrintDetentionAttendanceLists = [](Workspace& ws) { PrintDetentionAttendanceLists(ws); };
    printers.PrintContactHomeRequests = [](Workspace& ws) { PrintContactHomeRequests(ws); };
    // The wrapper drops the report's result and keeps the default of not showing all history.
    printers.PrintStudentReport = [](Workspace& ws, const std::string& title, int reportDays) {
        PrintStudentReport(ws, title, reportDays);
    };
    return printers;
}

// An empty std::function throws when called, so RunPrintTasks asks here before it starts a task.
bool PrintTaskPrinters::Has(PrintTask task) const {
    switch (task) {
        case PrintTask::Slips:
            return static_cast<bool>(PrintSlips);
        case PrintTask::Attendance:
            return static_cast<bool>(PrintDetentionAttendanceLists);
        case PrintTask::CallHome:
            return static_cast<bool>(PrintContactHomeRequests);
        case PrintTask::AutoReports:
            return static_cast<bool>(PrintStudentReport);
    }
    return false;
}

PrintTasksOutcome RunPrintTasks(Workspace& ws, const PrintTaskChoice& choice,
                                const PrintTaskPrinters& printers,
                                const std::function<void(PrintTask)>& taskStarting) {
    // Asked before anything is printed or set, so a cancelled run leaves the workspace as it was.
    if (choice.stagesLeftOut &&
        Ask(ws.platform, {std::string(kBatchesWarning), std::string(kBatchesWarningTitle),
                          MsgButtons::OkCancel, MsgIcon::None, 0}) != MsgAnswer::Ok)
        return PrintTasksOutcome::Cancelled;

    // The caller hears of the task before the screen catches up, so what it changes in its window
    // can show before the work begins.
    auto start = [&](PrintTask task) {
        if (taskStarting)
            taskStarting(task);
        CatchUp(ws);
    };
    // Remembered because the attendance step relies on it: when slips ran, they have already built
    // the slip list.
    const bool slips = choice.slips && printers.Has(PrintTask::Slips);
    if (slips) {
        start(PrintTask::Slips);
        printers.PrintSlips(ws, choice);
    }
    if (choice.attendance && printers.Has(PrintTask::Attendance)) {
        start(PrintTask::Attendance);
        if (!slips) {
            const SlipListBuild build = BuildSlipList(ws, choice.style, choice.grades);
            // Tested before the count, because a failed write also reports 0 listed. Either early
            // return ends the whole run, so ticked contact-home requests and automatic reports do
            // not print.
            if (build.fileError != kFileOk) {
                HideWaitWindow(ws);
                Tell(ws.platform,
                     "The slip list " + std::string(kSlipListFile) + " could not be written (" +
                         FileErrorText(build.fileError) + "), so no lists were printed.",
                     "VRS", MsgIcon::Exclamation);
                return PrintTasksOutcome::ListNotWritten;
            }
            if (build.listed == 0) {
                ws.platform.prompter->Beep();
                Tell(ws.platform, std::string(kNoStudentsToListMessage), std::string(kNoStudentsToListTitle),
                     MsgIcon::None);
                HideWaitWindow(ws);
                return PrintTasksOutcome::NothingListed;
            }
        }
        ws.site.NumberOfLists = NumberOfListsFrom(choice.numLists);
        HideWaitWindow(ws);
        printers.PrintDetentionAttendanceLists(ws);
    }
    if (choice.callHome && printers.Has(PrintTask::CallHome)) {
        start(PrintTask::CallHome);
        printers.PrintContactHomeRequests(ws);
    }
    if (choice.autoReports && printers.Has(PrintTask::AutoReports)) {
        start(PrintTask::AutoReports);
        // AutoReports takes its stages from the settings rather than from a parameter, so the mask
        // has to be in place before the call.
        ws.settings.StageMaskWork = choice.autoStageMask;
        AutoReports(ws, printers.PrintStudentReport);
    }
    return PrintTasksOutcome::Done;
}

}  // namespace varsen
