/*
 * Tests what happens when a typed staff code is not in the staff list: a listed code is offered, a
 * choice is checked, or the typed code is added under a new key. Adding changes ws.staff.rows,
 * writes teacher.dat and then, depending on the user's role, sends a request or shows a warning.
 * The fixture starts from five rows in memory and no teacher.dat, so the file's presence proves a
 * write, and Reload proves that what was written can be read again.
 */
#include <gtest/gtest.h>

#include "entry/WrongTeach.h"
#include "store/Workspace.h"
#include "store/WorkspaceStaff.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

class WrongTeachTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ws.platform = fakes.Wire();
        ws.requests = &requests;
        ResetStaff();
    }
    void ResetStaff() {
        // Rows are key and code, the code padded with blanks to four characters. The letter b has
        // two keys, x has one, and d, q and z have none; the tests below rely on this.
        ws.staff.rows = {{"a1", "abby"}, {"b1", "bo  "}, {"b2", "bell"}, {"x1", "xu  "}, {"y1", "yan "}};
    }
    // The table as the next start reads it from teacher.dat.
    void Reload() {
        // Emptied first, so that whatever a later lookup finds must have come from the file.
        ws.staff.rows.clear();
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }

    TempDir dir;
    test::FakePlatform fakes;
    test::RecordingRequests requests;
    // Declared last because it holds a pointer to requests: members are destroyed in reverse
    // order, so ws goes first.
    Workspace ws;
};

TEST_F(WrongTeachTest, PreselectsTheFirstCodeWithTheTypedInitial) {
    // Only the first letter counts. Both bo and bell begin with b, and the one earlier in the
    // table wins.
    EXPECT_EQ(PreselectStaffCode(ws.staff, "bz"), "bo  ");
    // No code begins with d, and no neighbouring letter is offered in its place; z lies past the
    // last row and gives nothing either.
    EXPECT_EQ(PreselectStaffCode(ws.staff, "d"), "");
    EXPECT_EQ(PreselectStaffCode(ws.staff, "z"), "");
    EXPECT_EQ(PreselectStaffCode(ws.staff, ""), "");
}

TEST_F(WrongTeachTest, OpeningLoadsAnUnloadedTableAndListsEveryCodeButTheEndRow) {
    // A line is a two-character key followed directly by a four-character code; the zzzzzz line
    // closes the table.
    dir.Write("teacher.dat", "a1abby\r\nz1zed \r\nzzzzzz\r\n");
    ws.staff.rows.clear();
    const WrongTeachView view = OpenWrongTeach(ws, "zq");
    EXPECT_EQ(view.notice, "zq is not in your staff list");
    EXPECT_EQ(view.codes, (std::vector<std::string>{"abby", "zed "}));
    // The typed z finds the real code zed, not the closing row, which begins with the same letter.
    EXPECT_EQ(view.preselected, "zed ");
    EXPECT_EQ(view.addCaption, "Add: zq");
}

TEST_F(WrongTeachTest, OkRefusesAnEmptyChoiceOrOneBeginningWithABlank) {
    EXPECT_EQ(WrongTeachChoice(""), std::nullopt);
    EXPECT_EQ(WrongTeachChoice(" bo"), std::nullopt);
    // An accepted choice comes back unchanged, with its padding.
    EXPECT_EQ(WrongTeachChoice("bo  "), "bo  ");
    const MessageRequest m = WrongTeachTryAgainMessage();
    EXPECT_EQ(m.text, "Please enter or select a valid staff code");
    EXPECT_EQ(m.title, "Try Again ...");
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
}

TEST_F(WrongTeachTest, AddsTheNextKeyOfTheInitialAndWritesTheStaffFile) {
    const WrongTeachAddResult result = WrongTeachAdd(ws, "xz");
    ASSERT_EQ(result.outcome, WrongTeachAddOutcome::Added);
    // x1 is taken, so the next number for x is 2. In the file the new row stands between x1 and
    // y1, padded to four characters, with the closing row written last.
    EXPECT_EQ(result.key, "x2");
    EXPECT_EQ(dir.Read("teacher.dat"),
              "a1abby\r\nb1bo  \r\nb2bell\r\nx1xu  \r\nx2xz  \r\ny1yan \r\nzzzzzz\r\n");

    Reload();
    // The lookup by code accepts the unpadded text, while the lookup by key returns the padded
    // code.
    EXPECT_EQ(LookUpStaff(ws, "xz", StaffLookup::CodeToKey), "x2");
    EXPECT_EQ(LookUpStaff(ws, "x2", StaffLookup::KeyToCode), "xz  ");
    EXPECT_TRUE(fakes.prompter.messages.empty());
    // The fixture sets no role, so neither a request nor a warning is expected.
    EXPECT_TRUE(requests.sent.empty());
}

TEST_F(WrongTeachTest, AnInitialWithoutAKeyStartsAtOne) {
    const WrongTeachAddResult result = WrongTeachAdd(ws, "qq");
    ASSERT_EQ(result.outcome, WrongTeachAddOutcome::Added);
    EXPECT_EQ(result.key, "q1");
    Reload();
    EXPECT_EQ(LookUpStaff(ws, "qq", StaffLookup::CodeToKey), "q1");
}

TEST_F(WrongTeachTest, NothingIsAddedForAnEmptyCodeOrOneBeginningWithABlank) {
    for (const char* typed : {"", " qq"}) {
        EXPECT_EQ(WrongTeachAdd(ws, typed).outcome, WrongTeachAddOutcome::NothingToAdd) << typed;
    }
    EXPECT_EQ(ws.staff.rows.size(), 5u);
    EXPECT_FALSE(std::filesystem::exists(dir / "teacher.dat"));
}

TEST_F(WrongTeachTest, AFullTableRefusesWithItsMessageAndWritesNothing) {
    ws.staff.rows.clear();
    for (std::size_t i = 0; i < kMaxStaffMembers; ++i)
        ws.staff.rows.push_back({"k" + std::to_string(i), "c" + std::to_string(i)});
    const WrongTeachAddResult result = WrongTeachAdd(ws, "qq");
    EXPECT_EQ(result.outcome, WrongTeachAddOutcome::Refused);
    // The expected text comes from AddStaffMember itself on the same full table; the row count
    // below confirms that neither call added a row.
    EXPECT_EQ(result.message, AddStaffMember(ws.staff, "qq").message);
    EXPECT_EQ(ws.staff.rows.size(), kMaxStaffMembers);
    EXPECT_FALSE(std::filesystem::exists(dir / "teacher.dat"));
}

TEST_F(WrongTeachTest, AStaffFileThatCannotBeWrittenLeavesTheTableAsItWas) {
    std::filesystem::create_directory(dir / "teacher.dat");  // a folder where the file should be
    const WrongTeachAddResult result = WrongTeachAdd(ws, "qq");
    EXPECT_EQ(result.outcome, WrongTeachAddOutcome::Refused);
    EXPECT_NE(result.message.find("not added"), std::string::npos);
    // The new row must not stay in memory when the file could not be written, or the code would be
    // known only until the next start.
    EXPECT_EQ(ws.staff.FindKey("q1"), nullptr);
}

TEST_F(WrongTeachTest, TheRoleDecidesWhetherTheNewCodeIsSentOrWarnedAbout) {
    using Sent = test::RecordingRequests::Sent;
    // The cases cover three outcomes: sent, warned about, or neither for an empty role.
    struct Case {
        std::string role;
        bool sent;
        bool warned;
    };
    for (const Case& c :
         std::vector<Case>{{"Edit", true, false},
                           {"Contribute", true, false},
                           // The publisher's own goes too: whoever publishes next applies it once.
                           {"Publish", true, false},
                           {"", false, false},
                           {"Subscribe", false, true},
                           {"Network Down", false, true}}) {
        SCOPED_TRACE(c.role);
        // Without the reset the row added by the previous case would remain, and x2 would no
        // longer be a fresh key.
        ResetStaff();
        requests.sent.clear();
        fakes.prompter.messages.clear();
        ws.paths.NetUserStatus = c.role;
        ws.paths.UserId = "jdoe";
        if (c.warned)
            fakes.prompter.answers = {MsgAnswer::Ok};

        ASSERT_EQ(WrongTeachAdd(ws, "xz").outcome, WrongTeachAddOutcome::Added);
        // The code is kept on this workstation whatever the role.
        EXPECT_NE(ws.staff.FindKey("x2"), nullptr);
        // A request carries its kind, the user's id and the padded code. The whole list is
        // compared, so a second request would fail the case too.
        const std::vector<Sent> expected =
            c.sent ? std::vector<Sent>{{"STF", "jdoe", {"xz  "}}} : std::vector<Sent>{};
        EXPECT_EQ(requests.sent, expected);
        ASSERT_EQ(fakes.prompter.messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            const MessageRequest& m = fakes.prompter.messages[0];
            EXPECT_EQ(m.text,
                      "You have attempted to make a change or entry that exceeds the privileges of user "
                      "status: " +
                          c.role + ". This entry will not be sent through the network.");
            EXPECT_EQ(m.title, "Network Sharing");
            EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        }
    }
}

}  // namespace
}  // namespace varsen
