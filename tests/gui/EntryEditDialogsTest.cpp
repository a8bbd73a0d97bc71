/*
 * Checks the dialogs that alter what is already recorded for a student: the code of one history
 * entry, and the mask of consequence stages. The fixture writes a student file of one record and
 * makes the same record the workspace's current student. The tests then work the dialogs' controls
 * and read the record back from the file, so a change that stayed in memory would fail. Refusals
 * show up as messages of the fake prompter or as text on the warning label.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "entry/gui/EditEntryDialog.h"
#include "entry/gui/frmAutoReports.h"
#include "platform/gui/WarningLabel.h"
#include "store/changes/Requests.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

// One student, Ann Baker, in an open student file.
class EntryEditDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.platform = fakes.Wire();
        ws.paths.WorkingDir = dir.Path();
        StudentRecord ann = StudentRecord::NewStudent("Baker Ann", "AB", 254, false);
        // Three entries of eight characters each, the first being "DabA1XDB" with the infraction
        // code A in fourth place. Slashes fill the rest up to the fixed history length.
        std::string history = "DabA1XDBTabP.-DBCab1..DA";
        history.resize(kHistoryLength, '/');
        ann.SetHistory(history);
        dir.Write("maindata.dat", ann.Bytes());
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 1;
        // Memory and file start out equal, and record numbers count from 1.
        ws.store.CurrentStudent = ann;
        ws.store.CurrentRecordNumber = 1;
        // Codes, demerits and names belong together by position: position 3 gives C, 2 and "Gum",
        // which the dialog lists as "C 2 Gum".
        ws.site.InfractionCodes = "0ABC";
        ws.site.InfractionDemerits = "0352";
        ws.site.InfractionNames = {"Absent", "Late", "Fighting", "Gum"};
        const char* titles[] = {"",          "Warning", "Lunch detention", "After school", "Saturday school",
                                "Suspension"};
        // Stages count from 1, so the first title is only a filler. Stages from 6 on get no title.
        for (int stage = 1; stage <= 5; ++stage)
            ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0] = titles[stage];
    }
    StudentRecord OnDisk() const { return StudentRecord(dir.Read("maindata.dat")); }

    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
};

TEST_F(EntryEditDialogsTest, TheInfractionDialogChangesTheClickedEntrysCode) {
    WarningLabel warning;
    warning.show();
    // Entries count from 1 here, while Cell() counts from 0: entry 1 is Cell(0).
    EditEntryDialog* dialog = ShowEditEntryDialog(ws, 1, {"10-15-08", "abc", "Late"}, nullptr, &warning);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "frmEditInfraction");
    EXPECT_EQ(dialog->windowTitle(), "Edit Infraction");
    EXPECT_EQ(dialog->currentItem->text(), "Current Item: 10-15-08 abc Late ");
    // Opening the dialog takes down a warning left over from before.
    EXPECT_TRUE(warning.isHidden());
    ASSERT_EQ(dialog->listInfraction->count(), 3);  // never the absence
    EXPECT_EQ(dialog->listInfraction->item(2)->text(), "C 2 Gum");
    std::vector<int> edited;
    QObject::connect(dialog, &EditEntryDialog::entryEdited, [&edited](int k) { edited.push_back(k); });

    fakes.prompter.answers = {MsgAnswer::Ok};
    // With no row selected the button beeps and explains; the dialog stays usable for the second
    // try below.
    dialog->Command9->click();
    EXPECT_EQ(fakes.prompter.beeps, 1);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Please highlight an item in the infraction list box");

    dialog->listInfraction->setCurrentRow(2);
    dialog->Command9->click();
    QApplication::processEvents();
    // Only the code in fourth place changes, from A to C; the other seven characters stay.
    EXPECT_EQ(OnDisk().Cell(0), "DabC1XDB");
    EXPECT_EQ(edited, std::vector<int>{1});
    EXPECT_FALSE(warning.isHidden());

    // Entry 3 is a parent contact, which neither dialog edits.
    EXPECT_EQ(ShowEditEntryDialog(ws, 3, {}, nullptr, &warning), nullptr);
    EXPECT_EQ(warning.text(), "It would be better to delete this item and re-enter it correctly.");
}

TEST_F(EntryEditDialogsTest, TheMaskWindowsTickedStagesBecomeTheStudentsMask) {
    // A value unlike the student's mask, so that the check further down would notice if the window
    // wrote to this setting as well.
    ws.settings.StageMaskWork = 12;
    frmAutoReports window(ws, ws.store.CurrentStudent.ConsequenceMask());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Set Credit Mask");
    EXPECT_EQ(window.Check[1]->text(), "Warning");
    // Stage n is the bit worth 2 to the power n. The student's 254 has the bits of stages 1 to 7
    // set, so stage 4 (16) starts ticked.
    EXPECT_TRUE(window.Check[4]->isChecked());
    EXPECT_TRUE(window.Check[6]->isHidden());  // no title: not shown, and kept as it was
    EXPECT_TRUE(window.cmdReset->isHidden());
    EXPECT_EQ(window.cmdCancel->text(), "Cancel ");

    window.Check[4]->click();
    // Reset is offered only while the ticks differ from those the window opened with.
    EXPECT_FALSE(window.cmdReset->isHidden());
    window.cmdReset->click();
    EXPECT_TRUE(window.Check[4]->isChecked());
    EXPECT_TRUE(window.cmdReset->isHidden());

    window.Check[4]->click();
    window.Check[5]->click();
    window.cmdSetMask->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Stages 4 and 5 are off: 254 - 16 - 32 = 206. The bit of stage 6 (64) is still set although
    // its box was hidden.
    EXPECT_EQ(OnDisk().ConsequenceMask(), 254 - 16 - 32);
    EXPECT_EQ(ws.store.CurrentStudent.ConsequenceMask(), 254 - 16 - 32);
    EXPECT_EQ(ws.settings.StageMaskWork, 12);

    // No request carries a mask, so a workstation that sends its changes on
    // may not make one.
    ws.paths.NetUserStatus = "Edit";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(ShowConsequenceMask(ws, "Ann Baker", nullptr));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, PrivilegeExceededText("Edit"));
    EXPECT_EQ(OnDisk().ConsequenceMask(), 254 - 16 - 32);
}

}  // namespace
}  // namespace varsen
