/*
 * Checks how the day's print tasks are chosen, ordered and run, together with the small functions
 * behind the task window's boxes and captions. The fixture supplies students who owe a detention;
 * BuildSlipList turns them into list.dat, and RunPrintTasks calls the ticked printouts through a
 * set of replaceable functions. Most tests put recording lambdas there to see order and arguments,
 * while one runs the real printouts from DayPrintouts. Results are read from list.dat, the
 * recorded calls, the prompter's messages and the notices shown, and an answer must be queued
 * before a run that asks something.
 */
#include <gtest/gtest.h>

#include "entry/EncoderFixture.h"
#include "printing/TaskManager.h"
#include "store/formats/CallHome.h"

namespace varsen::test {
namespace {

// The owed bit with stage 1, so bit 1; tests for later stages shift by 3 or 4 instead.
constexpr std::uint8_t kOwedAtStage1 = kOwedBit | (1 << 1);

TEST(TaskManagerValuesTest, BoxesReadAsTheWindowShowsThem) {
    // Box 0 is "Include All Grades" and box n belongs to the nth character of the span, so K, 6, 7
    // and 8 are boxes 1 to 4.
    GradeChoice grades{"K678", {}};
    grades.ticked[1] = grades.ticked[2] = grades.ticked[4] = true;  // K, 6 and 8; 7 unticked
    EXPECT_TRUE(GradeIncluded(grades, 'K'));
    EXPECT_FALSE(GradeIncluded(grades, '7'));
    EXPECT_TRUE(GradeIncluded(grades, '8'));
    EXPECT_FALSE(GradeIncluded(grades, '5'));  // outside the span: "Include All Grades"
    grades.ticked[0] = true;
    EXPECT_TRUE(GradeIncluded(grades, '5'));

    // 100 twips a character: the caption grows while it is narrower than 2550.
    const auto width = [](const std::string& text) { return static_cast<int>(text.size()) * 100; };
    EXPECT_EQ(FitStageCaption(2, "Detention", width).box, "#2 - Detention");
    // At 25 characters the caption is 2500 wide, still below 2550, so one more is taken and it
    // stops at 26, after "th". The box adds dots to show the cut; the include text goes without
    // them.
    const StageCaption cut = FitStageCaption(7, "Saturday School in the Library Wing", width);
    EXPECT_EQ(cut.box, "#7 - Saturday School in th...");
    EXPECT_EQ(cut.include, "#7 - Saturday School in th");

    EXPECT_EQ(CallHomeCountCaption(12), "Approximately 12 requests in list.");
    EXPECT_EQ(CallHomeCountCaption(0), "No requests in list");
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit. Text without a number gives 0, and a negative number comes back as it is, without
    // being raised to 0.
    for (auto [box, lists] : std::vector<std::pair<std::string, int>>{
             {"3", 3}, {" 12 copies", 12}, {"", 0}, {"two", 0}, {"+4", 4}, {"-2", -2}})
        EXPECT_EQ(NumberOfListsFrom(box), lists) << box;
    EXPECT_EQ(AutoReportsNotice(0), "No Auto Reports Today.");
    EXPECT_EQ(AutoReportsNotice(1), "One report printed.");
    EXPECT_EQ(AutoReportsNotice(5), " 5 reports printed.");
}

class TaskManagerTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "678";
        grades.gradeSpan = "678";
        grades.ticked.fill(true);
    }
    // A student who owes stage 1 for a recent infraction.
    StudentRecord Owing(const std::string& name, char grade, const std::string& rollKey = "ab") {
        StudentRecord r = Student(name);
        r.SetGradeCode(std::string(1, grade));
        r.SetRollStaffKey(rollKey);
        // The advisor differs from the default roll teacher, so a list made by advisor can be told
        // from one made by roll.
        r.SetAdvisorStaffKey("cd");
        r.SetHistory(History({"DabB1-" + Day(1)}));
        r.SetConsequenceByte(kOwedAtStage1);
        return r;
    }

    GradeChoice grades;
};

TEST_F(TaskManagerTest, TheAttendanceListTakesTheOwingStudentsOfTheTickedGrades) {
    StudentRecord nonProg = Owing("Bell Cara", '7', "cd");
    // This student's consequence byte is 0 and yet she is listed, so her claim rests on the "@"
    // entry and the stage marks and not on the owed bit.
    nonProg.SetHistory(History({"DabB@-" + Day(1)}));
    nonProg.SetConsequenceByte(0);
    nonProg.SetStageMarks("\\.4");
    StudentRecord withdrawn = Owing("Dale Eve", '7');
    withdrawn.SetFlags("??W???");
    StudentRecord offTrack = Owing("Ford Gil", '7');
    offTrack.SetFlags("O?????");
    StudentRecord noHistory = Owing("Gray Hal", '7');
    noHistory.SetHistory(History({}));
    StudentRecord paid = Owing("Hunt Ida", '7');
    paid.SetConsequenceByte(1 << 1);  // stage reached, nothing owed
    // Records are numbered from 1 in this order. Records 1, 2, 3, 8 and 11 are listed; withdrawn,
    // off track, without history, nothing owed, grade "#" and the spare record are left out.
    // Grades 5 and K lie outside the span and come in through "Include All Grades".
    students = {Owing("Able Ann", '6'),
                Owing("Kent Kim", '8'),
                nonProg,
                withdrawn,
                offTrack,
                noHistory,
                paid,
                Owing("Lamb Lee", '5'),
                Owing("Moss Mel", '#'),
                Owing("Zyyy Spare", '7'),
                Owing("Nash Ned", 'K', "qq")};
    Open();

    const SlipListBuild build = BuildSlipList(ws, {}, grades);
    EXPECT_EQ(build.fileError, 0);
    EXPECT_EQ(build.listed, 5);
    // A line is the staff name, a letter and the record number plus 1000. The key "qq" matches no
    // staff name, so it is shown between exclamation marks and the student is not lost from the
    // list.
    EXPECT_EQ(Lines("list.dat"),
              (std::vector<std::string>{"abc a1001", "abc a1002", "def a1003", "abc a1008", "!qq!a1011"}));
    // The build leaves no student current, so later code cannot take the last one read for a
    // chosen one.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(fakes.progress.caption, "Prepairing Data");
    EXPECT_EQ(fakes.progress.maximum, 11);

    // Grade 8 unticked, "Include All Grades" unticked; by advisor, sorted
    // by grade, "@" kept apart.
    grades.ticked[3] = false;
    grades.ticked[0] = false;
    ws.settings.SpecialRequest = "xs";
    // Records 1 and 3, in grades 6 and 7, remain. The grade now stands before the letter, and the
    // non-progressive entry keeps its "@" where the first build wrote "a".
    EXPECT_EQ(BuildSlipList(ws, {.byRoll = false, .sortByGrade = true}, grades).listed, 2);
    EXPECT_EQ(Lines("list.dat"), (std::vector<std::string>{"def 6a1001", "def 7@1003"}));
}

TEST_F(TaskManagerTest, TasksRunInOrderAndOnlyWithTheirPrintouts) {
    students = {Owing("Able Ann", '6'), Owing("Kent Kim", '8')};
    // Only this student owes at stage 3, the one stage in the automatic report mask, so a single
    // report is expected.
    students[1].SetConsequenceByte(kOwedBit | (1 << 3));
    Open();
    // Serves as a marker: if the task manager built a list although slips are ticked, this text
    // would be overwritten.
    dir.Write("list.dat", "done\r\n");

    std::vector<std::string> ran;
    PrintTaskPrinters printers;
    printers.PrintSlips = [&](Workspace&, const PrintTaskChoice&) { ran.push_back("slips"); };
    printers.PrintDetentionAttendanceLists = [&](Workspace& w) {
        // Records the value seen at the time of the call, which proves that the "3" typed in the
        // box reached the site settings before the lists were printed.
        ran.push_back("lists " + std::to_string(w.site.NumberOfLists));
    };
    printers.PrintContactHomeRequests = [&](Workspace&) { ran.push_back("callhome"); };
    printers.PrintStudentReport = [&](Workspace& w, const std::string& title, int days) {
        ran.push_back(title + " " + std::to_string(days) + " " +
                      TrimBlanks(w.store.CurrentStudent.StudentName()));
    };
    std::vector<PrintTask> started;
    PrintTaskChoice choice;
    choice.slips = choice.attendance = choice.callHome = choice.autoReports = true;
    choice.grades = grades;
    choice.numLists = "3";
    choice.autoStageMask = 1 << 3;
    ws.site.PersonInCharge = "Dean";

    EXPECT_EQ(RunPrintTasks(ws, choice, printers, [&](PrintTask t) { started.push_back(t); }),
              PrintTasksOutcome::Done);
    EXPECT_EQ(ran, (std::vector<std::string>{"slips", "lists 3", "callhome",
                                             "30 day Automatic Report for Dean 30 Kent Kim"}));
    EXPECT_EQ(started, (std::vector<PrintTask>{PrintTask::Slips, PrintTask::Attendance, PrintTask::CallHome,
                                               PrintTask::AutoReports}));
    EXPECT_EQ(dir.Read("list.dat"), "done\r\n");  // the slips build their own list
    EXPECT_EQ(ws.settings.StageMaskWork, 1 << 3);
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"notice:One report printed."}));

    // Without their printouts the ticked tasks are passed over.
    ran.clear();
    // Ticked tasks without a function are no error: the run still ends as Done.
    EXPECT_EQ(RunPrintTasks(ws, choice, PrintTaskPrinters{}), PrintTasksOutcome::Done);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(DayPrintouts().Has(PrintTask::Slips));
    EXPECT_TRUE(DayPrintouts().Has(PrintTask::Attendance));
    EXPECT_TRUE(DayPrintouts().Has(PrintTask::CallHome));
    EXPECT_TRUE(DayPrintouts().Has(PrintTask::AutoReports));

    // Attendance lists alone: the task manager builds the list first.
    choice.slips = choice.callHome = choice.autoReports = false;
    EXPECT_EQ(RunPrintTasks(ws, choice, printers), PrintTasksOutcome::Done);
    EXPECT_EQ(Lines("list.dat"), (std::vector<std::string>{"abc a1001", "abc a1002"}));
    EXPECT_EQ(ran, (std::vector<std::string>{"lists 3"}));
}

TEST_F(TaskManagerTest, AnAttendanceRunWithNobodyOwingOrABatchesWarningCancelledPrintsNothing) {
    students = {Owing("Able Ann", '6')};
    // With the byte at 0 and an ordinary staged entry nothing is owed, so the list comes out empty
    // and the run ends before the printout.
    students[0].SetConsequenceByte(0);
    Open();
    bool printed = false;
    PrintTaskPrinters printers;
    printers.PrintDetentionAttendanceLists = [&](Workspace&) { printed = true; };
    PrintTaskChoice choice;
    choice.attendance = true;
    choice.grades = grades;

    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(RunPrintTasks(ws, choice, printers), PrintTasksOutcome::NothingListed);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"No students owe detentions.  There are lists to print"}));
    EXPECT_EQ(fakes.prompter.messages[0].title, "Please Note...");
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_FALSE(fakes.progress.shown);

    // A stage left out of the slips asks first; Cancel runs nothing.
    choice.stagesLeftOut = true;
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Cancel};
    EXPECT_EQ(RunPrintTasks(ws, choice, printers), PrintTasksOutcome::Cancelled);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Warning:");
    EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with("If you are going to print your slips in two"));
    // The flag is not reset between the two runs, so this covers both the empty list and the
    // cancelled warning.
    EXPECT_FALSE(printed);
}

TEST_F(TaskManagerTest, AutoReportsCountTheStudentsOwingAtTheMarkedStages) {
    students = {Owing("Able Ann", '6'), Owing("Kent Kim", '8'), Owing("Lamb Lee", '7'),
                Owing("Zyyy Spare", '7')};
    // Stages 1 and 4 are marked. Record 1 owes at 1 and record 2 at 4; record 3 reached stage 4
    // without owing, and record 4 owes but is a spare record, so two reports are due.
    students[1].SetConsequenceByte(kOwedBit | (1 << 4));
    students[2].SetConsequenceByte(1 << 4);  // reached, not owed
    students[3].SetConsequenceByte(kOwedBit | (1 << 4));
    Open();
    std::vector<long> reported;
    const StudentReportPrinter print = [&](Workspace& w, const std::string&, int) {
        reported.push_back(w.store.CurrentRecordNumber);
    };

    ws.settings.StageMaskWork = (1 << 1) | (1 << 4);
    EXPECT_EQ(AutoReports(ws, print), 2);
    EXPECT_EQ(reported, (std::vector<long>{1, 2}));
    // With no stage marked nothing can match, and the notice is shown all the same.
    ws.settings.StageMaskWork = 0;
    EXPECT_EQ(AutoReports(ws, print), 0);
    EXPECT_EQ(windows.shown,
              (std::vector<std::string>{"notice: 2 reports printed.", "notice:No Auto Reports Today."}));
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(TaskManagerTest, TheDaysPrintoutsPrintTheContactHomeRequestsAndTheAutomaticReports) {
    students = {Owing("Able Ann", '6'), Owing("Kent Kim", '8')};
    Open();
    ws.settings.PageWidth = fakes.printer.pageWidth;
    ws.site.PersonInCharge = "Ms Head";
    // The first line is no request and must outlast the run; the request line is taken out once it
    // has been printed.
    dir.Write("callhome.dat", "zzzzz\r\n" + CallHomeRequestLine("ab", "Kent Kim") + "\r\n");
    PrintTaskChoice choice;
    choice.callHome = choice.autoReports = true;
    choice.autoStageMask = 1 << 1;
    EXPECT_EQ(RunPrintTasks(ws, choice, DayPrintouts()), PrintTasksOutcome::Done);
    EXPECT_EQ(dir.Read("callhome.dat"), "zzzzz\r\n");
    std::vector<std::string> titles;
    for (const auto& it : fakes.printer.items) {
        if (it.text.starts_with("30 day Automatic Report for ") || it.text.starts_with("You have referred"))
            titles.push_back(it.text);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "You have referred this student for discipline many times in the last 21 days.",
                          "30 day Automatic Report for Ms Head", "30 day Automatic Report for Ms Head"}));
    // A report and the checklist for the request, then the two automatic reports.
    EXPECT_EQ(fakes.printer.documentsEnded, 4);
}

TEST_F(TaskManagerTest, SortByGradeMarkerFile) {
    EXPECT_FALSE(SortByGradeMarked(ws.paths.WorkingDir));
    ASSERT_EQ(MarkSortByGrade(ws.paths.WorkingDir, true), 0);
    EXPECT_EQ(dir.Read("SortByGrade.dat"), "");
    EXPECT_TRUE(SortByGradeMarked(ws.paths.WorkingDir));
    ASSERT_EQ(MarkSortByGrade(ws.paths.WorkingDir, false), 0);
    EXPECT_FALSE(SortByGradeMarked(ws.paths.WorkingDir));
    // Removing a marker that is already gone counts as success, so callers need not check for it
    // first.
    EXPECT_EQ(MarkSortByGrade(ws.paths.WorkingDir, false), 0);
}

}  // namespace
}  // namespace varsen::test
