/*
 * Runs the tools that change all student records at once: emptying histories, swapping two staff
 * members' groups, flipping the two staff keys and setting a common start date. A test first
 * alters the students in memory, calls Open, queues the prompter's answers and inputs, and then
 * runs the tool. Results are read back from disk, so a change made only in memory would not pass.
 * Where a tool must refuse, the file bytes are compared with a copy taken after Open.
 */
#include "maintenance/SemesterTools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/SemesterFixture.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

class SemesterToolsTest : public SemesterFixture {
protected:
    // Gives the keys as roll/advisor, such as "cd/ab"; an unset key shows as two blanks.
    std::string Keys(long n) const { return OnDisk(n).RollStaffKey() + "/" + OnDisk(n).AdvisorStaffKey(); }
};

TEST_F(SemesterToolsTest, ZeroOutWithTheCodeEmptiesEveryHistoryAndEndsTheProgram) {
    // Set to a value other than 0, so that the check for 0 afterwards proves it was cleared.
    students[0].SetConsequenceByte(5);
    Open();
    // One Ok for each of the two warnings; the code is asked for separately and comes from the
    // input queue.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    fakes.prompter.inputs = {"617"};
    EXPECT_TRUE(Ends([&] { ZeroOutStudentRecords(ws, &fakes.progress); }));

    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "WARNING!!!");
    EXPECT_TRUE(fakes.prompter.prompts[0].masked);
    EXPECT_EQ(fakes.prompter.prompts[0].title, kZeroOutCodeTitle);
    EXPECT_EQ(windows.shown, std::vector<std::string>{"notice:Student records cleared. Relaunch program."});
    for (long n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const StudentRecord after = OnDisk(n);
        // Eight slashes fill the first cell and 168 blanks the other 21, so the length stays at
        // 176.
        EXPECT_EQ(after.History(), "////////" + std::string(168, ' '));
        EXPECT_EQ(after.DataSinceCode(), ws.dates.dj);
        EXPECT_EQ(after.Demerits(), "0 ");
        EXPECT_EQ(after.ConsequenceByte(), 0);
        EXPECT_EQ(after.StageMarks(), "..4");
        EXPECT_EQ(after.StudentName(), students[n - 1].StudentName());
    }
    // The extension file shrinks to its counter record alone, since no history links into it any
    // more.
    EXPECT_EQ(dir.Read("extend.dat"), ExtensionRecord::Counter(1).Bytes());
}

TEST_F(SemesterToolsTest, ZeroOutChangesNothingWithoutEveryYes) {
    struct Case {
        const char* why;
        std::string role;
        std::vector<MsgAnswer> answers;
        std::vector<std::optional<std::string>> inputs;
        std::vector<std::string> notices;
    };
    const std::string refused = "notice:" + std::string(kZeroOutRefused);
    // A wrong or cancelled code brings the refusal notice, while a cancelled second warning or the
    // subscriber role ends without one. In all four cases the program must keep running.
    const std::vector<Case> cases = {
        {"a wrong code", "", {MsgAnswer::Ok, MsgAnswer::Ok}, {"716"}, {refused}},
        {"the code box cancelled", "", {MsgAnswer::Ok, MsgAnswer::Ok}, {std::nullopt}, {refused}},
        {"the second warning cancelled", "", {MsgAnswer::Ok, MsgAnswer::Cancel}, {}, {}},
        {"a subscriber", "Subscribe", {MsgAnswer::Ok}, {}, {}},
    };
    Open();
    const std::string before = dir.Read("maindata.dat") + dir.Read("extend.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ws.paths.NetUserStatus = c.role;
        // Notices and queues are replaced for each case, so nothing left from the one before can
        // be taken for its result.
        windows.shown.clear();
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        fakes.prompter.inputs.assign(c.inputs.begin(), c.inputs.end());
        EXPECT_FALSE(Ends([&] { ZeroOutStudentRecords(ws, &fakes.progress); }));
        EXPECT_EQ(windows.shown, c.notices);
        EXPECT_EQ(dir.Read("maindata.dat") + dir.Read("extend.dat"), before);
    }
}

TEST_F(SemesterToolsTest, SwapsMoveOneFieldOnlyAndAGroupSwappedWithItselfStays) {
    students[0].SetRollStaffKey("ab");
    students[0].SetAdvisorStaffKey("cd");
    students[1].SetRollStaffKey("o1");
    Open();
    struct Case {
        const char* why;
        GroupField field;
        std::string first, second;
        std::vector<std::string> keysAfter;
    };
    // Before: ab/cd, o1 with no advisor, cd/ab.
    const std::vector<Case> cases = {
        {"roll rooms of abc and def", GroupField::RollRoom, "abc", "DEF", {"cd/cd", "o1/  ", "ab/ab"}},
        {"the same group twice", GroupField::RollRoom, "def", "def", {"cd/cd", "o1/  ", "ab/ab"}},
        {"advisors of abc and def", GroupField::Advisor, "abc", "def", {"cd/ab", "o1/  ", "ab/cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fakes.prompter.inputs = {c.first, c.second};
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(SwapTwoGroups(ws, c.field, &fakes.progress), SemesterStatus::Done);
        EXPECT_EQ((std::vector<std::string>{Keys(1), Keys(2), Keys(3)}), c.keysAfter);
    }
    EXPECT_EQ(fakes.prompter.messages.back().text, "Swap abc 's group with def 's group?");
}

TEST_F(SemesterToolsTest, ASwapWithACodeThatNamesNobodyIsRefused) {
    Open();
    const std::string before = dir.Read("maindata.dat");
    // The first code is valid, so the refusal can only come from the second; the queued Ok answers
    // the error message.
    fakes.prompter.inputs = {"abc", "x-y"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(SwapTwoGroups(ws, GroupField::RollRoom, &fakes.progress), SemesterStatus::Invalid);
    EXPECT_EQ(fakes.prompter.messages.back().text, "x-y is not a staff code.");
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

TEST_F(SemesterToolsTest, FlippingTwiceGivesEveryRecordBack) {
    Open();
    const std::string before = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(FlipRollAndAdvisorCodes(ws, &fakes.progress), SemesterStatus::Done);
    // Checked between the two flips, because two calls that did nothing would also leave the file
    // unchanged.
    EXPECT_EQ(Keys(3), "ab/cd");
    EXPECT_EQ(FlipRollAndAdvisorCodes(ws, &fakes.progress), SemesterStatus::Done);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

TEST_F(SemesterToolsTest, DataCollectedSinceIsSetForEveryRecordOnlyForADate) {
    students.push_back(Student("Ng Al"));
    students.push_back(Student("Oz Bo"));
    // Index 4 is record 5, the one whose date the prompt offers as its default.
    students[4].SetDataSinceCode(Day(40));
    Open();
    const std::string before = dir.Read("maindata.dat");

    fakes.prompter.inputs = {"13/40/08"};
    // Yes answers the question about changing all records, and Ok closes the message that follows
    // when the date is found invalid.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_EQ(SetDataCollectedSince(ws, &fakes.progress), SemesterStatus::Invalid);
    // Record 5's date is offered; the question comes before the check.
    EXPECT_EQ(fakes.prompter.prompts[0].defaultText, GridDate(40) + "-08");
    EXPECT_EQ(fakes.prompter.messages.back().text, "13/40/08 is not a valid date. Please try again.");
    EXPECT_EQ(dir.Read("maindata.dat"), before);

    fakes.prompter.inputs = {"09-02-08"};
    fakes.prompter.answers = {MsgAnswer::Yes};
    EXPECT_EQ(SetDataCollectedSince(ws, &fakes.progress), SemesterStatus::Done);
    // The question is still the last message, so no error came after it.
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "Change ALL student records to show the date added as: 09-02-08?");
    const std::string code = ConvertDateCode(ws.dates, "09-02-08", fakes.clock.Now().date);
    for (long n = 1; n <= 5; ++n)
        EXPECT_EQ(OnDisk(n).DataSinceCode(), code);
}

}  // namespace
}  // namespace varsen::test
