/*
 * Checks the member list window itself: what it shows, which buttons it enables, and what its
 * changes leave in the student file. The fixture loads a staff table and three students, and a
 * window under test asks for its request through a callback that reads the fixture's field, so a
 * test can alter the request while the window is open. Changes are checked twice, in the window's
 * labels and grid and in the records read back from disk. Prompter answers and inputs are queued
 * before the action that uses them up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "groups/gui/frmListMembers.h"
#include "groups/gui/frmPhoneDialer.h"
#include "platform/gui/GridAdapter.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {
namespace {

// Adams and Chen carry the letter A, so the art club opens with two members, and Baker is left
// over to be added.
class frmListMembersTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        // This is the code that the deletion on closing with Shift asks for; the test's input has
        // to match it.
        ws.site.VerificationCode = "617";
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        StudentRecord adams = Student("Adams Ann", "1001");
        adams.SetFlags("A?????");
        StudentRecord baker = Student("Baker Bob", "1002");
        StudentRecord chen = Student("Chen Cy", "1003");
        chen.SetFlags("BA????");
        OpenStudents({adams, baker, chen, Marker()}, 3);
        request.kind = ListKind::Flag;
        request.item = "A-Art club";
    }
    // Sends the release straight to the control, because the Shift state has to travel in the
    // mouse event itself. The pending events are then run, so that a window closed by the release
    // is hidden before the checks.
    static void Release(QWidget* control, Qt::KeyboardModifiers modifiers) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(control, &release);
        QApplication::processEvents();
    }
    MemberListRequest request;
};

TEST_F(frmListMembersTest, RemoveTakesTheSelectedMemberOutAndShiftCloseDeletesTheListedStudents) {
    frmListMembers window(ws, [this] { return request; });
    ASSERT_EQ(window.Label1->text(), " 2");
    EXPECT_TRUE(window.Command1->isEnabled());
    EXPECT_TRUE(window.cmdRemoveAll->isEnabled());
    // The button carries the first name of the selected member, and on opening that is the first
    // row.
    EXPECT_EQ(window.cmdRemove->text(), "Ann");

    window.cmdRemove->click();
    // Removing a member blanks the letter in the record and leaves the student in the file; the
    // list moves up, so Chen is now in row 1.
    EXPECT_EQ(OnDisk(1).Flags(), "??????");
    EXPECT_EQ(window.Label1->text(), " 1");
    EXPECT_EQ(window.gridMembers->TextMatrix(1, 1), "Chen, Cy");
    EXPECT_EQ(window.cmdRemove->text(), "Cy");

    // Close with Shift: the question, then the code; the listed student goes.
    fakes.prompter.answers = {MsgAnswer::Yes};
    fakes.prompter.inputs = {"617"};
    Release(window.Command4, Qt::ShiftModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ws.store.RecordCount, 2);
    const std::vector<std::string> names = NamesOnDisk();
    // Adams was taken off the list before the close and so survives, while Chen, the one student
    // still listed, is deleted. The end marker moves up to third place, and names after it are not
    // compared.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Adams Ann", "Baker Bob", "zzz zzz"}));
    EXPECT_TRUE(timers.calls.ends_with("start "));
}

// The groups window's selection moves on to another group while the list
// still shows the art club: every change acts on the art club, and the list
// built again after it shows the art club still.
TEST_F(frmListMembersTest, RemoveAllAndAddActOnTheGroupTheListShows) {
    frmListMembers window(ws, [this] { return request; });
    ASSERT_EQ(window.windowTitle(), "A-Art club");
    // From here the callback would answer with the band, so a change that asked again for its
    // group would hit Chen's B instead of the A.
    request.item = "B-Band";

    window.cmdRemove->click();  // Adams, the first member
    EXPECT_EQ(OnDisk(1).Flags(), "??????");
    EXPECT_EQ(OnDisk(3).Flags(), "BA????");
    EXPECT_EQ(window.windowTitle(), "A-Art club");
    EXPECT_EQ(window.gridMembers->TextMatrix(1, 1), "Chen, Cy");

    // The first input adds Baker by student number; the second has no value and ends the adding.
    fakes.prompter.inputs = {"1002", std::nullopt};
    Release(window.Command1, Qt::NoModifier);
    EXPECT_EQ(OnDisk(2).Flags(), "A?????");
    EXPECT_EQ(window.Label1->text(), " 2");
    // Members stand in file order, so Baker, record 2, comes before Chen, record 3, and is the one
    // selected.
    EXPECT_EQ(window.cmdRemove->text(), "Bob");

    fakes.prompter.answers = {MsgAnswer::Ok};
    window.cmdRemoveAll->click();
    ASSERT_FALSE(fakes.prompter.messages.empty());
    EXPECT_NE(fakes.prompter.messages.back().text.find("\"A-Art club\""), std::string::npos);
    EXPECT_EQ(OnDisk(2).Flags(), "??????");
    EXPECT_EQ(OnDisk(3).Flags(), "B?????");
    EXPECT_EQ(window.windowTitle(), "A-Art club");
    EXPECT_EQ(window.Label1->text(), "0");
}

TEST_F(frmListMembersTest, AnEmptyListDisablesRemoveAndTheStaffProfileChangesNothing) {
    // No student carries a Q, so there is nobody to remove, yet adding must stay possible or an
    // empty group could never be filled.
    request.item = "Q-Quiz team";
    frmListMembers empty(ws, [this] { return request; });
    EXPECT_FALSE(empty.cmdRemove->isEnabled());
    EXPECT_TRUE(empty.Command1->isEnabled());

    // The role is set before the second window is made, since the buttons are checked as they
    // stand on opening.
    ws.paths.ProfileRole = "staff";
    request.item = "A-Art club";
    frmListMembers looking(ws, [this] { return request; });
    for (QPushButton* button : {looking.Command1, looking.cmdRemove, looking.cmdRemoveAll})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // The whole file is compared, so even a rewritten record with other bytes would show. No
    // answer or code is queued, as Shift is expected to close the window without deleting.
    const std::string before = dir.Read("maindata.dat");
    Release(looking.Command4, Qt::ShiftModifier);
    EXPECT_FALSE(looking.isVisible());
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

// Each reading of the time of day comes a second after the one before.
class TickingClock : public FakeClock {
public:
    TickingClock() : FakeClock(2008, 10, 15) {
        now.time = std::chrono::hh_mm_ss(std::chrono::seconds(8 * 3600));
    }
    LocalDateTime Now() const override {
        LocalDateTime at = now;
        // The count goes up before it is added, so the first reading is 08:00:01 and the second
        // 08:00:02. It is mutable because Now is const.
        at.time = std::chrono::hh_mm_ss(at.time.to_duration() + std::chrono::seconds(++reads_));
        return at;
    }

private:
    mutable long reads_ = 0;
};

TEST_F(frmListMembersTest, ASlowAllRollsScanNamesEachRollInTheWaitWindow) {
    TickingClock clock;
    // The clock is put in place before the window is made, because the scan runs while the window
    // is being constructed.
    ws.platform.clock = &clock;
    request.kind = ListKind::AllRolls;
    request.item.clear();
    request.staffCodes = {"abc", "def"};
    frmListMembers window(ws, [this] { return request; });
    EXPECT_EQ(window.windowTitle(), "All Roll Groups");
    EXPECT_FALSE(fakes.progress.shown);
    // The last roll's pass cleared the window and named that roll.
    EXPECT_EQ(fakes.progress.lines, std::vector<std::string>{"Now searching for members of def's group."});
}

TEST_F(frmListMembersTest, ThePointerOverTheGridIsUserActivity) {
    frmListMembers window(ws, [this] { return request; });
    // Cleared after the window is open, so that a stamp found below can come from the mouse move
    // alone.
    ws.LastActivityTime = {};
    // A scrolling table receives its mouse events on the viewport, so the move is sent there and
    // not to the table.
    QWidget* grid = window.gridMembers->Table()->viewport();
    const QPointF at(20, 20);
    QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid, &move);
    EXPECT_EQ(ws.LastActivityTime, LocalNow(ws));
}

// The group flags frame lies exactly over the remove frame until a member
// is clicked; what shows there is the group flags frame alone.
TEST_F(frmListMembersTest, TheGroupFlagsFrameHidesTheRemoveFrameUnderIt) {
    frmListMembers window(ws, [this] { return request; });
    ASSERT_TRUE(window.Frame2->isVisible());
    ASSERT_TRUE(window.AutoFlag->isVisible());
    ASSERT_EQ(window.AutoFlag->geometry(), window.Frame2->geometry());
    const QRect place = window.AutoFlag->geometry();
    // The same rectangle is drawn with and without the remove frame beneath. If any part of that
    // frame showed through, the two images would differ.
    const QImage over = window.grab(place).toImage();
    window.Frame2->hide();
    EXPECT_TRUE(over == window.grab(place).toImage());
}

TEST_F(frmListMembersTest, PhoneDialerOpensTheExportWithTheListedMembers) {
    frmListMembers window(ws, [this] { return request; });
    ASSERT_TRUE(window.cmdPhoneDialer->isEnabled());
    window.cmdPhoneDialer->click();
    frmPhoneDialer* dialer = window.findChild<frmPhoneDialer*>();
    ASSERT_TRUE(dialer);
    EXPECT_TRUE(dialer->isVisible());
    EXPECT_EQ(dialer->windowTitle(), "Export to Phone Dialer");
    dialer->cmdViewPhoneList->click();
    EXPECT_EQ(dialer->phoneCount->text(), "2");
}

}  // namespace
}  // namespace varsen::test
