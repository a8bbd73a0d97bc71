/*
 * Tests the two dialogs that add an entry to the current student's history, one assigning a
 * consequence directly and one marking a consequence served. The fixture fills the site tables,
 * writes the students and makes record 1 current; each test then fills in a dialog, presses OK and
 * reads the new entry from disk in cell 0.
 */
#include <gtest/gtest.h>

#include "entry/EncoderFixture.h"
#include "entry/gui/frmDirectAssign.h"
#include "entry/gui/frmMarkConsServed.h"
#include "platform/gui/WarningLabel.h"

namespace varsen::test {
namespace {

class frmDirectAssignTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        // Slot 0 is left alone: row n of the consequence list stands for slot n + 1, so row 8 is
        // Special B.
        for (int i = 1; i <= 7; ++i)
            ws.site.ConsequenceTable[i][0] = "Stage " + std::to_string(i);
        ws.site.ConsequenceTable[8][0] = "Special A";
        ws.site.ConsequenceTable[9][0] = "Special B";
        ws.site.DirectCodes = "ca";
        ws.site.DirectAssignTable = {"c cheating", "a fighting"};
        Open();
        ws.store.CurrentRecordNumber = 1;
        ws.store.CurrentStudent = OnDisk(1);
    }
};

TEST_F(frmDirectAssignTest, TheWindowOffersTheListsAndStoresTheChosenAssignment) {
    frmDirectAssign window(ws);
    EXPECT_EQ(window.windowTitle(), "Ann Baker - Direct Administrative Assignment");
    ASSERT_EQ(window.ListInfraction->count(), 2);
    EXPECT_EQ(window.ListInfraction->item(0)->text(), "a fighting");
    EXPECT_EQ(window.ListCons->count(), 9);
    EXPECT_TRUE(window.optVR[3]->isChecked());
    EXPECT_EQ(window.optVR[3]->text(), "Varsen Four (21 demerits)");
    EXPECT_EQ(window.TextStaff->text(), "Enter Staff Code Here");

    window.cmdOK->click();
    // The dialog is never shown, so isVisible would be false here; isVisibleTo asks whether the
    // label would appear along with it.
    EXPECT_TRUE(window.warning->isVisibleTo(&window));
    EXPECT_EQ(window.warning->text(), "Please highlight an item in the infraction list box");

    // A character that no staff code holds is taken back out, with a beep.
    window.TextStaff->setText("abc-");
    EXPECT_EQ(window.TextStaff->text(), "abc");
    EXPECT_EQ(fakes.prompter.beeps, 1);
    EXPECT_EQ(window.ListStaff->currentRow(), 0);

    window.ListInfraction->setCurrentRow(1);
    window.ListCons->setCurrentRow(8);
    window.optVR[2]->click();
    EXPECT_EQ(window.cmdForce->text(), "Force to VR 3");
    EXPECT_TRUE(window.FrameBravo->isHidden());
    window.cmdOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The list is sorted, so row 1 was "c cheating". The entry reads A, staff key ab, code c, B
    // for Special B, and 3 for optVR[2].
    EXPECT_EQ(OnDisk(1).Cell(0), "AabcB3" + Day(0));
    EXPECT_TRUE(ws.DataChanged);
}

TEST_F(frmDirectAssignTest, TheServedWindowMarksTheChosenConsequence) {
    frmMarkConsServed window(ws);
    EXPECT_EQ(window.windowTitle(), "Ann Baker - Mark Consequence Served");
    EXPECT_EQ(window.TextDate->text().toStdString(), ws.dates.dt);
    window.ListCons->setCurrentRow(2);
    window.cmdOK->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Row 2 is the third consequence, stored as the 3.
    EXPECT_EQ(OnDisk(1).Cell(0), "So13.-" + Day(0));
}

}  // namespace
}  // namespace varsen::test
