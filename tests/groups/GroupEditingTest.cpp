/*
 * Drives the edits of group flags, ethnic codes and staff codes through a scripted prompter, then
 * checks the files on the disk, the messages shown and the requests recorded. A test lays its
 * students and flag.dat, queues the inputs and answers an edit will ask for, and only then calls
 * the edit. Two tests stop an edit at its writes and check that the next start finds the change
 * whole or absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "groups/GroupEditing.h"
#include "groups/GroupsWindowModel.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/GroupFile.h"
#include "support/KillTrials.h"

namespace varsen::test {
namespace {

class GroupEditingTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        // The workspace gets only a pointer, so the recorder is a member of the fixture and lasts
        // as long as each test.
        ws.requests = &requests;
        // The first line counts the group lines below it, 3 here. The locked group is missing from
        // the file, yet the list shows it, so these 3 lines give 4 items.
        dir.Write("flag.dat", " 3\r\n?-whole school\r\nA-Art club\r\nW-Withdrawn Students\r\n");
    }
    std::vector<std::string> Listed() { return GroupsViewItemTexts(GroupsView::Flags); }
    // Keeps the view's order and only the text of each item, which is the form in which
    // AddGroupFlag and RemoveGroupFlag take the list.
    std::vector<std::string> GroupsViewItemTexts(GroupsView view) {
        std::vector<std::string> texts;
        for (const GroupItem& item : GroupsViewItems(ws, view).items)
            texts.push_back(item.text);
        return texts;
    }
    // Makes the workspace an editor with the id ed1. Tests that expect requests call this before
    // the edit, and the id comes back in each recorded flag request.
    void Editor() {
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed1";
    }
    RecordingRequests requests;
};

TEST_F(GroupEditingTest, FlagRegisterListsTheLockedGroupAndAnAddWritesTheWholeFileSortedAndSendsIt) {
    const std::vector<std::string> listed = Listed();
    EXPECT_EQ(listed, (std::vector<std::string>{"+-Locked on VR4", "?-whole school", "A-Art club",
                                                "W-Withdrawn Students"}));
    // Listing adds the locked group to the answer only; the file keeps its 3 lines until an edit
    // writes it.
    EXPECT_EQ(dir.Read("flag.dat"), " 3\r\n?-whole school\r\nA-Art club\r\nW-Withdrawn Students\r\n");

    Editor();
    // The prompter hands these out in order: first the letter of the group, then its caption.
    fakes.prompter.inputs = {"b", "Band"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    const GroupEditResult added = AddGroupFlag(ws, listed);
    ASSERT_TRUE(added.changed);
    EXPECT_EQ(added.selected, "b-Band");
    // The count goes from 3 to 5, for the new group and for the locked one, now written too. The
    // order ignores case: b stands between A and W, where plain byte order would put it after W.
    EXPECT_EQ(Lines("flag.dat"), (std::vector<std::string>{" 5", "+-Locked on VR4", "?-whole school",
                                                           "A-Art club", "b-Band", "W-Withdrawn Students"}));
    // Only the typed group is sent, marked with a plus; the locked line that entered the file
    // along with it is not.
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"FLG", "ed1", {"+b-Band"}}}));
}

TEST_F(GroupEditingTest, AddRefusesWhatTheFormatsCannotHoldAndChangesNothing) {
    const std::string before = dir.Read("flag.dat");
    struct Case {
        std::string character, caption;
    };
    // The first five cases fail by their character: two letters, one that is already listed (W and
    // A), a bracket and a control character. The last two fail by their caption, which holds a
    // comma or double quotes.
    for (const Case& c : {Case{"ab", "Two letters"}, Case{"W", "Walkers"}, Case{"]", "Brackets"},
                          Case{std::string(1, '\x02'), "Repeats"}, Case{"A", "Another art"},
                          Case{"c", "Chess, Go"}, Case{"d", "Say \"hi\""}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.inputs = {c.character, c.caption};
        // One answer is enough, since a refusal shows its single message and the confirmation is
        // not reached.
        fakes.prompter.answers = {MsgAnswer::Ok};
        const GroupEditResult result = AddGroupFlag(ws, Listed());
        EXPECT_FALSE(result.changed) << c.caption;
        ASSERT_EQ(fakes.prompter.messages.size(), 1u) << c.caption;
        EXPECT_EQ(fakes.prompter.messages[0].title, "Add a Flag");
        EXPECT_EQ(dir.Read("flag.dat"), before) << c.caption;
    }
    // Cancel at the confirmation beeps and writes nothing.
    fakes.prompter.inputs = {"c", "Chess"};
    fakes.prompter.answers = {MsgAnswer::Cancel};
    EXPECT_FALSE(AddGroupFlag(ws, Listed()).changed);
    EXPECT_EQ(dir.Read("flag.dat"), before);
    EXPECT_TRUE(requests.sent.empty());
}

TEST_F(GroupEditingTest, RemovingWithMembersFreedOnAnEditorSendsOneFlagRequestPerChangedStudent) {
    Editor();
    StudentRecord adams = Student("Adams Ann", "1001");
    // A register has six places, with a question mark for an empty one. Here the letter stands
    // twice, in places 1 and 3.
    adams.SetFlags("AFA???");
    StudentRecord baker = Student("Baker Bob");
    baker.SetFlags("F?????");
    StudentRecord chen = Student("Chen Cy", "1003");
    // The small a is a group of its own, so removing A must clear place 4 and leave place 2 alone.
    chen.SetFlags("?a?A??");
    OpenStudents({adams, baker, chen, Marker()}, 3);

    // The first answer confirms the removal, the second frees the members.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Yes};
    const GroupEditResult removed = RemoveGroupFlag(ws, Listed(), "A-Art club");
    ASSERT_TRUE(removed.changed);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Are you sure you want to remove flag A for \"Art club\"?");
    EXPECT_EQ(OnDisk(1).Flags(), "?FA???");  // only the first occurrence
    EXPECT_EQ(OnDisk(2).Flags(), "F?????");
    EXPECT_EQ(OnDisk(3).Flags(), "?a????");
    // Each request holds the student's id in brackets and the whole register as it is after the
    // change. Baker never had the letter, so nothing is sent for that record.
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"FLG", "ed1", {">[1001]?FA???"}},
                                                                   {"FLG", "ed1", {">[1003]?a????"}}}));
    // One line went and the locked group's line came in, so the count is 3 again.
    EXPECT_EQ(Lines("flag.dat"),
              (std::vector<std::string>{" 3", "+-Locked on VR4", "?-whole school", "W-Withdrawn Students"}));
    // The walk through the students must not leave one of them as the current record.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

// Five students in the Art club, its removal with its members killed before
// each of its writes in turn, then the next start: the group and all five
// members, or neither. Nothing is stuck: a group still listed can be removed
// again, and a group made later with its letter inherits no one.
TEST_F(GroupEditingTest, RemovingAGroupWithItsMembersKilledAtAnyWriteIsWholeOrNone) {
    // Five of the six registers hold the letter, in places 1, 2, 3, 2 and 4; the fourth student
    // has no group, so a full count is 5, not 6.
    const std::vector<std::string> registers = {"A?????", "?A????", "F?A???", "??????", "MA????", "???A??"};
    // Lays both files afresh, so that every trial starts from the same students and groups
    // whatever the trial before it left behind.
    auto lay = [&] {
        std::vector<StudentRecord> records;
        for (std::size_t i = 0; i < registers.size(); ++i) {
            records.push_back(Student("Student " + std::to_string(i + 1), std::to_string(1001 + i)));
            records.back().SetFlags(registers[i]);
        }
        records.push_back(Marker());
        // The count leaves out the marker record that follows the last student.
        OpenStudents(records, static_cast<long>(registers.size()));
        dir.Write("flag.dat", " 3\r\n?-whole school\r\nA-Art club\r\nW-Withdrawn Students\r\n");
    };
    // The answers are queued inside, because the removal runs many times: to count its writes, to
    // be killed, and once more where the group is still listed.
    auto remove = [&] {
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Yes};
        RemoveGroupFlag(ws, Listed(), "A-Art club");
    };
    // The students carrying the letter, on the disk.
    auto carrying = [&] {
        long count = 0;
        // Record numbers start at 1. A student is counted once, however often the letter stands in
        // the register.
        for (long n = 1; n <= static_cast<long>(registers.size()); ++n)
            count += OnDisk(n).Flags().find('A') != std::string::npos;
        return count;
    };
    auto listsArt = [&] {
        const std::vector<std::string> lines = Lines("flag.dat");
        return std::find(lines.begin(), lines.end(), "A-Art club") != lines.end();
    };
    lay();
    // One full removal tells how many writes there are, so the loop below can stop before each of
    // them in turn.
    const std::optional<std::size_t> writes = ChildWrites(remove);
    ASSERT_TRUE(writes);
    std::size_t none = 0, all = 0;
    for (std::size_t write = 1; write <= *writes; ++write) {
        SCOPED_TRACE("killed before write " + std::to_string(write) + " of " + std::to_string(*writes));
        lay();
        ASSERT_TRUE(RunKilledBeforeWrite(remove, write));
        // The next start has to come between the kill and the checks, since it is what brings a
        // half-written removal to one of its two allowed ends.
        NextStart();
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        const bool listed = listsArt();
        // The register and the students must agree: 5 carriers while the group is listed, 0 once
        // it is gone. A number between would be a half-done removal.
        EXPECT_EQ(carrying(), listed ? 5 : 0);
        // Counts the trial under the end it reached: none where the group still stands, all where
        // it went with its members.
        ++(listed ? none : all);
        if (listed) {
            remove();
            EXPECT_FALSE(listsArt());
        }
        // The freed letter is given to a new group at once; a letter left in some register would
        // make that student a member of Archery.
        fakes.prompter.inputs = {"A", "Archery"};
        fakes.prompter.answers = {MsgAnswer::Ok};
        ASSERT_TRUE(AddGroupFlag(ws, Listed()).changed);
        EXPECT_EQ(carrying(), 0);
        fakes.prompter.messages.clear();
    }
    // Both ends must turn up among the trials. If one counter stayed 0, the kills would have
    // covered only one side of the point where the removal takes hold.
    EXPECT_GT(none, 0u);
    EXPECT_GT(all, 0u);
}

// The edits that recode every student's ethnic code, stopped at each of
// their writes, then the next start: every record recoded or none.
TEST_F(GroupEditingTest, RecodingTheEthnicCodesIsWholeOrNoneAtAnyStop) {
    auto lay = [&] {
        std::vector<StudentRecord> records;
        // Upper-casing has to change records 1 and 3. The merge moves the two H records to AB, so
        // each edit has more than one record to leave half done.
        for (const char* code : {"ab", "H ", "cd", "H "}) {
            records.push_back(Student("Student " + std::to_string(records.size() + 1)));
            records.back().SetEthnicCode(code);
        }
        records.push_back(Marker());
        OpenStudents(records, 4);
    };
    // The whole file is compared as bytes, so a mix of old and new records matches neither state.
    auto students = [&] { return dir.Read("maindata.dat"); };
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    for (const Case& c :
         {Case{"upper-cased", [&] { EthnicCodeItems(ws); }}, Case{"merged", [&] {
                                                                      // Queued inside the edit, since it is run again for
                                                                      // each stop.
                                                                      fakes.prompter.inputs = {"h"};
                                                                      MergeEthnicCodes(ws, "AB");
                                                                  }}}) {
        SCOPED_TRACE(c.name);
        const StopPoints points = ExpectWholeOrNone(lay, c.run, students);
        // Without a finished run, an edit that never changed a thing would pass as well.
        EXPECT_GT(points.finished, 0u);
    }
}

TEST_F(GroupEditingTest, ChangesFollowTheRoleAndTheStaffProfile) {
    OpenStudents({Student("Adams Ann"), Marker()}, 1);
    const std::string before = dir.Read("flag.dat");
    // A subscriber is warned and nothing changes.
    ws.paths.NetUserStatus = "Subscribe";
    ws.paths.UserId = "sub1";
    fakes.prompter.inputs = {"c", "Chess"};
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_FALSE(AddGroupFlag(ws, Listed()).changed);
    // The warning must be the last message, whatever was asked before it.
    EXPECT_EQ(fakes.prompter.messages.back().title, std::string(kPrivilegeExceededTitle));
    EXPECT_EQ(dir.Read("flag.dat"), before);
    // The staff profile is refused before anything is asked.
    ws.paths.NetUserStatus.clear();
    // The network status is cleared first, so the refusals below come from the profile alone.
    ws.paths.ProfileRole = "staff";
    fakes.prompter.messages.clear();
    EXPECT_FALSE(AddGroupFlag(ws, Listed()).changed);
    EXPECT_FALSE(RemoveGroupFlag(ws, Listed(), "A-Art club").changed);
    EXPECT_FALSE(NewStaffMember(ws, {"abc"}).added);
    // A refused merge gives back an empty list of codes, not the present ones.
    EXPECT_TRUE(MergeEthnicCodes(ws, "AB").codes.empty());
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(dir.Read("flag.dat"), before);
}

TEST_F(GroupEditingTest, EthnicCodesAreUpperCasedAndAOneLetterCodeMerges) {
    Editor();
    StudentRecord a = Student("Adams Ann", "1");
    a.SetEthnicCode("ab");
    StudentRecord b = Student("Baker Bob", "2");
    b.SetEthnicCode("AB");
    StudentRecord c = Student("Chen Cy", "3");
    c.SetEthnicCode("h ");
    OpenStudents({a, b, c, Marker()}, 3);

    // Listing the codes also writes them: "ab" and "h " become capitals on the disk and send one
    // request each. Baker's code is already in capitals and sends none, which makes 2.
    const EthnicCodesResult listed = EthnicCodeItems(ws);
    EXPECT_EQ(listed.codes, (std::vector<std::string>{"AB", "H "}));
    EXPECT_EQ(OnDisk(1).EthnicCode(), "AB");
    EXPECT_EQ(OnDisk(3).EthnicCode(), "H ");
    EXPECT_EQ(requests.sent.size(), 2u);

    // The single letter stands for the two-character code "H ", in capitals and padded with a
    // blank, so it finds Chen's record.
    fakes.prompter.inputs = {"h"};
    const EthnicCodesResult merged = MergeEthnicCodes(ws, "AB");
    EXPECT_EQ(merged.recoded, 1);
    EXPECT_EQ(OnDisk(3).EthnicCode(), "AB");
    EXPECT_EQ(merged.codes, std::vector<std::string>{"AB"});
    EXPECT_TRUE(ws.DataChanged);
    ASSERT_EQ(requests.sent.size(), 3u);
    EXPECT_EQ(requests.sent[2].code, "BIO");
}

TEST_F(GroupEditingTest, NewStaffCodeIsStoredPaddedAndRefusedWhenListedIllegalLongOrReserved) {
    // The staff table must be loaded first, as the codes already in use are taken from the
    // workspace.
    ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    struct Case {
        const char* typed;
        bool added;
        const char* message;
    };
    for (const Case& c :
         {Case{"ABC", false, "ABC is already in your list of staff codes."},
          Case{"a-b", false, "a-b contains an illegal character, please use only letters of the alphabet."},
          Case{"smithy", false,
               "Staff codes can be no more than 4 letters long. Please type a shorter code than smithy."},
          Case{"RMVD", false,
               "\"rmvd\" has special meaning to the VRS software. Please choose another code."},
          Case{"x", true, ""}, Case{"smit", true, ""}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.inputs = {std::string(c.typed)};
        if (!c.added)
            fakes.prompter.answers = {MsgAnswer::Ok};
        // The list is taken anew for every case, so a code added by one case is known to the next.
        const NewStaffResult result = NewStaffMember(ws, StaffCodeItems(ws));
        EXPECT_EQ(result.added, c.added) << c.typed;
        if (!c.added) {
            ASSERT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_EQ(fakes.prompter.messages[0].text, c.message);
        }
    }
    const std::string file = dir.Read("teacher.dat");
    // Codes fill four characters in the file: x gets three blanks, smit none.
    EXPECT_NE(file.find("x   \r\n"), std::string::npos);
    EXPECT_NE(file.find("smit\r\n"), std::string::npos);
}

}  // namespace
}  // namespace varsen::test
