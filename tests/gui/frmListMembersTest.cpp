#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "groups/gui/frmListMembers.h"
#include "platform/gui/GridAdapter.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"

namespace varsen::test {
namespace {

class frmListMembersTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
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
    EXPECT_EQ(window.cmdRemove->text(), "Ann");

    window.cmdRemove->click();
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
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Adams Ann", "Baker Bob", "zzz zzz"}));
    EXPECT_TRUE(timers.calls.ends_with("start "));
}

TEST_F(frmListMembersTest, AnEmptyListDisablesRemoveAndTheStaffProfileChangesNothing) {
    request.item = "Q-Quiz team";
    frmListMembers empty(ws, [this] { return request; });
    EXPECT_FALSE(empty.cmdRemove->isEnabled());
    EXPECT_TRUE(empty.Command1->isEnabled());

    ws.paths.ProfileRole = "staff";
    request.item = "A-Art club";
    frmListMembers looking(ws, [this] { return request; });
    for (QPushButton* button : {looking.Command1, looking.cmdRemove, looking.cmdRemoveAll})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    const std::string before = dir.Read("maindata.dat");
    Release(looking.Command4, Qt::ShiftModifier);
    EXPECT_FALSE(looking.isVisible());
    EXPECT_EQ(dir.Read("maindata.dat"), before);
}

}  // namespace
}  // namespace varsen::test
