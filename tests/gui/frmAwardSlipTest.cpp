#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "ActivateWindow.h"
#include "printing/gui/frmAwardSlip.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

TEST(frmAwardSlipTest, TheDisabledButtonsSayWhyAndALevelBoxEnablesPrintBatch) {
    test::FakePlatform fakes;
    test::TempDir working;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.WorkingDir = working.Path();
    ws.settings.VarsenTerm = "Varsenne";
    ws.settings.GradeSpan = "678";
    frmAwardSlip window(ws);
    window.show();
    window.chkHelp->click();

    const auto moveTo = [&](QWidget* over) {
        const QPointF at = over->geometry().center();
        QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        return window.help->text();
    };
    EXPECT_EQ(moveTo(window.cmdPrintBatch), "You must check at least one Varsenne to activate this button.");
    EXPECT_TRUE(moveTo(window.cmdPrintPartial).startsWith("For future use."));
    EXPECT_EQ(moveTo(window.chkHelp), "Move pointer over any object to view help.");

    EXPECT_FALSE(window.chkBatch[4]->isVisible());  // three grades in use
    window.chkVLevel[2]->click();
    EXPECT_TRUE(window.cmdPrintBatch->isEnabled());
    // The changed level box is saved as the window closes.
    window.reject();
    const auto saved = LoadAwardSlipSettings(working.Path());
    EXPECT_EQ(saved.load, AwardSettingsLoad::Read);
    EXPECT_TRUE(saved.settings.levels[2]);
}

// The saved settings are read as the window first shows; coming back to it
// (after a message box or another window) keeps what was typed since, and
// the close saves it.
TEST(frmAwardSlipTest, ComingBackToTheWindowKeepsTheTextsTypedSince) {
    test::FakePlatform fakes;
    test::TempDir working;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.paths.WorkingDir = working.Path();
    ws.settings.GradeSpan = "678";
    AwardSlipSettings saved;
    saved.smallText = "Saved small text\r\n";
    ASSERT_EQ(SaveAwardSlipSettings(working.Path(), saved), 0);

    frmAwardSlip window(ws);
    ASSERT_TRUE(test::Activate(window));
    EXPECT_EQ(window.Text1->toPlainText().trimmed(), "Saved small text");
    window.Text1->setPlainText("Typed and not saved");
    QWidget other;
    ASSERT_TRUE(test::Activate(other));
    ASSERT_TRUE(test::Activate(window));
    EXPECT_EQ(window.Text1->toPlainText(), "Typed and not saved");
    window.reject();
    EXPECT_EQ(LoadAwardSlipSettings(working.Path()).settings.smallText.substr(0, 19), "Typed and not saved");
}

}  // namespace
}  // namespace varsen
