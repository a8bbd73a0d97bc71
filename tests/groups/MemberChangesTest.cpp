/*
 * Checks the changes made to a group from its list: adding students one question after another,
 * removing one or all, filling an advisor group from a roll, and deleting the students listed. A
 * test lays the same small school, sets the workstation's role in ws.paths, queues the user's
 * answers in the fake prompter and then compares the records on disk with the requests, messages
 * and log lines produced. Two tests also stop the work at each write in turn and run the next
 * start, to see that requests and log lines keep in step with the records.
 */
#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "groups/MemberChanges.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/Exceptions.h"
#include "store/formats/StaffTable.h"
#include "support/OutboxRequests.h"

namespace varsen::test {
namespace {

using Sent = RecordingRequests::Sent;

class MemberChangesTest : public StoreFilesFixture {
protected:
    // The staff table must be loaded before any test runs, as it ties initials such as "abc" and
    // "def" to the keys "ab" and "cd" kept in the records. The code 617 is the one the deletion
    // tests type.
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.requests = &requests;
        ws.site.VerificationCode = "617";
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }
    // Adams (roll ab, in group A), Baker (roll ab, withdrawn), Chen (roll cd,
    // in groups A and B), Dunn (roll ab).
    void OpenSchool() {
        StudentRecord adams = Student("Adams Ann", "1001");
        adams.SetFlags("A?????");
        adams.SetRollStaffKey("ab");
        StudentRecord baker = Student("Baker Bob", "1002");
        baker.SetFlags("W?????");
        baker.SetRollStaffKey("ab");
        StudentRecord chen = Student("Chen Cy", "1003");
        chen.SetFlags("BA????");
        chen.SetRollStaffKey("cd");
        StudentRecord dunn = Student("Dunn Di", "1004");
        dunn.SetRollStaffKey("ab");
        // The marker is a fifth record behind the students and is not part of the count of 4. The
        // deletion tests meet it again as "zzz zzz".
        OpenStudents({adams, baker, chen, dunn, Marker()}, 4);
    }
    // The user id goes out with each request, which is why the expected ones carry "ed1".
    void Editor() {
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed1";
    }
    void Subscriber() { ws.paths.NetUserStatus = "Subscribe"; }
    std::vector<std::string> LogLines() { return Lines(std::string(kEventLogFile)); }

    RecordingRequests requests;
};

// Each kind of list takes the student typed: stand-alone the record alone
// changes, on an editor the matching request goes to the publisher too. The
// asking goes on until the question is cancelled.
TEST_F(MemberChangesTest, AddMembersPutsEachStudentIntoTheListedGroup) {
    struct Case {
        ListKind kind;
        const char* item;
        const char* typed;
        std::function<std::string(const StudentRecord&)> field;
        const char* after;
        Sent request;
    };
    // The item is not always stored as written. A flag group gives its first letter, the rolls and
    // advisors give the staff key ("def" becomes "cd"), and the ethnic code " H" is stored as "H "
    // but sent as "H".
    const Case cases[] = {
        {ListKind::Flag,
         "B-Band",
         "1004",
         [](const StudentRecord& s) { return s.Flags(); },
         "B?????",
         {"FLG", "ed1", {">[1004]B?????"}}},
        {ListKind::Roll,
         "def",
         "1004",
         [](const StudentRecord& s) { return s.RollStaffKey(); },
         "cd",
         {"BIO", "ed1", {"r[1004]cd"}}},
        {ListKind::Advisor,
         "abc",
         "Di Dunn",
         [](const StudentRecord& s) { return s.AdvisorStaffKey(); },
         "ab",
         {"BIO", "ed1", {"a[1004]ab"}}},
        {ListKind::Ethnic,
         " H",
         "1004",
         [](const StudentRecord& s) { return s.EthnicCode(); },
         "H ",
         {"BIO", "ed1", {"e[1004]H"}}},
    };
    // Nothing in the loop sets the role back once Editor() has run, so the stand-alone round has
    // to come first.
    for (const bool editor : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (editor ? " editor" : " stand-alone"));
            OpenSchool();
            requests.sent.clear();
            if (editor)
                Editor();
            // The empty second answer is the cancelled question; an accepted student does not end
            // the asking by itself.
            fakes.prompter.inputs = {c.typed, std::nullopt};
            std::vector<std::string> added;
            AddMembers(ws, {c.kind, c.item, "Some Group"},
                       [&](const AddedMember& member) { added.push_back(member.displayName); });
            EXPECT_EQ(added, std::vector<std::string>{"Dunn, Di"});
            EXPECT_EQ(fakes.prompter.prompts.back().title, "Enter student name for group Some Group");
            EXPECT_EQ(c.field(OnDisk(4)), c.after);
            EXPECT_EQ(requests.sent, editor ? std::vector<Sent>{c.request} : std::vector<Sent>{});
            // The record's edit mark tells the two cases apart: X where a request went out, C
            // where the change was made stand-alone.
            EXPECT_EQ(OnDisk(4).EditMark(), editor ? "X" : "C");
        }
    }
}

TEST_F(MemberChangesTest, AddingAWithdrawnStudentAsksFirstAndAnUnknownNumberEndsTheAsking) {
    OpenSchool();
    Editor();
    // Yes frees the withdrawn slot, which the group letter then takes: two
    // flag requests. A member already in the group is left as it is.
    const StudentRecord adams = OnDisk(1);
    // No cancel is queued here, because the unknown number 9999 ends the asking. Of the two
    // message answers, Yes is for the withdrawal and Ok for the "not found" notice.
    fakes.prompter.inputs = {"1002", "1001", "9999"};
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    int added = 0;
    AddMembers(ws, {ListKind::Flag, "A-Art club", "A-Art club"}, [&](const AddedMember&) { ++added; });
    // Only Baker is reported. Adams already has the letter, so the callback is not called for him
    // and his bytes stay the same.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(OnDisk(1).Bytes(), adams.Bytes());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Bob Baker is marked: WITHDRAWN.  Shall we change that now?",
                                        "Student 9999 not found"}));
    EXPECT_EQ(OnDisk(2).Flags(), "A?????");
    EXPECT_EQ(requests.sent,
              (std::vector<Sent>{{"FLG", "ed1", {">[1002]??????"}}, {"FLG", "ed1", {">[1002]A?????"}}}));

    // No keeps the withdrawal; Cancel changes nothing and asks on.
    OpenSchool();
    fakes.prompter.messages.clear();
    // The number is typed twice because Cancel leads back to the question; the second time it is
    // answered with No.
    fakes.prompter.inputs = {"1002", "1002", std::nullopt};
    fakes.prompter.answers = {MsgAnswer::Cancel, MsgAnswer::No};
    std::vector<AddedMember> members;
    AddMembers(ws, {ListKind::Flag, "B-Band", "B-Band"}, [&](const AddedMember& m) { members.push_back(m); });
    ASSERT_EQ(members.size(), 1u);
    // The caller is told that the student joined while still withdrawn. The W keeps the first slot
    // and the B takes the next free one.
    EXPECT_TRUE(members[0].keptWithdrawn);
    EXPECT_EQ(OnDisk(2).Flags(), "WB????");
}

TEST_F(MemberChangesTest, AddMembersOnASubscriberIsRefusedBeforeAnyQuestion) {
    OpenSchool();
    Subscriber();
    // The whole data file is compared, so a change to any record would show, not only one to the
    // student concerned.
    const std::string before = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Ok};
    AddMembers(ws, {ListKind::Roll, "abc", "Roll Group: abc"}, {});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{PrivilegeExceededText("Subscribe")});
    EXPECT_TRUE(fakes.prompter.prompts.empty());
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

// Remove frees the member's first slot of the letter; All frees it in every
// record, unlisted withdrawn students too. On an editor each change is sent,
// on a subscriber nothing changes.
TEST_F(MemberChangesTest, RemoveAndAllFollowTheWorkstationsRole) {
    // The requests listed are those of removing a single member; for removing all, only their
    // number is checked further down.
    struct Case {
        const char* role;
        std::vector<Sent> removeSent;
        bool changes;
    };
    const Case cases[] = {
        {"", {}, true},
        {"Edit", {{"FLG", "ed1", {">[1003]?A????"}}}, true},
        {"Subscribe", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        OpenSchool();
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = "ed1";
        requests.sent.clear();
        fakes.prompter.messages.clear();
        const bool refused = !c.changes;
        // A refusal shows a message of its own, which needs an answer in the queue.
        if (refused)
            fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_EQ(RemoveMember(ws, 3, "Chen, Cy", 'B'), c.changes);
        // The freed slot turns into "?" where it stands, and the A behind it does not move up.
        EXPECT_EQ(OnDisk(3).Flags(), c.changes ? "?A????" : "BA????");
        EXPECT_EQ(requests.sent, c.removeSent);

        OpenSchool();
        requests.sent.clear();
        // Baker is written straight to the file as withdrawn and also in group A, so he is in the
        // group without being among the 2 members the question names.
        ws.store.students.Write(2, [] {
            StudentRecord baker = Student("Baker Bob", "1002");
            baker.SetFlags("WA????");
            return baker.Bytes();
        }());
        fakes.prompter.messages.clear();
        // The question about removing all comes before the role is checked, so a subscriber
        // answers twice: once to the question, once to the refusal.
        fakes.prompter.answers = refused ? std::deque<MsgAnswer>{MsgAnswer::Ok, MsgAnswer::Ok}
                                         : std::deque<MsgAnswer>{MsgAnswer::Ok};
        // The 2 serves the wording of the question. The result counts the records changed, here
        // Adams, Baker and Chen, and is -1 when nothing was done.
        EXPECT_EQ(RemoveAllMembers(ws, 'A', "A-Art club", 2), c.changes ? 3 : -1);
        EXPECT_EQ(fakes.prompter.messages[0].text,
                  "Remove all 2 members of group \"A-Art club\" ... Is this correct?");
        EXPECT_EQ(OnDisk(1).Flags(), c.changes ? "??????" : "A?????");
        EXPECT_EQ(OnDisk(2).Flags(), c.changes ? "W?????" : "WA????");
        EXPECT_EQ(OnDisk(3).Flags(), c.changes ? "B?????" : "BA????");
        EXPECT_EQ(requests.sent.size(), c.role == std::string("Edit") ? 3u : 0u);
    }
    // A list older than the file takes nobody out; Cancel changes nothing.
    OpenSchool();
    // Adams does have the letter, but in record 1. The row says record 3, which is Chen, and the
    // removal does not go looking for the name.
    EXPECT_FALSE(RemoveMember(ws, 3, "Adams, Ann", 'A'));
    fakes.prompter.answers = {MsgAnswer::Cancel};
    EXPECT_EQ(RemoveAllMembers(ws, 'A', "A-Art club", 2), -1);
    EXPECT_EQ(OnDisk(1).Flags(), "A?????");
}

// On an editor a change goes to the publisher only once its record is
// written: stopped at each write in turn, there is one request for each
// record the disk shows changed.
TEST_F(MemberChangesTest, ARequestIsSentOnlyForARecordWritten) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // None of these cases adds a withdrawn student, since freeing the W first sends a second
    // request for the same record and the counts below would no longer match.
    const std::vector<Case> cases = {
        {"add to a flag group",
         [&] {
             fakes.prompter.inputs = {"1004", std::nullopt};
             AddMembers(ws, {ListKind::Flag, "B-Band", "B-Band"}, {});
         }},
        {"add to a roll",
         [&] {
             fakes.prompter.inputs = {"1004", std::nullopt};
             AddMembers(ws, {ListKind::Roll, "def", "Roll Group: def"}, {});
         }},
        {"add to an ethnic group",
         [&] {
             fakes.prompter.inputs = {"1004", std::nullopt};
             AddMembers(ws, {ListKind::Ethnic, " H", "H"}, {});
         }},
        {"remove a member", [&] { RemoveMember(ws, 3, "Chen, Cy", 'B'); }},
        {"remove every member", [&] { RemoveAllMembers(ws, 'A', "A-Art club", 2); }},
    };
    // A change of many records stopped once its journal is written has sent
    // its requests; the next start writes its records.
    auto run = [&](const Case& c, std::size_t writes) {
        OpenSchool();
        Editor();
        // Requests left from an earlier run would otherwise be counted with this one's.
        ForgetRequests(requests, dir.Path());
        // Four answers are laid in for whatever a case asks; assign() also throws out those the
        // previous run did not use.
        fakes.prompter.answers.assign(4, MsgAnswer::Ok);
        std::size_t seen = 0;
        {
            // The inner block ends the write limit before the next start, whose own writes must go
            // through. The count is read while the object still exists.
            CrashAfterWritesForTesting crash(writes);
            Ends(c.change);
            seen = crash.WritesSeen();
        }
        // A new workspace stands for the restarted program: it has nothing in memory from the
        // stopped run and must work from the files alone.
        Workspace next;
        WireWorkspace(next);
        FinishInterruptedChanges(next);
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 1000 is there to let the change run to its end, so that this first run
        // yields the number of writes the loop below then stops at.
        const std::size_t writes = run(c, 1000);
        ASSERT_FALSE(requests.sent.empty());
        for (std::size_t k = 0; k < writes; ++k) {
            OpenSchool();
            std::vector<std::string> before;
            // run() lays the same school again before its change, so these bytes are a fair
            // picture of the records as they were.
            for (long n = 1; n <= 4; ++n)
                before.push_back(OnDisk(n).Bytes());
            run(c, k);
            std::size_t changed = 0;
            // Each comparison adds 0 or 1. Removing every member of group A, for example, changes
            // Adams and Chen, so a finished run makes two requests.
            for (long n = 1; n <= 4; ++n)
                changed += OnDisk(n).Bytes() != before[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(RequestsMade(requests, dir.Path()).size(), changed)
                << "stopped after " << k << " writes";
        }
    }
}

TEST_F(MemberChangesTest, AutoFillGivesARollsStudentsTheAdvisorOnlyWhereTheFileIsKept) {
    OpenSchool();
    fakes.prompter.inputs = {"abc"};
    // The "*" after the group's initials is ignored: "def*" gives the advisor key "cd", while the
    // answer "abc" names the roll the students come from.
    const AutoFillResult filled = AutoFillAdvisorGroup(ws, "def*");
    EXPECT_TRUE(filled.ran);
    EXPECT_EQ(filled.changed, 3);
    // Records 1, 2 and 4 are those with roll key "ab". Baker is filled in too, although he is
    // withdrawn.
    for (long n : {1, 2, 4})
        EXPECT_EQ(OnDisk(n).AdvisorStaffKey(), "cd") << n;
    EXPECT_NE(OnDisk(3).AdvisorStaffKey(), "cd");
    EXPECT_EQ(fakes.progress.caption, "Adding all the students from abc's roll to this group.");

    // A roll the staff does not have matches nobody; an editor may not fill.
    OpenSchool();
    const std::string before = dir.Read("maindata.dat");
    fakes.prompter.inputs = {"zq!"};
    EXPECT_EQ(AutoFillAdvisorGroup(ws, "def").changed, 0);
    Editor();
    EXPECT_FALSE(AutoFillAdvisorGroup(ws, "def").ran);
    // One comparison covers both attempts, the unknown roll and the editor's, as the file was not
    // laid again between them.
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

TEST_F(MemberChangesTest, HiddenDeleteNeedsTheCodeAndRemovesExactlyTheListedStudents) {
    OpenSchool();
    // Each row pairs a record number with the name shown, in the order in which the deletions are
    // later expected in the exceptions and the log.
    const std::vector<ListedStudent> listed = {{1, "Adams, Ann"}, {3, "Chen, Cy"}};
    const std::string before = dir.Read("maindata.dat");

    // No, and a wrong code, delete nothing.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(DeleteListedStudents(ws, listed, "A-Art club").ran);
    fakes.prompter.answers = {MsgAnswer::Yes};
    fakes.prompter.inputs = {"618"};
    EXPECT_FALSE(DeleteListedStudents(ws, listed, "A-Art club").ran);
    // The code is asked for with its input hidden.
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "exceptions.tmp"));

    fakes.prompter.answers = {MsgAnswer::Yes};
    fakes.prompter.inputs = {"617"};
    const ListDeletion deletion = DeleteListedStudents(ws, listed, "A-Art club");
    EXPECT_TRUE(deletion.ran);
    EXPECT_EQ(deletion.deleted, 2);
    EXPECT_EQ(ws.store.RecordCount, 2);
    const std::vector<std::string> names = NamesOnDisk();
    // Only the names up to the marker are compared. It has to follow directly after the two
    // students who remain, which shows that the gaps were closed.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Baker Bob", "Dunn Di", "zzz zzz"}));
    const auto exceptions = ReadExceptions(dir.Path());
    ASSERT_TRUE(exceptions);
    ASSERT_EQ(exceptions->size(), 2u);
    EXPECT_EQ((*exceptions)[0].name, "Adams Ann");
    EXPECT_EQ((*exceptions)[1].name, "Chen Cy");
    const std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 2u);
    // One line per student, in list order: Adams is last but one and Chen last.
    EXPECT_NE(log[log.size() - 2].find("Adams Ann [1001] - deleted with the students of \"A-Art club\""),
              std::string::npos);
    EXPECT_NE(log.back().find("Chen Cy [1003]"), std::string::npos);
}

// Each student's line of the event log goes with its removal: stopped at
// any write, then the next start, every student gone from the file is
// logged once and every student still there is not.
TEST_F(MemberChangesTest, HiddenDeleteLogsEachRemovalWithItAtAnyStop) {
    const std::vector<ListedStudent> listed = {{1, "Adams, Ann"}, {3, "Chen, Cy"}, {4, "Dunn, Di"}};
    const std::vector<std::string> names = {"Adams Ann [1001]", "Chen Cy [1003]", "Dunn Di [1004]"};
    // The log and the exceptions have to go as well, or lines from the previous stop would be
    // counted again in the next one.
    auto lay = [&] {
        OpenSchool();
        std::filesystem::remove(dir / std::string(kEventLogFile));
        std::filesystem::remove(dir / std::string(kExceptionsFile));
    };
    // The code is queued anew for each run because the prompter uses its answers up. The Yes is
    // supplied separately, by the full run and by each stopped one.
    auto run = [&] {
        fakes.prompter.inputs = {"617"};
        DeleteListedStudents(ws, listed, "A-Art club");
    };
    lay();
    fakes.prompter.answers = {MsgAnswer::Yes};
    // A full run first, to learn how many writes there are to stop at.
    const std::size_t writes = WritesOf(run);
    ASSERT_GT(writes, 3u);
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        lay();
        StoppedAfter(stop, {MsgAnswer::Yes}, run);
        NextStart();
        const std::vector<std::string> onDisk = NamesOnDisk();
        const std::vector<std::string> log = LogLines();
        for (const std::string& name : names) {
            // The log form is cut before " [", so "Adams Ann [1001]" is looked up on disk as
            // "Adams Ann".
            const bool kept =
                std::find(onDisk.begin(), onDisk.end(), name.substr(0, name.find(" ["))) != onDisk.end();
            // Lines are counted, not just looked for, so that a removal logged before the stop and
            // again by the next start would fail the test.
            const auto logged = std::count_if(log.begin(), log.end(), [&](const std::string& line) {
                return line.find(name + " - deleted with") != std::string::npos;
            });
            EXPECT_EQ(logged, kept ? 0 : 1) << name;
        }
    }
}

TEST_F(MemberChangesTest, HiddenDeleteIsRefusedOnAnEditorAndPassesOverRowsNoLongerInTheFile) {
    OpenSchool();
    Editor();
    const std::string before = dir.Read("maindata.dat");
    // The editor still gets the question and answers Yes; the refusal follows, before the code is
    // asked for.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_FALSE(DeleteListedStudents(ws, {{1, "Adams, Ann"}}, "A-Art club").ran);
    EXPECT_EQ(fakes.prompter.messages.back().text, PrivilegeExceededText("Edit"));
    EXPECT_TRUE(fakes.prompter.prompts.empty());
    EXPECT_EQ(dir.Read("maindata.dat"), before);

    // A stale row number is found again by name; a name no record holds is
    // passed over, and so is the second row of a student listed twice.
    ws.paths.NetUserStatus = "Publish";
    fakes.prompter.answers = {MsgAnswer::Yes};
    fakes.prompter.inputs = {"617"};
    // Record 2 is Baker, so the first row is found by name at record 4 and deleted. "Gone, Gus"
    // matches nobody, and the last row means Dunn again, which leaves a count of 1.
    const ListDeletion deletion =
        DeleteListedStudents(ws, {{2, "Dunn, Di"}, {0, "Gone, Gus"}, {4, "Dunn, Di"}}, "Roll Group: abc");
    EXPECT_EQ(deletion.deleted, 1);
    const std::vector<std::string> names = NamesOnDisk();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"Adams Ann", "Baker Bob", "Chen Cy", "zzz zzz"}));
}

}  // namespace
}  // namespace varsen::test
