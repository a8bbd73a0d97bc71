/*
 * Opens the member list on a small student file and presses the buttons that pass its members on
 * to other windows, to the export file or to the printer. The fixture writes the staff table,
 * three students and the end marker, then fills in the request that a window under test fetches
 * through its callback. From there a test queues the prompter's answers, clicks, and reads the
 * result from the child window, the file or the recording fakes. Answers, and timers that act on a
 * modal window, have to be in place before the click that needs them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "groups/gui/frmAutoFlag.h"
#include "groups/gui/frmGroupReports.h"
#include "groups/gui/frmListMembers.h"
#include "printing/gui/frmAwardSlip.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/StaffTable.h"
#include "student/gui/frmPhotos.h"

namespace varsen::test {
namespace {

// The art club: Adams with a student number, Chen without one.
class frmListMembersSideTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ASSERT_EQ(LoadStaffTable(ws.staff, ws.paths.WorkingDir), StaffFileStatus::Complete);
        ws.settings.Photos = true;
        StudentRecord adams = Student("Adams Ann", "1001");
        // A student belongs to a group when its letter stands in one of the six places, and a
        // question mark is an empty place. Adams has the A in the first place and Chen in the
        // second, so both are listed, while Baker is not.
        adams.SetFlags("A?????");
        StudentRecord baker = Student("Baker Bob", "1002");
        StudentRecord chen = Student("Chen Cy", "");
        chen.SetFlags("BA????");
        OpenStudents({adams, baker, chen, Marker()}, 3);
        request.kind = ListKind::Flag;
        request.item = "A-Art club";
    }
    MemberListRequest request;
};

TEST_F(frmListMembersSideTest, SlipMakerHandsTheNumberedMembersOverAndOpensTheSlipMakerToImportThem) {
    frmListMembers window(ws, [this] { return request; });
    ASSERT_TRUE(window.cmdExport->isEnabled());
    fakes.prompter.answers = {MsgAnswer::Yes};  // on to the slip maker
    bool importTicked = false;
    QString opened;
    // The slip maker is modal, so the click below does not return until it closes. The timer is
    // set first and fires inside the modal loop, where it reads the window and rejects it; without
    // that the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* slips = qobject_cast<frmAwardSlip*>(QApplication::activeModalWidget())) {
            opened = slips->windowTitle();
            importTicked = slips->chkImport->isChecked();
            slips->reject();
        }
    });
    window.cmdExport->click();

    // The number is padded with blanks to ten characters. Chen has no number to export and is
    // named in the message instead.
    EXPECT_EQ(Lines("Export.txt"), std::vector<std::string>{"1001      "});
    EXPECT_EQ(window.windowTitle(), "Export to Slip Maker");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("Chen, Cy"), std::string::npos);
    EXPECT_EQ(opened, "VRS - Award Slip Maker");
    EXPECT_TRUE(importTicked);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(frmListMembersSideTest, ViewReportsAndAutoFlagOpenTheirWindowsOverTheMembers) {
    frmListMembers window(ws, [this] { return request; });
    window.cmdPhotos->click();
    auto* photos = window.findChild<frmPhotos*>();
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->windowTitle(), window.windowTitle());
    QStringList names;
    for (QLabel* label : photos->student)
        if (!label->text().isEmpty())
            names << label->text();
    EXPECT_EQ(names, (QStringList{"Ann Adams", "Cy Chen"}));

    window.Command2->click();
    auto* reports = window.findChild<frmGroupReports*>();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->windowTitle(), "VRS Print Group Reports - " + window.windowTitle());
    ASSERT_EQ(reports->ListPrintJob->count(), 2);
    EXPECT_EQ(reports->ListPrintJob->item(1)->text(), QString(QChar(0x2022)) + "Chen, Cy");
    EXPECT_EQ(reports->counter->text(), "2");
    // The item keeps the student's place in the file, not in the list: Chen is second of the two
    // members but record 3, as Baker lies between.
    EXPECT_EQ(reports->Items()[1].recordNumber, 3);

    ASSERT_TRUE(window.cmdAutoFlag->isEnabled());
    window.cmdAutoFlag->click();
    EXPECT_NE(window.findChild<frmAutoFlag*>(), nullptr);
}

// Unflag Group empties the group named by the list's caption, so it is
// offered only while the list shows a flag group: after a hand-over the list
// shows the slip maker's students ("Export to Slip Maker") and an unflag
// there would empty an unrelated group "E" in every record.
TEST_F(frmListMembersSideTest, UnflagGroupIsOfferedOnlyWhileTheListShowsAFlagGroup) {
    frmListMembers window(ws, [this] { return request; });
    window.cmdAutoFlag->click();
    auto* flagging = window.findChild<frmAutoFlag*>();
    ASSERT_NE(flagging, nullptr);
    EXPECT_FALSE(flagging->cmdUnFlag->isHidden());
    flagging->close();
    QApplication::processEvents();

    // With No the window stays open and takes the hand-over's caption, which is the state the
    // second half of the test needs.
    fakes.prompter.answers = {MsgAnswer::No};  // stay with the hand-over list
    window.cmdExport->click();
    ASSERT_EQ(window.windowTitle(), "Export to Slip Maker");
    window.cmdAutoFlag->click();
    flagging = window.findChild<frmAutoFlag*>();
    ASSERT_NE(flagging, nullptr);
    EXPECT_TRUE(flagging->cmdUnFlag->isHidden());
}

TEST_F(frmListMembersSideTest, SummariesPrintsTheMembersWithEntriesOnlyWithTheTimersStopped) {
    StudentRecord adams(ws.store.students.Read(1));
    // The entry is dated three days before the current day. It takes eight characters, six in the
    // literal and two for the encoded day, and slashes fill the history to its fixed length.
    adams.SetHistory("DabA1." + EncodeDayNumber(DecodeDayNumber(ws.dates.dj) - 3) +
                     std::string(kHistoryLength - 8, '/'));
    ASSERT_EQ(ws.store.students.Write(1, adams.Bytes()), 0);
    frmListMembers window(ws, [this] { return request; });
    // Opening the window may itself touch the timers, so the record is emptied to leave just the
    // calls of the button.
    timers.calls.clear();
    window.cmdSummeries->click();
    std::vector<std::string> names;
    // The printer also records headings and other text, so the two members' names are picked out.
    // Chen has no entries and must be missing.
    for (const auto& it : fakes.printer.items)
        if (it.text == "Ann Adams" || it.text == "Cy Chen")
            names.push_back(it.text);
    EXPECT_EQ(names, std::vector<std::string>{"Ann Adams"});
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(timers.calls, "stop start ");
}

}  // namespace
}  // namespace varsen::test
