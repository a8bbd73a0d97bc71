#include <gtest/gtest.h>

#include <algorithm>
#include "base/FileSystem.h"
#include "groups/AutoFlag.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/StaffTable.h"
#include "store/records/Names.h"
#include "support/OutboxRequests.h"

namespace varsen::test {
namespace {

using Sent = RecordingRequests::Sent;

class AutoFlagTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.requests = &requests;
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }
    // A student whose newest entry is `age` days old (none for nullopt).
    StudentRecord Aged(const std::string& name, const std::string& number, std::optional<int> age) {
        StudentRecord s = Student(name, number);
        if (age)
            s.SetCell(0, "late  " + EncodeDayNumber(DecodeDayNumber(ws.dates.dj) - *age));
        return s;
    }
    void OpenAll(std::vector<StudentRecord> students) {
        const long count = static_cast<long>(students.size());
        students.push_back(Marker());
        OpenStudents(students, count);
    }
    // The members as the list shows records 1 to RecordCount.
    std::vector<AutoFlagMember> Members() {
        std::vector<AutoFlagMember> members;
        for (long n = 1; n <= ws.store.RecordCount; ++n) {
            const StudentRecord s = OnDisk(n);
            members.push_back({n, NameToLastCommaFirst(s.StudentName()), s.StudentNumber()});
        }
        return members;
    }
    std::vector<std::string> FlagsOnDisk() {
        std::vector<std::string> flags;
        for (long n = 1; n <= ws.store.RecordCount; ++n)
            flags.push_back(OnDisk(n).Flags());
        return flags;
    }

    RecordingRequests requests;
};

TEST(RegisterAdd, TheFlagTakesTheFirstFreeSlotAndBlanksBecomeFreeSlots) {
    struct Case {
        const char* before;
        char flag;
        RegisterAdd outcome;
        const char* after;
    };
    const Case cases[] = {
        {"??????", 'X', RegisterAdd::Added, "X?????"}, {"AB?C  ", 'X', RegisterAdd::Added, "ABXC??"},
        {"A?    ", 'X', RegisterAdd::Added, "AX????"}, {"ABCDEF", 'X', RegisterAdd::Full, "ABCDEF"},
        {"AB    ", 'X', RegisterAdd::Full, "AB    "},  {"ABCDEX", 'X', RegisterAdd::AlreadyHeld, "ABCDEX"},
        {"x?????", 'X', RegisterAdd::Added, "xX????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const RegisterChange change = AddFlagToRegister(c.before, c.flag);
        EXPECT_EQ(change.outcome, c.outcome);
        EXPECT_EQ(change.flags, c.after);
    }
}

// N = 14 around its boundary: ONLY flags entries of the last 14 days, the
// 14th day included, NOT flags the rest and the 14th day too.
TEST_F(AutoFlagTest, SmartRuleFlagsByTheAgeOfTheNewestEntry) {
    const std::optional<int> ages[] = {13, 14, 15, std::nullopt, 0};
    struct Case {
        bool reverse;
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {false, {"S?????", "S?????", "??????", "??????", "S?????"}},
        {true, {"??????", "S?????", "S?????", "S?????", "??????"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reverse ? "NOT" : "ONLY");
        std::vector<StudentRecord> students;
        for (int i = 0; i < 5; ++i)
            students.push_back(Aged("Pupil " + std::string(1, static_cast<char>('a' + i)),
                                    std::to_string(1001 + i), ages[i]));
        OpenAll(students);
        AutoFlagRun run(ws, {'S', FlagWay::Smart, 14, c.reverse, false}, Members());
        ASSERT_TRUE(run.Begin());
        EXPECT_FALSE(run.KeepRolling());
        EXPECT_TRUE(run.AtEnd());
        EXPECT_EQ(FlagsOnDisk(), c.flags);
    }
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

// A full register is told by the name the user knows and passed over; an
// editor sends each flagged student to the publisher.
TEST_F(AutoFlagTest, AFullRegisterIsToldAndTheRunGoesOn) {
    StudentRecord full = Student("Baker Lena", "1001");
    full.SetFlags("ABCDEF");
    StudentRecord member = Student("Cole Max", "1002");
    member.SetFlags("X?????");
    OpenAll({full, member, Student("Dunn Di", "1003")});
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    fakes.prompter.answers = {MsgAnswer::Ok};
    AutoFlagRun run(ws, {'X', FlagWay::NoPrompting}, Members());
    ASSERT_TRUE(run.Begin());
    EXPECT_FALSE(run.KeepRolling());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{
                                  "The flag register for Baker Lena is full. This flag could not be added."});
    EXPECT_EQ(FlagsOnDisk(), (std::vector<std::string>{"ABCDEF", "X?????", "X?????"}));
    EXPECT_EQ(requests.sent, (std::vector<Sent>{{"FLG", "ed1", {">[1003]X?????"}}}));
}

// On an editor each flagged student goes to the publisher only with its
// record: stopped at each write in turn, then the next start, there is one
// request for each record the disk shows flagged.
TEST_F(AutoFlagTest, AFlagIsSentOnlyForARecordWritten) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    auto run = [&](std::size_t writes) {
        OpenAll({Student("Baker Lena", "1001"), Student("Cole Max", "1002"), Student("Dunn Di", "1003")});
        ForgetRequests(requests, dir.Path());
        fakes.prompter.answers.assign(2, MsgAnswer::Ok);
        std::size_t seen = 0;
        {
            CrashAfterWritesForTesting crash(writes);
            // A write that fails once its change's journal is in place ends
            // the program, as a stop there would.
            Ends([&] {
                AutoFlagRun flagging(ws, {'X', FlagWay::NoPrompting}, Members());
                if (flagging.Begin())
                    flagging.KeepRolling();
            });
            seen = crash.WritesSeen();
        }
        // The next start finishes a change its journal holds.
        fakes.prompter.answers.clear();
        NextStart();
        return seen;
    };
    const std::size_t writes = run(1000);
    ASSERT_EQ(requests.sent.size(), 3u);
    for (std::size_t k = 0; k < writes; ++k) {
        run(k);
        const std::vector<std::string> flags = FlagsOnDisk();
        EXPECT_EQ(RequestsMade(requests, dir.Path()).size(),
                  static_cast<std::size_t>(std::count(flags.begin(), flags.end(), "X?????")))
            << "stopped after " << k << " writes";
    }
}

// Full prompting stops at every member, last one included; the question
// shows the student, and Add writes the record as it stands now, keeping
// what was changed while the question was open.
TEST_F(AutoFlagTest, FullPromptingAsksAboutEachMemberAndAddsToTheRecordAsItStands) {
    StudentRecord lena = Student("Baker Lena", "1001");
    lena.SetGradeCode("7");
    lena.SetRollStaffKey("ab");
    lena.SetAdvisorStaffKey("zz");
    StudentRecord max = Student("Cole Max", "1002");
    max.SetGradeCode("K");
    OpenAll({lena, max});
    AutoFlagRun run(ws, {'X', FlagWay::FullPrompting}, Members());
    ASSERT_TRUE(run.Begin());

    ASSERT_TRUE(run.KeepRolling());
    EXPECT_EQ(run.StudentShown(), "Lena, Baker");
    const AutoFlagQuestion q = run.Question();
    EXPECT_EQ(q.id, "1001      ");
    EXPECT_EQ(q.grade, "7th Grade");
    EXPECT_EQ(q.roll, "abc  / !zz!");
    StudentRecord edited = OnDisk(1);
    edited.SetPhone("555-0101");
    ws.store.students.Write(1, edited.Bytes());
    run.AddTheFlag();
    EXPECT_EQ(OnDisk(1).Flags(), "X?????");
    EXPECT_EQ(TrimRight(OnDisk(1).Phone()), "555-0101");

    ASSERT_TRUE(run.KeepRolling());
    EXPECT_EQ(run.Question().grade, "Kindergarten");
    EXPECT_TRUE(run.AtEnd());  // Skip or Add now completes the run
    EXPECT_EQ(OnDisk(2).Flags(), "??????");
}

// Unflag Group frees the flag in every record; on an editor one "FLG" goes
// for each changed student, a subscriber changes nothing.
TEST_F(AutoFlagTest, UnflagGroupFollowsTheWorkstationsRole) {
    struct Case {
        const char* role;
        long changed;
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {"", 2, {}},
        {"Edit", 2, {{"FLG", "ed1", {">[1001]??????"}}, {"FLG", "ed1", {">[1003]B?A???"}}}},
        {"Subscribe", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        StudentRecord a = Student("Adams Ann", "1001");
        a.SetFlags("A?????");
        StudentRecord c3 = Student("Chen Cy", "1003");
        c3.SetFlags("BAA???");
        OpenAll({a, Student("Baker Bob", "1002"), c3});
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = "ed1";
        requests.sent.clear();
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        EXPECT_EQ(UnflagGroup(ws, "A-Art club"), c.changed);
        EXPECT_EQ(fakes.prompter.messages[0].title, "Unflag A-Art club");
        EXPECT_EQ(fakes.prompter.messages[1].text, c.changed < 0
                                                       ? PrivilegeExceededText(c.role)
                                                       : "2 Students have been removed from A-Art club");
        const std::vector<std::string> kept{"A?????", "??????", "BAA???"};
        const std::vector<std::string> freed{"??????", "??????", "B?A???"};
        EXPECT_EQ(FlagsOnDisk(), c.changed < 0 ? kept : freed);
        EXPECT_EQ(requests.sent, c.sent);
    }
    // No ends it; a group nobody holds reports 0.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(UnflagGroup(ws, "A-Art club"), -1);
    ws.paths.NetUserStatus = "";
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_EQ(UnflagGroup(ws, "Q-Quiz team"), 0);
    EXPECT_EQ(fakes.prompter.messages[1].text, "0 Students have been removed from Q-Quiz team");
}

// Stopped at any write, Unflag Group has taken every member out or none, and
// an editor's requests went to the publisher exactly when it did.
TEST_F(AutoFlagTest, UnflagGroupStoppedAtAnyWriteFreesEveryMemberOrNone) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    auto reset = [&] {
        StudentRecord a = Student("Adams Ann", "1001");
        a.SetFlags("A?????");
        StudentRecord c3 = Student("Chen Cy", "1003");
        c3.SetFlags("BAA???");
        OpenAll({a, Student("Baker Bob", "1002"), c3});
        ForgetRequests(requests, dir.Path());
    };
    auto unflag = [&] { UnflagGroup(ws, "A-Art club"); };
    reset();
    const std::vector<std::string> kept = FlagsOnDisk();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    const std::size_t writes = WritesOf(unflag);
    const std::vector<std::string> freed = FlagsOnDisk();
    ASSERT_NE(freed, kept);

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        reset();
        StoppedAfter(stop, {MsgAnswer::Yes}, unflag);
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const bool finished = FinishInterruptedChanges(next).finished > 0;
        // An unflagging the start finishes is told once, by its name.
        ASSERT_EQ(fakes.prompter.messages.size(), finished ? 1u : 0u);
        if (finished) {
            EXPECT_NE(
                fakes.prompter.messages[0].text.find("(Groups: freeing the group letter A in every record)"),
                std::string::npos);
        }
        fakes.prompter.answers.clear();
        // Freed once the change is written, whether its journal was left or not.
        const bool allFreed = FlagsOnDisk() == freed;
        EXPECT_TRUE(allFreed || FlagsOnDisk() == kept);
        EXPECT_TRUE(allFreed || !finished);
        EXPECT_EQ(RequestsMade(requests, dir.Path()).size(), allFreed ? 2u : 0u);
    }
}

// A run on a subscriber is refused before anything changes.
TEST_F(AutoFlagTest, ARefusedRunChangesNothing) {
    OpenAll({Student("Adams Ann", "1001")});
    ws.paths.NetUserStatus = "Subscribe";
    fakes.prompter.answers = {MsgAnswer::Ok};
    AutoFlagRun run(ws, {'X', FlagWay::NoPrompting}, Members());
    EXPECT_FALSE(run.Begin());
    EXPECT_FALSE(run.KeepRolling());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{PrivilegeExceededText("Subscribe")});
    EXPECT_EQ(OnDisk(1).Flags(), "??????");
}

}  // namespace
}  // namespace varsen::test
