#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "entry/EncoderFixture.h"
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
}

}  // namespace
}  // namespace varsen::test
