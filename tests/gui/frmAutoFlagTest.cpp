/*
 * Exercises adding a flag to, or removing it from, every student in a member list. The fixture
 * writes a group file and three students, and builds a list of those who carry flag A, namely
 * Adams and Chen. The tests cover a run without prompts, a run that asks about each member, and an
 * unflagging by an editor whose changes go out as requests. The timers are expected to be running
 * again after each run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "groups/gui/frmAutoFlag.h"
#include "groups/gui/frmListMembers.h"
#include "platform/gui/WindowHelpers.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {
namespace {

class frmAutoFlagTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.requests = &requests;
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        // The first line holds the number of groups and one line for each group follows.
        dir.Write("flag.dat", " 2\r\nA-Art club\r\nB-Band\r\n");
        StudentRecord adams = Student("Adams Ann", "1001");
        adams.SetFlags("A?????");
        StudentRecord chen = Student("Chen Cy", "1003");
        chen.SetFlags("BA????");
        OpenStudents({adams, Student("Baker Bob", "1002"), chen, Marker()}, 3);
        request.kind = ListKind::Flag;
        request.item = "A-Art club";
        // The list gets its request through this callback, so kind and item are filled in first
        // and the callback reads the fixture's own copy.
        members = std::make_unique<frmListMembers>(ws, [this] { return request; });
    }
    void TearDown() override {
        // The list goes before the base teardown, and events still waiting are then handled.
        members.reset();
        QApplication::processEvents();
    }
    // The window over the list with the flag `line` chosen.
    QPointer<frmAutoFlag> OpenWith(const QString& line) {
        QPointer<frmAutoFlag> window = ShowAutoFlag(ws, *members, true, nullptr);
        EXPECT_TRUE(window);
        EXPECT_EQ(window->height(), twips(5160));
        const QList<QListWidgetItem*> found = window->ListFlags->findItems(line, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        window->ListFlags->setCurrentItem(found.value(0));
        // Choosing a flag makes the window taller, from 5160 to 8715 twips, so each test starts
        // from the tall form.
        EXPECT_EQ(window->height(), twips(8715));
        return window;
    }

    MemberListRequest request;
    std::unique_ptr<frmListMembers> members;
    RecordingRequests requests;
};

TEST_F(frmAutoFlagTest, ANoPromptingRunFlagsEveryMemberAndCloses) {
    QPointer<frmAutoFlag> window = OpenWith("B-Band");
    EXPECT_EQ(window->GroupTitle->text(), "A-Art club");
    EXPECT_TRUE(window->ListFlags->findItems("+-Locked on VR4", Qt::MatchExactly).size() == 1);
    fakes.prompter.answers = {MsgAnswer::Ok};
    // Cleared so that the check at the end sees only the run's own calls: a stop first and a start
    // last.
    timers.calls.clear();
    window->cmdFlags->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Your group has been flagged."});
    EXPECT_EQ(OnDisk(1).Flags(), "AB????");
    EXPECT_EQ(OnDisk(2).Flags(), "??????");
    EXPECT_EQ(OnDisk(3).Flags(), "BA????");
    EXPECT_TRUE(timers.calls.starts_with("stop ") && timers.calls.ends_with("start ")) << timers.calls;
}

// The smart settings select the smart way; N never goes below 1. A
// prompted run asks about the last member too, whose answer completes it.
TEST_F(frmAutoFlagTest, PromptedRunAsksAboutEachMemberAndCompletes) {
    QPointer<frmAutoFlag> window = OpenWith("B-Band");
    window->chkReverseRule->click();
    EXPECT_EQ(window->Label4->text(), "NOT");
    EXPECT_TRUE(window->optSmartFlagging->isChecked());
    // Fourteen presses bring any start from 1 to 15 down to the floor of 1.
    for (int i = 0; i < 14; ++i)
        window->cmdSubDay->click();
    EXPECT_EQ(window->SmartyPants->text(), " 1");
    window->cmdAddDay->click();
    EXPECT_EQ(window->SmartyPants->text(), " 2");

    window->optAllPrompts->click();
    window->cmdFlags->click();
    EXPECT_TRUE(window->PromptFrame->isVisibleTo(window));
    EXPECT_EQ(window->height(), twips(5160));
    EXPECT_EQ(window->Student->text(), "Ann, Adams");
    // The number is shown padded with blanks to ten characters.
    EXPECT_EQ(window->ID->text(), "1001      ");
    window->cmdAdd->click();
    // Each answer is written at once: Adams is on disk before Chen is answered.
    EXPECT_EQ(OnDisk(1).Flags(), "AB????");
    EXPECT_EQ(window->Student->text(), "Cy, Chen");
    window->cmdSkip->click();
    EXPECT_EQ(window->cmdStop->text(), "Close Window");
    EXPECT_TRUE(window->Label5->isVisibleTo(window));
    EXPECT_FALSE(window->cmdSkip->isVisibleTo(window));
    // Unlike the run without prompts, this one ends with no message box and stays open until
    // cmdStop is pressed.
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_TRUE(timers.calls.ends_with("start "));
    window->cmdStop->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

TEST_F(frmAutoFlagTest, UnflagGroupOnAnEditorSendsEachChangeAndRebuildsTheList) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "ed1";
    QPointer<frmAutoFlag> window = ShowAutoFlag(ws, *members, true, nullptr);
    ASSERT_TRUE(window);
    // Yes is the answer to the question and Ok closes the message after it; both must be queued
    // before the click.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    window->cmdUnFlag->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(requests.sent, (std::vector<RecordingRequests::Sent>{{"FLG", "ed1", {">[1001]??????"}},
                                                                   {"FLG", "ed1", {">[1003]B?????"}}}));
    EXPECT_EQ(members->Label1->text(), "0");
    EXPECT_TRUE(timers.calls.ends_with("start "));
}

}  // namespace
}  // namespace varsen::test
