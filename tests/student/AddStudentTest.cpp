/*
 * Checks adding a student from the form's boxes to the student file: validation, the stored
 * record, the end marker behind it, and the request sent for some roles. The fixture builds a
 * school of 100 students on disk, loads a small staff table and points the workspace at a recorder
 * for requests. A test usually takes a valid form, changes a box or a setting, calls AddNewStudent
 * and then compares the result with the file and the record count. The remaining tests cover the
 * helpers for grades, group flags, staff boxes and the group file.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/StaffCodePrompt.h"
#include "entry/EntryWindow.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/GroupFile.h"
#include "store/formats/StaffTable.h"
#include "student/AddStudent.h"
#include "student/EditBio.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

// Gives a key the staff table does not hold, as a staff-code window could
// after its own table moved on.
class StrayKeyPrompt : public StaffCodePrompt {
public:
    // Whatever code was typed, the answer is a key that no line of the fixture's teacher.dat
    // starts with.
    std::optional<std::string> AskForStaffKey(Workspace&, const std::string&) override { return "qq"; }
};

// A school of 100 students, the staff "abc" (ab), "def" (cd) and "none" (no),
// grades 9 to 12.
class AddStudentTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        dir.Write("teacher.dat", "ababc\r\ncddef\r\nnonone\r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        FreshSchool();
        ws.settings.SchoolName = "Lakeside";
        ws.settings.GradeSpan = "9ABC";
        ws.settings.DefaultStageMask = 6;
        // The workspace holds only a pointer; the recorder is a member of the fixture and so
        // outlives each test body.
        ws.requests = &requests;
    }
    // The 100 students as they were, and nothing sent or asked yet.
    void FreshSchool() {
        // Both files are closed before BuildSchool writes them anew, then reopened, and the record
        // count is set back to match. Role, user id and settings are not reset here, so a loop
        // over cases must set those itself.
        ws.store.students.Close();
        ws.store.extensions.Close();
        BuildSchool(dir.Path(), {.students = 100, .entriesPerStudent = 0});
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 100;
        requests.sent.clear();
        fakes.prompter.messages.clear();
    }
    // A form that passes every check as it stands, so a test can break one box and know the cause
    // of a refusal. The blanks around the name and the ethnic code are deliberate input for
    // trimming, and the advisor is left unset to exercise the default.
    NewStudentForm Form() const {
        NewStudentForm form;
        form.name = " Anna Smith ";
        form.phone = "555-0101";
        form.roll = "ABC";
        form.grade = "10";
        form.ethnic = " ab ";
        form.flags = "W";
        form.number = "4711";
        form.date = ws.dates.dt;
        return form;
    }

    RecordingRequests requests;
};

TEST_F(AddStudentTest, TheNewStudentGoesBehindTheLastOneAndTheMarkerOneFurther) {
    // Only the first 100 records are compared, because record 101 held the end marker and is
    // overwritten by the new student.
    const std::string before = dir.Read("maindata.dat").substr(0, 100 * kStudentRecordLength);
    NewStudentForm form = Form();
    const NewStudentResult result = AddNewStudent(ws, form);

    ASSERT_TRUE(result.added) << result.warning;
    EXPECT_EQ(ws.store.RecordCount, 101);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 101);
    EXPECT_EQ(dir.Read("maindata.dat").substr(0, 100 * kStudentRecordLength), before);
    const StudentRecord added = OnDisk(101);
    EXPECT_EQ(added, ws.store.CurrentStudent);
    // The last name is stored first and the field is filled up with blanks, so "Anna Smith"
    // becomes "Smith Anna" plus padding.
    EXPECT_EQ(added.StudentName(), "Smith Anna                  ");
    EXPECT_EQ(added.RollStaffKey(), "ab");
    EXPECT_EQ(added.AdvisorStaffKey(), "no");  // an empty box stands for "none"
    // Grades above 9 are stored as letters: 10 is A, 11 is B and 12 is C.
    EXPECT_EQ(added.GradeCode(), "A");
    EXPECT_EQ(added.EthnicCode(), "AB");
    EXPECT_EQ(added.Flags(), "W?????");
    EXPECT_EQ(added.Phone(), "555-0101      ");
    EXPECT_EQ(added.StudentNumber(), "4711      ");
    EXPECT_EQ(added.DataSinceCode(), ws.dates.dj);
    EXPECT_EQ(added.ConsequenceMask(), 6);
    EXPECT_EQ(added.EditMark(), "C");
    EXPECT_TRUE(OnDisk(102).IsEndMarker());
    EXPECT_TRUE(requests.sent.empty());
    // The boxes show what was stored: the name trimmed, the staff codes found.
    EXPECT_EQ(form.name, "Anna Smith");
    EXPECT_EQ(form.roll, "abc ");
    EXPECT_EQ(form.advisor, "none");
}

TEST_F(AddStudentTest, ARefusedStudentLeavesTheFileAsItWas) {
    // Built from the school name and the grade span that SetUp puts into the settings.
    const std::string gradeWarning = "Valid grades at Lakeside are: 9ABC";
    struct Case {
        const char* what;
        std::function<void(NewStudentForm&)> change;
        std::string warning;
        NewStudentBox box;
    };
    const std::vector<Case> cases = {
        {"no name", [](NewStudentForm& f) { f.name = "  "; }, std::string(kNoNameWarning),
         NewStudentBox::Name},
        {"one word", [](NewStudentForm& f) { f.name = "Anna"; }, std::string(kNoBlankWarning),
         NewStudentBox::Name},
        {"three words", [](NewStudentForm& f) { f.name = "Anna Mae Smith"; }, std::string(kTwoBlanksWarning),
         NewStudentBox::Name},
        {"unknown roll code", [](NewStudentForm& f) { f.roll = "xyz"; }, std::string(kInvalidStaffCode),
         NewStudentBox::Roll},
        {"advisor code with a blank", [](NewStudentForm& f) { f.advisor = "a c"; },
         std::string(kInvalidStaffCode), NewStudentBox::Advisor},
        {"empty grade", [](NewStudentForm& f) { f.grade = ""; }, gradeWarning, NewStudentBox::Grade},
        {"ethnic code of three", [](NewStudentForm& f) { f.ethnic = "abc"; }, std::string(kEthnicWarning),
         NewStudentBox::Ethnic},
        {"no date", [](NewStudentForm& f) { f.date = "textDate"; }, std::string(kDataSinceWarning),
         NewStudentBox::Date},
    };
    // One copy serves all rows, since a refusal must leave the whole file unchanged, end marker
    // included. A row that did write would also upset the rows after it.
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        NewStudentForm form = Form();
        c.change(form);
        const NewStudentResult result = AddNewStudent(ws, form);
        EXPECT_FALSE(result.added) << c.what;
        EXPECT_EQ(result.warning, c.warning) << c.what;
        EXPECT_EQ(result.box, c.box) << c.what;
        EXPECT_EQ(dir.Read("maindata.dat"), before) << c.what;
        EXPECT_EQ(ws.store.RecordCount, 100) << c.what;
    }
}

// The date data are collected since is read as the biographical editor
// reads it: a day of the open school year up to today, with the editor's
// reasons for a day that is not.
TEST_F(AddStudentTest, TheDataSinceDateIsADayOfTheOpenYearUpToToday) {
    // A date typed without a year is placed in this school year, which runs on into the next
    // calendar year. So "04-15" means April 2009 and is refused as after today, not as outside the
    // year. "10-14-2007" names its year and falls before the open one.
    ws.dates.OpenYear = 2008;
    struct Case {
        const char* typed;
        std::string warning;
    };
    const std::vector<Case> refused = {
        {"10-16", std::string(kDataSinceAfterTodayWarning)},
        {"04-15", std::string(kDataSinceAfterTodayWarning)},
        {"10-14-2007", std::string(kDataSinceOutsideYearWarning)},
        {"10-16-08", std::string(kDataSinceAfterTodayWarning)},
    };
    const std::string before = dir.Read("maindata.dat");
    for (const Case& c : refused) {
        NewStudentForm form = Form();
        form.date = c.typed;
        const NewStudentResult result = AddNewStudent(ws, form);
        EXPECT_FALSE(result.added) << c.typed;
        EXPECT_EQ(result.warning, c.warning) << c.typed;
        EXPECT_EQ(result.box, NewStudentBox::Date) << c.typed;
        EXPECT_EQ(dir.Read("maindata.dat"), before) << c.typed;
    }
    NewStudentForm form = Form();
    form.date = "10-14";
    ASSERT_TRUE(AddNewStudent(ws, form).added);
    const std::chrono::year_month_day october14{std::chrono::year{2008}, std::chrono::October,
                                                std::chrono::day{14}};
    // The record holds a day code, not the typed text, so it is decoded back to a calendar day
    // before comparing.
    EXPECT_EQ(DayOfCode(ws.dates, OnDisk(101).DataSinceCode(), Today(ws)), october14);
}

TEST_F(AddStudentTest, AKeyTheStaffTableDoesNotHoldIsNeverWritten) {
    StrayKeyPrompt stray;
    ws.staffCodePrompt = &stray;
    NewStudentForm form = Form();
    // The code "newc" is not in the staff table, so the lookup goes to the prompt, which answers
    // "qq". That key must be checked against the table again before anything is written.
    form.advisor = "newc";
    const NewStudentResult result = AddNewStudent(ws, form);
    EXPECT_FALSE(result.added);
    EXPECT_EQ(result.warning, kInvalidStaffCode);
    EXPECT_EQ(ws.store.RecordCount, 100);
    EXPECT_TRUE(OnDisk(101).IsEndMarker());
}

TEST_F(AddStudentTest, GradesAreTheSchoolsGradesByLetterOrNumber) {
    // Letters match in either case and numbers are converted first, so "a" and "10" both give 'A'.
    // The result must also lie in the span: "8", "13" and "0" are numbers but name no grade of
    // "9ABC".
    const struct {
        const char* box;
        std::optional<char> code;
    } cases[] = {
        {"a", 'A'},           {"B", 'B'},           {"c", 'C'},          {"10", 'A'},
        {" 9 ", '9'},         {"", std::nullopt},   {"x", std::nullopt}, {"8", std::nullopt},
        {"13", std::nullopt}, {"-1", std::nullopt}, {"K", std::nullopt}, {"0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GradeCodeOf(c.box, "9ABC"), c.code) << '"' << c.box << '"';
    // Kindergarten is typed as such, never read from a box without a number.
    EXPECT_EQ(GradeCodeOf("k", "K123"), 'K');
    EXPECT_EQ(GradeCodeOf("0", "K123"), 'K');
    EXPECT_EQ(GradeCodeOf("", "K123"), std::nullopt);
}

TEST_F(AddStudentTest, EditorsAndContributorsSendTheStudentAsSevenFields) {
    struct Case {
        const char* role;
        const char* userId;
        bool added;
        bool sent;
    };
    const Case cases[] = {
        {"Edit", "mlane", true, true},
        {"Contribute", "mlane", true, true},
        // The publisher's own goes too, unmarked (sharing/requests/RequestsSeen.h).
        {"Publish", "mlane", true, true},
        {"Edit", "", false, false},  // no user id: the request could not be sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role + std::string("/") + c.userId);
        // Each row needs the school back at 100 students with no recorded requests or messages, as
        // a row that adds leaves 101 behind.
        FreshSchool();
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = c.userId;
        // Only the refused row brings up a message box, so only that row queues an answer.
        if (!c.added)
            fakes.prompter.answers = {MsgAnswer::Ok};
        NewStudentForm form = Form();
        form.advisor = "def ";  // as the box shows a code found by an earlier press
        EXPECT_EQ(AddNewStudent(ws, form).added, c.added);
        EXPECT_EQ(ws.store.RecordCount, c.added ? 101 : 100);
        if (!c.added) {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText(c.role));
            EXPECT_TRUE(OnDisk(101).IsEndMarker());
        }
        if (!c.sent) {
            EXPECT_TRUE(requests.sent.empty());
            continue;
        }
        // Wrapping one side in std::string compares the text; two plain character pointers would
        // compare addresses.
        EXPECT_EQ(OnDisk(101).EditMark(), c.role == std::string("Publish") ? "C" : "X");
        // The request carries the four-character staff codes, "abc " and "def ", where the record
        // stores the two-character keys. The ethnic code and the date are not among the seven
        // fields.
        const std::vector<RecordingRequests::Sent> expected = {
            {"ADD",
             "mlane",
             {"Smith Anna                  ", "A", "555-0101      ", "4711      ", "abc ", "def ",
              "W?????"}}};
        EXPECT_EQ(requests.sent, expected);
    }
}

TEST_F(AddStudentTest, ADoubleClickedGroupTogglesItsLetterInTheRegister) {
    // The group's first character is the flag. It goes into the first free '?' slot, or is taken
    // out if already there. With all six slots taken by other letters the flags stay as they are.
    EXPECT_EQ(ToggleGroupFlag("??????", "W-Withdrawn Students"), "W?????");
    EXPECT_EQ(ToggleGroupFlag("FW????", "W-Withdrawn Students"), "F?????");
    EXPECT_EQ(ToggleGroupFlag("ABCDEF", "W-Withdrawn Students"), "ABCDEF");
    EXPECT_EQ(StaffBoxLeft(""), "none");
    EXPECT_EQ(StaffBoxLeft("ABCDE"), "abcd");
}

TEST_F(AddStudentTest, TheGroupFileKeepsEachWritersDefaultAndReadsItsCountOfLines) {
    const GroupFile groups(dir.Path());
    const GroupFileReading created = groups.ReadForNewStudent();
    EXPECT_EQ(created.error, 0);
    EXPECT_EQ(Lines("flag.dat"), (std::vector<std::string>{"2", "W-Withdrawn Students", "?-Whole School"}));
    EXPECT_EQ(created.groups, (std::vector<std::string>{"W-Withdrawn Students", "?-Whole School"}));
    // The window lists the groups in a different order from the file, so the two expectations are
    // not interchangeable.
    EXPECT_EQ(OpenAddStudent(ws).groups,
              (std::vector<std::string>{"?-Whole School", "W-Withdrawn Students"}));

    // Unlike the read above, this replaces the flag.dat that already exists, with its own six
    // groups.
    ASSERT_EQ(groups.CreateFlags(), 0);
    EXPECT_EQ(dir.Read("flag.dat"),
              " 6\r\n!-7 day kids\r\n?-whole school\r\nF-Female Students\r\n"
              "M-Male Students\r\nW-Withdrawn Students\r\nO-Off Track\r\n");
    // An existing file is read, not replaced; lines after the counted ones are not groups.
    dir.Write("flag.dat", "1\r\nX-Band\r\nY-not counted\r\n");
    EXPECT_EQ(groups.ReadForNewStudent().groups, (std::vector<std::string>{"X-Band"}));
}

}  // namespace
}  // namespace varsen::test
