/*
 * Drives the staff code page by calling its click handlers directly, then checks its labels and
 * the files it writes. The fixture lays out a small working folder, opens the student and
 * extension stores on it and fills the page. Prompts go to a fake that takes queued answers and
 * keeps the messages shown, so answers have to be queued before the handler that asks. Results are
 * also read back from teacher.dat and the student store.
 */
#include "site/gui/StaffCodesPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include "store/Workspace.h"
#include "store/formats/StaffTable.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

class StaffCodesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.paths.WorkingDir = dir.Path();
        ws.platform = fakes.Wire();
        // A row is a two-character key and a code padded to four, as in a1 and "abe ". The zzzzzz
        // row stays in the file but is not counted, so these five rows give a staffCount of 4.
        dir.Write("teacher.dat", "a1abe \r\nb1bob \r\nn1none\r\nr1rmvd\r\nzzzzzz\r\n");
        // One student whose roll key is abe's.
        StudentRecord student(std::string(kStudentRecordLength, ' '));
        student.SetStudentName("Lane Ruth");
        student.SetRollStaffKey("a1");
        student.SetHistory(std::string(kHistoryLength, '/'));
        dir.Write("maindata.dat", student.Bytes());
        dir.Write("extend.dat", ExtensionRecord::Counter(1).Bytes());
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
        ws.store.RecordCount = 1;
        // Fill comes last because page is constructed with the fixture, before SetUp has written
        // teacher.dat.
        page.Fill();
    }
    // Looks for the code without its padding, "abe" and not "abe ". With no match it gives -1,
    // since front() needs a non-empty result.
    int Row(const QString& text) const {
        const auto found = page.staffList->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : page.staffList->row(found.front());
    }

    test::TempDir dir;
    test::FakePlatform fakes;
    Workspace ws;
    bool changed = false;
    SiteEditorState state{changed};
    StaffCodesPage page{ws, state, nullptr};
};

TEST_F(StaffCodesPageTest, RemoveMovesTheEntriesToTheChosenCodeAndThenDropsTheCode) {
    EXPECT_EQ(page.staffCount->text(), "4");
    page.staffListClick(Row("none"));
    page.cmdRemoveStaffClick();
    EXPECT_FALSE(page.Warning->isHidden());
    EXPECT_EQ(page.Warning->toPlainText(),
              "\"none\" has special meaning to the VRS software. It cannot be deleted.");
    EXPECT_FALSE(page.cmdRemoveStaff->isEnabled());
    page.cmdCancelClick();

    page.staffListClick(Row("abe"));
    page.cmdRemoveStaffClick();
    EXPECT_EQ(page.newStaff->text(), "rmvd");  // offered first
    page.staffListClick(Row("bob"));           // while the guide shows, a click names the target
    EXPECT_EQ(page.newStaff->text(), "bob");
    EXPECT_EQ(page.Prompt->text(), "abe");
    // Reassigning during a removal asks twice, first to move the entries and then to drop the
    // code, and the answers are taken in that order.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    page.cmdReassignClick();
    ASSERT_TRUE(fakes.prompter.answers.empty());
    EXPECT_EQ(fakes.prompter.messages[0].text, "Change all of abe's entries to bob");
    EXPECT_EQ(fakes.prompter.messages[1].text, "Remove staff code: abe");
    // The student record holds the key, not the code, so moving abe's entries to bob turns a1 into
    // b1.
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).RollStaffKey(), "b1");
    EXPECT_EQ(dir.Read("teacher.dat"), "b1bob \r\nn1none\r\nr1rmvd\r\nzzzzzz\r\n");
    EXPECT_EQ(page.staffCount->text(), "3");
    EXPECT_TRUE(page.guide->isHidden());
}

TEST_F(StaffCodesPageTest, ReassignWantsASecondCodeAndAddSelectsTheNewCode) {
    page.staffListClick(Row("abe"));
    page.cmdReassignClick();
    EXPECT_EQ(page.newStaff->text(), "?");
    page.cmdReassignClick();  // no target yet: refused, nothing asked
    page.staffListClick(Row("abe"));
    page.cmdReassignClick();  // the code itself: refused too
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(StudentRecord(ws.store.students.Read(1)).RollStaffKey(), "a1");
    page.cmdCancelClick();

    // A code longer than four is refused, not cut.
    fakes.prompter.inputs = {std::string("Smith")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    page.Command5Click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "Staff codes can be no more than 4 letters long. Please type a shorter code than Smith.");
    EXPECT_EQ(page.staffCount->text(), "4");
    fakes.prompter.messages.clear();
    // Four letters just fit the field. The code is stored in lower case under a key that starts
    // with its first letter, so Smit becomes the row s1smit.
    fakes.prompter.inputs = {std::string("Smit")};
    page.Command5Click();
    EXPECT_EQ(page.Prompt->text(), "smit");
    EXPECT_EQ(page.staffCount->text(), "5");
    EXPECT_NE(dir.Read("teacher.dat").find("s1smit\r\n"), std::string::npos);
    // In lower case SMIT is the smit already listed, so it is refused and the count stays at 5.
    fakes.prompter.inputs = {std::string("SMIT")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    page.Command5Click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "PLEASE NOTE:");
    EXPECT_EQ(page.staffCount->text(), "5");
}

// The pointer changes the help box only while Help is ticked: ticking it
// first shows the note the box starts with.
TEST_F(StaffCodesPageTest, ThePointerChangesTheHelpOnlyWhileHelpIsTicked) {
    const QString note = page.help->toPlainText();
    ASSERT_TRUE(note.startsWith("Please note: Do not use this window"));
    // sendEvent delivers at once, so an event on the stack will do and can be sent twice.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page.staffList, &enter);
    EXPECT_EQ(page.help->toPlainText(), note);
    page.chkHelp->click();
    QApplication::sendEvent(page.staffList, &enter);
    EXPECT_TRUE(page.help->toPlainText().startsWith("Select codes in this list by clicking on them."));
}

}  // namespace
}  // namespace varsen
