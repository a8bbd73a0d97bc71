#pragma once
// The print task manager's work: the values its boxes open with, the grade
// filter, its own slip-list builder for a run without slips, the automatic
// 30-day reports, and the ticked tasks run in their order. The window
// (printing/gui/frmTaskManager.h) reads its boxes into a PrintTaskChoice and
// calls RunPrintTasks.
//
// The printouts themselves are handed in (PrintTaskPrinters); a printout not
// handed in is not run, and the window keeps its box disabled.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "printing/ServeDates.h"
#include "printing/SlipList.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kTaskManagerCaption = "Print Task Manager";
// The room a stage box's caption has, in twips of the window's font.
inline constexpr int kStageCaptionRoom = 2550;
inline constexpr std::string_view kPreparingDataCaption = "Prepairing Data";
inline constexpr std::string_view kNoStudentsToListMessage =
    "No students owe detentions.  There are lists to print";
inline constexpr std::string_view kNoStudentsToListTitle = "Please Note...";
inline constexpr std::string_view kBatchesWarningTitle = "Warning:";
inline constexpr std::string_view kBatchesWarning =
    "If you are going to print your slips in two or more batches,"
    " it is not recommended that you enter any more infractions between printing."
    " If you do so, stages of consequence will change and some students might not"
    " receive a slip at all.";
inline constexpr std::string_view kNoCallHomeRequests = "No requests in list";
inline constexpr int kAutoReportDays = 30;

// The grade boxes: [0] "Include All Grades", [p] the p-th grade of the
// grade span (up to the 13 grades K to 12).
inline constexpr std::size_t kGradeBoxes = 14;
struct GradeChoice {
    std::string gradeSpan;
    std::array<bool, kGradeBoxes> ticked{};
};
// The student's grade box is ticked: the box at the grade's place in the
// span, box 0 for a grade outside it.
bool GradeIncluded(const GradeChoice& grades, char grade);

// Records no slip or list scan takes: withdrawn or off-track flags, a staff
// member's grade "#" or a "^" record, and a history that was never begun.
inline constexpr std::string_view kLeftOutFlags = "WO";
inline constexpr std::string_view kLeftOutGrades = "#^";
inline constexpr char kEmptyHistory = '/';

struct GradeBox {
    std::size_t position = 0;  // 1 for the span's first grade
    std::string caption;       // "Kindergarten", "7th", ...
};
// A box for each grade of the span, captioned with the grade's text.
std::vector<GradeBox> GradeBoxesFor(const Workspace& ws);

struct StageCaption {
    std::string box;      // the automatic-report box: cut to the room, then "..."
    std::string include;  // the stage filter's box: the same without the "..."
};
// "#" + stage + " - " and the title, a character at a time while the caption
// is narrower than kStageCaptionRoom by `widthTwips`.
StageCaption FitStageCaption(int stage, std::string_view title,
                             const std::function<int(const std::string&)>& widthTwips);

// The copies box: its leading number (an empty or non-numeric box reads 0).
int NumberOfListsFrom(std::string_view box);

// The contact-home task may be ticked (the site's call-home option).
bool CallHomeAllowed(const Workspace& ws);
// "Approximately 12 requests in list." for a count above 0, else "No requests in list".
std::string CallHomeCountCaption(int count);

// SortByGrade.dat is in the working folder.
bool SortByGradeMarked(const std::filesystem::path& workingDir);
// Creates the empty marker file, or deletes it. Returns 0 or a file error number.
int MarkSortByGrade(const std::filesystem::path& workingDir, bool sorted);

struct SlipListBuild {
    long listed = 0;
    int fileError = 0;  // the list could not be written; it stands as it was
};
// The task manager's own slip list, for a run that prints the attendance
// lists without the slips: every student in a ticked grade who is not
// withdrawn, off track, staff or a placeholder, has a history, and owes a
// consequence after the record is brought up to date. Writes no welcome-back
// line and looks at neither the stage boxes nor the consequence mask. Leaves
// no current student; the wait window shows the scan and stays up.
SlipListBuild BuildSlipList(Workspace& ws, const SlipLineStyle& style, const GradeChoice& grades);

// A student report: the current student's history of the last `reportDays`
// days under `title`.
using StudentReportPrinter = std::function<void(Workspace& ws, const std::string& title, int reportDays)>;
// Prints a 30-day report for each student who owes a consequence at one of
// the stages of the settings' StageMaskWork, then shows the count in the
// timed notice. Returns the count.
long AutoReports(Workspace& ws, const StudentReportPrinter& printReport);
// "No Auto Reports Today.", "One report printed." or " 5 reports printed."
std::string AutoReportsNotice(long count);

enum class PrintTask { Slips, Attendance, CallHome, AutoReports };

// What the window's boxes say when "Print Tasks" is pressed.
struct PrintTaskChoice {
    bool slips = false;
    bool attendance = false;
    bool callHome = false;
    bool autoReports = false;
    // "Include All Stages" shows: the user left a stage out of the slips.
    bool stagesLeftOut = false;
    SlipLineStyle style;
    GradeChoice grades;
    std::array<bool, kStageCount + 1> stages{};  // [0] "Include All Stages", [i] stage i
    std::string numLists;                        // the copies box
    int autoStageMask = 0;                       // bit i: stage i's automatic-report box
    std::vector<ServeDateRow> serveDates;        // the reminder rows as shown
};

// The printouts of the tasks, each filled in when its printout exists.
struct PrintTaskPrinters {
    // The day's slips; builds the slip list itself from the choice.
    std::function<void(Workspace&, const PrintTaskChoice&)> PrintSlips;
    // The attendance lists from the slip list, NumberOfLists copies.
    std::function<void(Workspace&)> PrintDetentionAttendanceLists;
    // The contact-home requests window's print button.
    std::function<void(Workspace&)> PrintContactHomeRequests;
    StudentReportPrinter PrintStudentReport;

    bool Has(PrintTask task) const;
};

// The printouts this build has for the task manager's tasks; each printout,
// once it exists, is filled in here.
PrintTaskPrinters DayPrintouts();

enum class PrintTasksOutcome {
    Cancelled,       // the batches warning was cancelled: the window stays open
    Done,            // the ticked tasks ran
    NothingListed,   // the attendance-only run found no student; the user was told
    ListNotWritten,  // the slip list could not be written; the user was told
};

// Runs the ticked tasks that have a printout, in order: slips, attendance
// lists, contact-home requests, automatic reports. `taskStarting` is told of
// each as it starts (the window shows its picture). Sets NumberOfLists from
// the copies box and StageMaskWork from the automatic-report boxes before
// their printouts run.
PrintTasksOutcome RunPrintTasks(Workspace& ws, const PrintTaskChoice& choice,
                                const PrintTaskPrinters& printers,
                                const std::function<void(PrintTask)>& taskStarting = {});

}  // namespace varsen
