/*
 * Checks what happens when a staff code is not in the staff table: the user may add it, choose
 * another or type it again. The first test goes in through LookUpStaff, which opens the window
 * itself and returns a key, so timers must work the window while the lookup waits. The other two
 * build the window directly and read its result and Choice.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "entry/gui/frmWrongTeach.h"
#include "platform/gui/WindowHelpers.h"
#include "store/WorkspaceStaff.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::TempDir;

// The workspace is declared last and so destroyed first, while the prompt it points to still
// exists.
class frmWrongTeachTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ws.platform = fakes.Wire();
        ws.staffCodePrompt = &staffPrompt;
        // Each line is a two-character key and a code padded with blanks to four: "b1bo  " is key
        // b1, code bo. The zzzzzz line ends the table.
        dir.Write("teacher.dat", "a1abby\r\nb1bo  \r\nzzzzzz\r\n");
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
    }

    TempDir dir;
    test::FakePlatform fakes;
    QtStaffCodePrompt staffPrompt;
    Workspace ws;
};

// LookUpStaff gives the test no pointer to its window, so it is found by name among the visible
// top-level widgets. The cast has no check but that name. Null when no such window is open.
frmWrongTeach* OpenWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmWrongTeach" && w->isVisible())
            return static_cast<frmWrongTeach*>(w);
    }
    return nullptr;
}

TEST_F(frmWrongTeachTest, AddingTheTypedCodeGivesItsNewKeyToTheLookup) {
    QString label, addCaption;
    // Queued before the lookup, this runs once the window's event loop turns. The texts are copied
    // out because the window is not there to ask after the lookup returns.
    QTimer::singleShot(0, [&] {
        frmWrongTeach* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        label = window->Label1->text();
        addCaption = window->ADD->text();
        window->ADD->click();
    });
    // Should the window not end, this ends it so that the test fails rather than hangs.
    QTimer::singleShot(5000, [] {
        if (frmWrongTeach* window = OpenWindow())
            window->done(QDialog::Rejected);
    });

    EXPECT_EQ(LookUpStaff(ws, "QQ", StaffLookup::CodeToKey), "q1");
    EXPECT_EQ(label, "qq is not in your staff list");
    EXPECT_EQ(addCaption, "Add: qq");
    EXPECT_EQ(fakes.prompter.beeps, 1);
    ASSERT_NE(ws.staff.FindKey("q1"), nullptr);
    EXPECT_EQ(ws.staff.FindKey("q1")->code, "qq  ");
    // The new line goes in by key order, after b1 and before the closing zzzzzz, with qq padded to
    // four characters.
    EXPECT_EQ(dir.Read("teacher.dat"), "a1abby\r\nb1bo  \r\nq1qq  \r\nzzzzzz\r\n");
}

TEST_F(frmWrongTeachTest, OpeningBeepsAndStampsTheLastActivity) {
    ws.LastActivityTime = {};
    frmWrongTeach window(ws, "qq");
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(ws.LastActivityTime, LocalNow(ws));
    // Without this, a clock that gave the zero time would let the comparison above pass with no
    // stamp made.
    EXPECT_NE(ws.LastActivityTime, std::chrono::local_seconds{});
}

TEST_F(frmWrongTeachTest, OkAsksAgainForAnEmptyChoiceAndTakesARetypedCode) {
    frmWrongTeach window(ws, "qq");
    window.show();
    EXPECT_EQ(window.windowTitle(), "Staff Code Not Found");
    EXPECT_TRUE(window.redo->isDefault());
    EXPECT_EQ(window.Combo1->count(), 2);
    EXPECT_EQ(window.Combo1->currentText(), "");  // no code begins with "q"

    fakes.prompter.answers = {MsgAnswer::Ok};
    window.ok->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Please enter or select a valid staff code");
    EXPECT_EQ(fakes.prompter.messages[0].title, "Try Again ...");
    EXPECT_EQ(fakes.prompter.messages[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(window.isVisible());

    // Redo puts a text box holding the unknown code in place of the list and makes ok the default
    // button, so Enter then accepts the retyped code.
    window.redo->click();
    EXPECT_TRUE(window.Combo1->isHidden());
    EXPECT_FALSE(window.again->isHidden());
    EXPECT_EQ(window.again->text(), "qq");
    EXPECT_EQ(BackColor(window.again), ColorFromBgr(kLightBlueBgr));
    EXPECT_TRUE(window.ok->isDefault());
    window.again->setText("bo");
    window.ok->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.Choice(), "bo");
    // Choice gives the code, not the key. The lookup matches bo to the stored "bo  " and returns
    // b1.
    EXPECT_EQ(LookUpStaff(ws, window.Choice(), StaffLookup::CodeToKey), "b1");
}

}  // namespace
}  // namespace varsen
