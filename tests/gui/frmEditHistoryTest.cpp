/*
 * Tests the history editor and the other windows reached from the student record window, using one
 * student with three entries in two events. The fixture writes the history, makes record 1 current
 * and opens the record window; the tests press its buttons, find the window that appears and click
 * cells in its grid. Edits are checked on disk as well as in the grid. Where one window takes
 * another's place, events are processed before the checks so that the exchange has finished.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "entry/EncoderFixture.h"
#include "entry/gui/EditEntryDialog.h"
#include "platform/gui/GridAdapter.h"
#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "student/HistoryEditor.h"
#include "student/gui/frmDemeritHistory.h"
#include "student/gui/frmDisplayWindow.h"
#include "student/gui/frmEditHistory.h"
#include "student/gui/frmVideo.h"

namespace varsen::test {
namespace {

// Ann Baker (record 1): a minor infraction yesterday, then a fight with a
// second code three days ago.
class frmEditHistoryTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // Grid row n shows cell n - 1, so an edit in row 2 lands in Cell(1). The last two entries
        // are one event and fill rows 2 and 3.
        students[0].SetHistory(History({"TabP.-" + Day(1), "DabB1-" + Day(3), "MabC1-" + Day(3)}));
        Open();
        ws.recordWindow = &records;
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
        records.Video(ws);
    }
    void TearDown() override {
        // The record window is deleted while the workspace it works on still stands, before the
        // base fixture's own cleanup.
        if (records.Window())
            delete records.Window();
        EncoderFixture::TearDown();
    }
    // Looks for a visible top-level window by object name, passing over hidden ones of the same
    // name. The result is null when none is up or when it is of another class.
    template <class Window>
    static Window* Shown(const char* name) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return qobject_cast<Window*>(widget);
        }
        return nullptr;
    }
    // The row and column are set first because the Click signal carries no position: its handler
    // has to read the grid's current cell.
    static void ClickCell(GridAdapter* grid, int row, int col) {
        grid->SetRow(row);
        grid->SetCol(col);
        emit grid->Click();
    }

    QtRecordWindow records;
};

TEST_F(frmEditHistoryTest, EditHistoryTakesTheRecordWindowsPlaceAndDoneBringsItBack) {
    // A QPointer turns null when its window is deleted, so the assertions on it cannot pass on a
    // stale address.
    QPointer<frmVideo> video = records.Window();
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->Command2->isEnabled());
    video->Command2->click();
    QApplication::processEvents();

    QPointer<frmEditHistory> editor = Shown<frmEditHistory>("frmEditHistory");
    ASSERT_TRUE(editor);
    EXPECT_FALSE(records.RecordWindowShown());
    EXPECT_EQ(editor->windowTitle(), "Ann Baker - Edit History");
    EXPECT_EQ(editor->grdVideoExtra->TextMatrix(2, 3), "Infraction");
    EXPECT_EQ(editor->grdVideoExtra->TextMatrix(3, 1), "");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 1);

    // A click on the second code of the fight selects the whole event.
    ClickCell(editor->grdVideoExtra, 3, 2);
    // Row 3 was clicked, but the event begins in row 2. WorkValue holds that first row, and the
    // selection runs on to row 3.
    EXPECT_EQ(editor->WorkValue(), 2);
    EXPECT_TRUE(editor->frameEditStaff->isVisible());
    EXPECT_EQ(editor->grdVideoExtra->RowSel(), 3);

    editor->Command1->click();
    QApplication::processEvents();
    EXPECT_TRUE(records.RecordWindowShown());
    EXPECT_TRUE(ws.DataChanged);
}

// The consequence column says which characters it takes, and takes a blank
// among them; its words fit the warning box.
TEST_F(frmEditHistoryTest, TheConsequenceColumnTakesWhatItSaysItTakes) {
    records.Window()->Command2->click();
    QApplication::processEvents();
    QPointer<frmEditHistory> editor = Shown<frmEditHistory>("frmEditHistory");
    ASSERT_TRUE(editor);
    ClickCell(editor->grdVideoExtra, 2, kEditorColCons);
    ASSERT_TRUE(editor->frameEditCons->isVisible());
    EXPECT_EQ(editor->warning->text().toStdString(), kConsColumnWarning);
    // heightForWidth gives the height the wrapped words need at the label's inner width, so a
    // longer warning that no longer fits fails here.
    EXPECT_GE(editor->warning->contentsRect().height(),
              editor->warning->heightForWidth(editor->warning->contentsRect().width()));
    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    ASSERT_TRUE(folder.mkpath("."));
    EXPECT_TRUE(editor->grab().save(folder.filePath("frmEditHistoryConsColumn.png")));
    // Only the consequence character changes: DabB1- becomes DabB -, with the staff key, code and
    // date kept.
    editor->textCons->setText(" ");
    editor->Command7->click();
    EXPECT_EQ(OnDisk(1).Cell(1), "DabB -" + Day(3));
    editor->Command1->click();
    QApplication::processEvents();
}

TEST_F(frmEditHistoryTest, AnInfractionEditedInItsDialogIsRedrawnAndSelected) {
    frmEditHistory editor(ws, 1);
    editor.show();
    ClickCell(editor.grdVideoExtra, 2, 6);
    // The dialog is a child of the editor and does not block, so it can be found and worked once
    // the cell click has returned.
    auto* dialog = editor.findChild<frmEditInfraction*>();
    ASSERT_NE(dialog, nullptr);
    const QList<QListWidgetItem*> gum = dialog->listInfraction->findItems("C ", Qt::MatchStartsWith);
    ASSERT_EQ(gum.size(), 1);
    dialog->listInfraction->setCurrentItem(gum[0]);
    dialog->Command9->click();

    EXPECT_EQ(OnDisk(1).Cell(1), "DabC1-" + Day(3));
    EXPECT_EQ(editor.grdVideoExtra->TextMatrix(2, 5), "C");
    EXPECT_EQ(editor.grdVideoExtra->TextMatrix(2, 6), "Gum");
    // One code was edited, so the selection is row 2 alone and does not stretch to the fight's
    // second code in row 3.
    EXPECT_EQ(editor.grdVideoExtra->Row(), 2);
    EXPECT_EQ(editor.grdVideoExtra->RowSel(), 2);
    EXPECT_EQ(editor.grdVideoExtra->ColSel(), 7);
}

TEST_F(frmEditHistoryTest, TheChartAndTheCalendarOpenFromTheRecordWindow) {
    frmVideo* video = records.Window();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->Command7->isVisible());
    video->cmdDemeritHistory->click();
    auto* chart = video->findChild<frmDemeritHistory*>();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->Chart().values[0], 0);  // before the events
    EXPECT_GT(chart->Chart().values[14], 5);
    EXPECT_EQ(chart->y() - video->y(), twips(1200));

    // The calendar is modal: it is closed from inside its own loop.
    QMetaObject::invokeMethod(
        video,
        [&printer = fakes.printer] {
            auto* calendar = Shown<frmDisplayWindow>("frmDisplayWindow");
            ASSERT_NE(calendar, nullptr);
            // Index 17 showing 15 puts day 1 at index 3, so this also checks the weekday on which
            // the month starts.
            EXPECT_EQ(calendar->Label2[17]->text(), "15");
            // Printed as shown, with the caption in place of the buttons; then
            // everything is as it was, the help label too.
            calendar->chkhelp->click();
            calendar->cmdPrint->click();
            EXPECT_EQ(printer.items.back().kind, "image");
            EXPECT_EQ(printer.documentsEnded, 1);
            EXPECT_TRUE(calendar->help->isVisible());
            EXPECT_EQ(BackColor(calendar->help), ColorFromBgr(kYellowBgr));
            EXPECT_TRUE(calendar->cmdPrint->isVisible() && calendar->cmdClose->isVisible());
            calendar->cmdClose->click();
        },
        Qt::QueuedConnection);
    // This click does not return until the calendar is closed, so the call that closes it has to
    // be queued beforehand; placed after this line it would never be reached.
    video->Command7->click();
}

}  // namespace
}  // namespace varsen::test
