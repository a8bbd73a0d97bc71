#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "app/gui/frmMain.h"
#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmListMembers.h"
#include "platform/gui/GridAdapter.h"

namespace varsen::test {
namespace {

// Notes which student the record window was asked to show.
class RecordingRecordWindow : public RecordWindow {
public:
    void Video(Workspace& ws) override {
        shown.emplace_back(ws.store.CurrentRecordNumber, TrimBlanks(ws.store.CurrentStudent.StudentName()));
    }
    std::vector<std::pair<long, std::string>> shown;
};

class frmFlagsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        students[0].SetRollStaffKey("ab");
        students[1].SetRollStaffKey("cd");
        students[2].SetRollStaffKey("ab");
        Open();
        ws.recordWindow = &records;
    }
    // Selects the list item of this text as a click does.
    static void ClickItem(frmFlags& groups, const QString& text) {
        const QList<QListWidgetItem*> found = groups.ListFlags->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        groups.ListFlags->setCurrentItem(found[0]);
        emit groups.ListFlags->itemClicked(found[0]);
    }
    RecordingRecordWindow records;
};

TEST_F(frmFlagsTest, GroupsButtonShowsTheRollsAndTheMemberListOpensTheRightRecord) {
    frmMain main(ws);
    main.show();
    main.Command11->click();
    QPointer<frmFlags> groups = main.findChild<frmFlags*>();
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->isVisible());
    EXPECT_FALSE(groups->isModal());
    EXPECT_TRUE(groups->optRoll->isChecked());
    EXPECT_EQ(groups->Frame1->title(), "Current Staff");
    ASSERT_EQ(groups->ListFlags->count(), 2);
    EXPECT_FALSE(groups->cmdView->isEnabled());

    ClickItem(*groups, "abc");
    ASSERT_TRUE(groups->cmdView->isEnabled());
    groups->cmdView->click();
    frmListMembers* members = groups->MemberWindow();
    ASSERT_TRUE(members);
    EXPECT_TRUE(members->isVisible());
    EXPECT_EQ(members->windowTitle(), "Roll Group: abc");
    EXPECT_EQ(members->Label1->text(), " 2");
    EXPECT_EQ(members->gridMembers->TextMatrix(1, 1), "Baker, Ann");
    EXPECT_EQ(members->gridMembers->TextMatrix(2, 1), "Moss, Theo");
    EXPECT_EQ(members->gridMembers->TextMatrix(3, 1), "");
    EXPECT_EQ(members->gridMembers->Rows(), 18);

    members->gridMembers->SetRow(2);
    emit members->gridMembers->DblClick();
    ASSERT_EQ(records.shown.size(), 1u);
    EXPECT_EQ(records.shown[0], (std::pair<long, std::string>{3, "Moss Theo"}));

    // A second press of the button brings the one groups window forward.
    main.Command11->click();
    EXPECT_EQ(main.findChildren<frmFlags*>().size(), 1);
    // Escape closes the window, and the member list with it.
    QPointer<frmListMembers> list = members;
    groups->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(groups);
    EXPECT_FALSE(list);
}

TEST_F(frmFlagsTest, TheStaffProfileLooksButChangesNothing) {
    ws.paths.ProfileRole = "staff";
    frmFlags groups(ws);
    groups.show();
    for (QRadioButton* view : {groups.optRoll, groups.optAdv, groups.optFlags}) {
        view->click();
        EXPECT_FALSE(groups.cmdAddFlag->isVisible()) << view->objectName().toStdString();
    }
    groups.optRoll->click();
    ClickItem(groups, "abc");
    groups.cmdView->click();
    EXPECT_FALSE(groups.MemberWindow());
    emit groups.ListFlags->itemDoubleClicked(groups.ListFlags->currentItem());
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_FALSE(groups.MemberWindow()->MayChange());
    EXPECT_EQ(groups.MemberWindow()->Label1->text(), " 2");
}

TEST_F(frmFlagsTest, FlagRegisterMarksRemovableGroupsAndAllRollsNeedNoSelection) {
    frmFlags groups(ws);
    groups.show();
    groups.optFlags->click();
    EXPECT_EQ(groups.ListFlags->item(0)->text(), "!-7 day kids");
    EXPECT_EQ(groups.ListFlags->findItems("+-Locked on VR4", Qt::MatchExactly).size(), 1);
    ClickItem(groups, "?-whole school");
    EXPECT_FALSE(groups.cmdRemove->isVisible());
    ClickItem(groups, "W-Withdrawn Students");
    EXPECT_TRUE(groups.cmdRemove->isVisible());

    groups.optAllRoll->click();
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_FALSE(groups.cmdAddFlag->isVisible());
    groups.cmdView->click();
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_EQ(groups.MemberWindow()->windowTitle(), "All Roll Groups");
    EXPECT_EQ(groups.MemberWindow()->Label1->text(), " 3");
}

// The line an addition selects stands as if clicked: View Group works at
// once, and a new group flag may be removed.
TEST_F(frmFlagsTest, AnAddedFlagOrStaffCodeStandsSelectedAsIfClicked) {
    frmFlags groups(ws);
    groups.show();
    groups.optFlags->click();
    fakes.prompter.inputs = {"J", "Jazz band"};
    fakes.prompter.answers = {MsgAnswer::Ok};
    groups.cmdAddFlag->click();
    ASSERT_TRUE(groups.ListFlags->currentItem());
    EXPECT_EQ(groups.ListFlags->currentItem()->text(), "J-Jazz band");
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_TRUE(groups.cmdRemove->isVisible());
    groups.cmdView->click();
    ASSERT_TRUE(groups.MemberWindow());
    EXPECT_EQ(groups.MemberWindow()->windowTitle(), "J-Jazz band");
    groups.MemberWindow()->close();

    groups.optRoll->click();
    EXPECT_FALSE(groups.cmdView->isEnabled());
    fakes.prompter.inputs = {"ghi"};
    groups.cmdAddFlag->click();
    ASSERT_TRUE(groups.ListFlags->currentItem());
    EXPECT_EQ(groups.ListFlags->currentItem()->text().trimmed(), "ghi");
    EXPECT_TRUE(groups.cmdView->isEnabled());
    EXPECT_FALSE(groups.cmdRemove->isVisible());
}

}  // namespace
}  // namespace varsen::test
