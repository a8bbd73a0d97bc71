#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "entry/EncoderFixture.h"
#include "groups/gui/frmCSV.h"
#include "groups/gui/frmFlags.h"
#include "groups/gui/frmListMembers.h"

namespace varsen::test {
namespace {

class frmListMembersListTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        students[0].SetRollStaffKey("ab");
        students[1].SetRollStaffKey("cd");
        students[2].SetRollStaffKey("ab");
        Open();
    }
    // The List button acts on the release of the mouse button over it.
    static void Release(QWidget* control, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(control->width() / 2.0, control->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(control, &release);
        QApplication::processEvents();
    }
    bool Printed(const std::string& text) const {
        return std::any_of(fakes.printer.items.begin(), fakes.printer.items.end(),
                           [&](const auto& item) { return item.text == text; });
    }
};

TEST_F(frmListMembersListTest, ListPrintsOneListPerRollAndGivesTheWindowItsCaptionBack) {
    frmFlags groups(ws);
    groups.show();
    groups.optAllRoll->click();
    groups.cmdView->click();
    frmListMembers* members = groups.MemberWindow();
    ASSERT_TRUE(members);
    ASSERT_TRUE(members->chkAll->isChecked());
    ASSERT_TRUE(members->Command3->isEnabled());
    members->Check3->setChecked(true);

    Release(members->Command3);
    EXPECT_EQ(fakes.printer.documentsEnded, 2);
    // The roll cell holds the staff code as the staff table keeps it.
    EXPECT_TRUE(Printed("Roll list for: abc "));
    EXPECT_TRUE(Printed("Roll list for: def "));
    EXPECT_TRUE(Printed("Baker, Ann"));
    EXPECT_TRUE(Printed("Roll"));
    EXPECT_EQ(members->windowTitle(), "All Roll Groups");

    // Unticked, the whole list is one document under the window's caption.
    members->chkAll->setChecked(false);
    fakes.printer = RecordingPrintSurface{};
    Release(members->Command3);
    EXPECT_EQ(fakes.printer.documentsEnded, 1);
    EXPECT_TRUE(Printed("All Roll Groups"));

    // The list splits by what it lists, whatever view the groups window
    // has chosen since.
    members->chkAll->setChecked(true);
    groups.optAdv->click();
    fakes.printer = RecordingPrintSurface{};
    Release(members->Command3);
    EXPECT_EQ(fakes.printer.documentsEnded, 2);
    EXPECT_TRUE(Printed("Roll list for: abc "));
}

TEST_F(frmListMembersListTest, ListWithShiftExportsOneCsvFilePerRollThroughTheExportDialog) {
    frmFlags groups(ws);
    groups.show();
    groups.optAllRoll->click();
    groups.cmdView->click();
    frmListMembers* members = groups.MemberWindow();
    ASSERT_TRUE(members);
    ASSERT_FALSE(members->Check3->isChecked());

    // The export dialog: Save with the name it proposes, in the working folder.
    QTimer save;
    QObject::connect(&save, &QTimer::timeout, [&save] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<frmCSV*>(window);
            if (dialog && dialog->isVisible()) {
                save.stop();
                dialog->cmdSave->click();
            }
        }
    });
    save.start(10);
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};  // no headings; the success notice
    Release(members->Command3, Qt::ShiftModifier);
    EXPECT_EQ(fakes.printer.documentsEnded, 0);
    EXPECT_TRUE(members->Check3->isChecked());  // the roll column goes with a roll export
    const std::filesystem::path folder = ws.paths.WorkingDir;
    EXPECT_FALSE(std::filesystem::exists(folder / "AllRollGroups.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "AllRollGroups-abc.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "AllRollGroups-def.csv"));
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].title, "Export Successful");
}

}  // namespace
}  // namespace varsen::test
