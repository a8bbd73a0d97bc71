/*
 * Applies the requests that editors send to the publisher for log lines, staff codes, groups and
 * students' flags, and checks the files and the refusals that follow. Most tests build a single
 * RequestLine with Request and hand it to a handler or to DispatchRequest directly. The last one
 * sends requests from an editor's workspace through the shared folder and has CheckForRequests
 * apply them together. Files are compared whole or line by line, so a refused request that changed
 * anything would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SharingFixture.h"
#include "entry/WrongTeach.h"
#include "sharing/requests/RequestDispatch.h"
#include "sharing/requests/StaffGroupRequestHandlers.h"
#include "store/changes/Requests.h"
#include "store/changes/StudentRequests.h"
#include "store/formats/GroupFile.h"
#include "store/records/StudentRecord.h"

namespace varsen::test {
namespace {

// The publisher "pat" of the sharing fixture (Ann Baker 1001, Mary Lane
// without a number, Theo Moss 1003; staff "abc" and "def") with a group file
// whose second group's caption holds a comma, as an older group editor let
// it be written.
class StaffGroupRequestHandlersTest : public SharingFixture {
protected:
    void SetUp() override {
        SharingFixture::SetUp();
        dir.Write("flag.dat", kGroups);
    }
    // The fixed date, time, user and station come back in the log lines and in the question to the
    // publisher's user, so the tests there spell out the same values.
    static RequestLine Request(const std::string& code, const std::string& payload) {
        return {code, "10/15/2008", "9:30:00 AM", "ed", "Eddie", "no", {payload}};
    }
    // Mary Lane's identifier: her name field, blanks and all.
    static std::string Mary() {
        // The flags follow the name in the payload without a separator, so the name must fill its
        // whole width for the handler to find where they begin.
        std::string name = "Lane Mary";
        name.resize(kStudentNameWidth, ' ');
        return name;
    }

    // The first line counts the groups, and each further line is a letter, a dash and a caption.
    // Tests compare these raw bytes to prove that nothing was rewritten.
    static constexpr const char* kGroups = " 3\r\nB-Band\r\nC-Smith, Jones\r\n?-whole school\r\n";
    // Two characters of key come before each code: "ababc" is key "ab" with code "abc". The
    // "zzzzzz" line closes the list and has to stay last.
    static constexpr const char* kStaff = "ababc\r\ncddef\r\nzzzzzz\r\n";
};

TEST_F(StaffGroupRequestHandlersTest, LogAndTickleAppendALineToTheRequestLogOfTheMonthApplied) {
    struct Case {
        unsigned month, day;
        const char* code;
        const char* text;
        const char* file;
    };
    // The request's own date never chooses the file.
    const std::vector<Case> cases{
        {9, 15, "LOG", "edi", "Log For Sepember.txt"},
        {10, 2, "LOG", "Failed attempt to change password", "Log For October.txt"},
        {10, 3, "TKL", "Tickle Publisher", "Log For October.txt"},
        {1, 31, "TKL", "Tickle Publisher", "Log For January.txt"},
    };
    // Two rows fall in October, so their lines add up here and the second must be appended to the
    // first, not replace it.
    std::vector<std::string> october;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The clock's year, 2009, and in three rows its month differ from the request's
        // 10/15/2008. A file chosen by the request's date would have the wrong month in the
        // September and January rows.
        fakes.clock.Set(2009, c.month, c.day);
        const RequestOutcome outcome = DispatchRequest(ws, Request(c.code, c.text));
        ASSERT_TRUE(outcome.applied) << outcome.refusal;
        const std::string line = std::string("10/15/2008,9:30:00 AM,ed,Eddie,") + c.text;
        if (c.month == 10) {
            october.push_back(line);
            EXPECT_EQ(SharedLines(c.file), october);
        } else {
            EXPECT_EQ(SharedLines(c.file), std::vector<std::string>{line});
        }
    }
}

TEST_F(StaffGroupRequestHandlersTest, AStaffCodeTheUserAcceptsJoinsTheStaffFileUnderANewKey) {
    // A table not read yet is read first: written back, it would hold the new code alone.
    ws.staff = {};
    fakes.prompter.answers = {MsgAnswer::Yes};
    const RequestOutcome outcome = ReqStf(ws, Request("STF", "ghi "));
    ASSERT_TRUE(outcome.applied) << outcome.refusal;
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    const MessageRequest& asked = fakes.prompter.messages[0];
    EXPECT_EQ(asked.title, "New Staff Code: ghi ");
    EXPECT_EQ(asked.text,
              "At 9:30:00 AM on 10/15/2008 ed has requested that a new staff code: ghi  be added from "
              "Eddie's computer station.");
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    // The new row takes its place by order before the closing line, with the code padded to four
    // characters. Its key "g1" is one that no other row uses.
    EXPECT_EQ(Lines("teacher.dat"), (std::vector<std::string>{"ababc", "cddef", "g1ghi ", "zzzzzz"}));
    EXPECT_EQ(ws.staff.FindCode("ghi")->key, "g1");
}

TEST_F(StaffGroupRequestHandlersTest, AStaffCodeNotAddedLeavesTheStaffFileAsItWas) {
    struct Case {
        const char* code;
        std::vector<MsgAnswer> answers;  // none: nothing is asked
        const char* refusal;             // nullptr: applied without a word
    };
    // Only the first row reaches the user. A code already listed, in whatever case, counts as
    // applied without a question, and an unusable code is refused before anyone is asked.
    const std::vector<Case> cases{
        {"ghi ", {MsgAnswer::No}, "pat has rejected your request to add staff member:ghi "},
        {"abc ", {}, nullptr},  // listed already
        {"DEF", {}, nullptr},
        {"g!h ", {}, "contains an illegal character"},
        {"none", {}, "special meaning"},  // reserved: no staff file of this school lists it
        {"zzzz", {}, "reserved for the end of the staff list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        fakes.prompter.messages.clear();
        const RequestOutcome outcome = ReqStf(ws, Request("STF", c.code));
        EXPECT_EQ(fakes.prompter.messages.size(), c.answers.size());
        if (c.refusal) {
            EXPECT_FALSE(outcome.applied);
            EXPECT_NE(outcome.refusal.find(c.refusal), std::string::npos) << outcome.refusal;
            // A refusal travels back to the editor in a comma-separated "REJ," line, where a comma
            // of its own would split the text.
            EXPECT_EQ(outcome.refusal.find(','), std::string::npos) << outcome.refusal;
        } else {
            EXPECT_TRUE(outcome.applied) << outcome.refusal;
        }
        EXPECT_EQ(dir.Read("teacher.dat"), kStaff);
        EXPECT_EQ(ws.staff.rows.size(), 2u);
    }
}

TEST_F(StaffGroupRequestHandlersTest, ANewGroupGoesFirstAndEveryGroupLineStaysWhole) {
    // "b" is free beside "B": letters are compared exactly.
    const RequestOutcome outcome = ReqFlg(ws, Request("FLG", "+b-Bees"));
    ASSERT_TRUE(outcome.applied) << outcome.refusal;
    // The count goes from 3 to 4 and the new group comes first. "C-Smith, Jones" must come through
    // unbroken, although its comma could be taken for a field separator.
    EXPECT_EQ(Lines("flag.dat"),
              (std::vector<std::string>{" 4", "b-Bees", "B-Band", "C-Smith, Jones", "?-whole school"}));
}

TEST_F(StaffGroupRequestHandlersTest, ANewGroupThatCannotBeRegisteredLeavesTheGroupFileAsItWas) {
    struct Case {
        std::string payload;
        std::string refusal;
    };
    // The "C-Choir" row shows that a letter is found in use even where its caption holds a comma.
    // The long caption is one character over kMaxGroupCaption, the shortest that must fail.
    const std::vector<Case> cases{
        {"+B-Brass", "The letter for your flag: B-Brass is already in use."},
        {"+C-Choir", "The letter for your flag: C-Choir is already in use."},
        {"+M-Boys", "reserved"},
        {"+x-", "enter a name"},
        {"+x-Say \"hi\"", "double quote"},
        {"+x-Tab\there", "control character"},
        {"+x-" + std::string(kMaxGroupCaption + 1, 'a'), "at most"},
        {"+xy-Two letters", "not a flag character"},
        {"+", "not a flag character"},
        {"*x-Star", "neither a new group nor a student's flags"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const RequestOutcome outcome = ReqFlg(ws, Request("FLG", c.payload));
        EXPECT_FALSE(outcome.applied);
        EXPECT_NE(outcome.refusal.find(c.refusal), std::string::npos) << outcome.refusal;
        EXPECT_EQ(outcome.refusal.find(','), std::string::npos) << outcome.refusal;
        EXPECT_EQ(dir.Read("flag.dat"), kGroups);
    }
}

TEST_F(StaffGroupRequestHandlersTest, AStudentsFlagsAreSetByNumberOrNameAndMarked) {
    struct Case {
        std::string payload;
        long record;
        std::string flags;
    };
    // After ">" comes the student, as a number in brackets or as the padded name, and then six
    // flag characters. Mary Lane has no number and can be reached only by name.
    const std::vector<Case> cases{
        {">[1001]Bb????", 1, "Bb????"},
        {">" + Mary() + "C?????", 2, "C?????"},
        {">[1003]B\x02??? ", 3, "B\x02??? "},  // the repeat mark and a blank slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const StudentRecord before = OnDisk(c.record);
        const RequestOutcome outcome = ReqFlg(ws, Request("FLG", c.payload));
        ASSERT_TRUE(outcome.applied) << outcome.refusal;
        // The expected record is the old one with just the flags and the edit mark changed.
        // Comparing all its bytes shows a change to any other field.
        StudentRecord expected = before;
        expected.SetFlags(c.flags);
        expected.SetEditMark("W");
        EXPECT_EQ(OnDisk(c.record).Bytes(), expected.Bytes());
    }
    // Applying flags must not move the publisher's user to another record.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(StaffGroupRequestHandlersTest, FlagsThatAreNoRegisterOrNameNoStudentChangeNoRecord) {
    struct Case {
        std::string payload;
        std::string refusal;
    };
    // Five and seven flags fail alike, being too few and too many, while "\x01" and the double
    // quote fail as characters; "\x02" is allowed, as the test above shows. The last two rows have
    // an empty and an unclosed bracket.
    const std::vector<Case> cases{
        {">[1001]B?", "not 6 flag characters"},
        {">[1001]B??????", "not 6 flag characters"},
        {">[1001]B\x01????", "not 6 flag characters"},
        {">[1001]B\"????", "not 6 flag characters"},
        {">[9999]??????", "no student has the number 9999"},
        {">Nobody" + std::string(kStudentNameWidth - 6, ' ') + "??????", "no student is named Nobody"},
        {">[]??????", "does not name a student"},
        {">[1001??????", "does not name a student"},
    };
    const std::string files = dir.Read("maindata.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const RequestOutcome outcome = ReqFlg(ws, Request("FLG", c.payload));
        EXPECT_FALSE(outcome.applied);
        EXPECT_NE(outcome.refusal.find(c.refusal), std::string::npos) << outcome.refusal;
        EXPECT_EQ(dir.Read("maindata.dat"), files);
    }
}

// What an editor sends is applied by one call of the publisher: the flags it
// set, the staff code it added once the publisher's user agrees, and a new
// group whose letter the publisher has already, answered with a refusal.
TEST_F(StaffGroupRequestHandlersTest, AnEditorsStaffAndGroupRequestsAreAppliedByOneCheck) {
    // The editor's staff table is loaded first, because WrongTeachAdd adds its code to that table.
    ASSERT_EQ(LoadStaffTable(editor.staff, editor.paths.WorkingDir), StaffFileStatus::Complete);
    const StudentRecord theo(editor.store.students.Read(3));
    SendFlagChange(editor, theo, "B?????");
    ASSERT_EQ(WrongTeachAdd(editor, "ghi").outcome, WrongTeachAddOutcome::Added);
    SendRequest(editor, kFlagRequestCode, "ed", {"+B-Brass"});
    SendRequest(editor, kLogRequestCode, "ed", {"edi"});

    // One answer is enough: of the four requests only the staff code asks the user.
    fakes.prompter.answers = {MsgAnswer::Yes};
    sharing.CheckForRequests(ws);
    EXPECT_FALSE(InShared("ed.req"));
    // Four requests lead to one publish, not one for each, and the refused group does not hold
    // back the others.
    EXPECT_EQ(sharing.publishes, 1);
    EXPECT_EQ(OnDisk(3).Flags(), "B?????");
    EXPECT_EQ(OnDisk(3).EditMark(), "W");
    EXPECT_EQ(Lines("teacher.dat"), (std::vector<std::string>{"ababc", "cddef", "g1ghi ", "zzzzzz"}));
    EXPECT_EQ(dir.Read("flag.dat"), kGroups);
    const std::vector<std::string> refusals = Refusals("ed");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(refusals[0].starts_with("REJ,")) << refusals[0];
    EXPECT_NE(refusals[0].find("The letter for your flag: B-Brass is already in use."), std::string::npos)
        << refusals[0];
    ASSERT_EQ(SharedLines("Log For October.txt").size(), 1u);
    EXPECT_TRUE(SharedLines("Log For October.txt")[0].ends_with(",ed,His/Her,edi"));
}

}  // namespace
}  // namespace varsen::test
