// The roll back window and the search of the daily backups, driven as a
// person would: the backups listed, a vanished student viewed and restored,
// and the search reached from the spelling dialog's "Try Harder".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "maintenance/gui/frmLostRecordSearch.h"
#include "maintenance/gui/frmRollBack.h"
#include "store/gui/QtLookupDialogs.h"
#include "store/gui/frmSpellCheck.h"
#include "store/lookup/LookupFixture.h"
#include "store/lookup/StudentLookup.h"
#include "student/gui/frmVideo.h"

namespace varsen::test {
namespace {

// Finds a visible top-level window by its object name, or gives null. The cast is unchecked, so
// Window has to be the class that carries this name.
template <typename Window>
Window* OpenWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return static_cast<Window*>(w);
    }
    return nullptr;
}

class BackupWindowsTest : public LookupFixture {
protected:
    // Today's school has two students, Adams and Price. Lane Ruth exists only in the backups that
    // a test writes.
    void SetUp() override {
        LookupFixture::SetUp();
        School({Student("Adams Ann", "A1"), Student("Price Anna", "P1")});
        ws.recordWindow = &recordWindow;
    }
    void TearDown() override {
        // The record window is closed while the workspace still points to it; the pointer is
        // cleared last.
        recordWindow.CloseRecordWindow(ws);
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        QApplication::processEvents();
        ws.recordWindow = nullptr;
    }
    // A backup of the slot holding Lane Ruth behind the students of today.
    void BackupWithLaneRuth(const std::string& slot, const std::string& code) {
        // A backup slot consists of two files: this one holds the date and the time on separate
        // lines, and the .bkp file holds the records.
        dir.Write("Last " + slot + "." + code, "10/1/2008\r\n08:15 AM\r\n");
        // Lane Ruth goes between Adams and Price, which keeps the names in order and makes her
        // record 2 of the backup. The end marker follows the last student.
        std::string bytes = OnDisk(1).Bytes() + Student("Lane Ruth", "L7").Bytes() + OnDisk(2).Bytes();
        StudentRecord marker = Marker();
        dir.Write(slot + "Maindata.bkp", bytes + marker.Bytes());
    }

    QtRecordWindow recordWindow;
};

TEST_F(BackupWindowsTest, TheNewestBackupStandsOnTopAndIsChosen) {
    dir.Write("Last Monday.BB", "10/6/2008\r\n08:00 AM\r\n");
    // Friday the 10th is newer than Monday the 6th, though its button comes second in the array.
    dir.Write("Last Friday.BF", "10/10/2008\r\n03:05 PM\r\n");
    frmRollBack window(ws);
    window.show();
    EXPECT_TRUE(window.optRollBack[0]->isVisible());
    EXPECT_TRUE(window.optRollBack[1]->isVisible());
    EXPECT_FALSE(window.optRollBack[2]->isVisible());
    EXPECT_EQ(window.optRollBack[1]->text(), "Friday 10-10-08  03:05 PM");
    // The smaller y is higher on the screen: the newer backup stands above the older although its
    // index is larger.
    EXPECT_LT(window.optRollBack[1]->y(), window.optRollBack[0]->y());
    EXPECT_TRUE(window.optRollBack[1]->isChecked());
    EXPECT_EQ(window.cmdRollBack->text(), "Roll Back to: Friday 10-10-08  03:05 PM");
    EXPECT_FALSE(window.cmdUndo->isEnabled());
}

TEST_F(BackupWindowsTest, ViewWritesNothingAndRestoreMakesTheStudentFindable) {
    BackupWithLaneRuth("Monday", "BB");
    BackupWithLaneRuth("Tuesday", "BC");
    // The bytes are kept to prove that viewing a lost record leaves the student file untouched.
    const std::string before = dir.Read("maindata.dat");
    frmLostRecordSearch search(ws, &recordWindow, {});
    search.show();
    search.SearchID->setText("L7");
    search.cmdSearchOK->click();
    EXPECT_EQ(search.Label5->text(), "Records for Ruth Lane have been found in backups created: ");
    // The number in brackets is the place of the record in the backup. Both slots carry the same
    // date and time, and Tuesday is listed first.
    EXPECT_EQ(search.FoundRecord[0]->text(), "Tuesday 10-01-08  08:15 AM [ 2 ]");
    // Viewing needs a chosen backup, so the button stays disabled until one of the found records
    // is clicked.
    EXPECT_FALSE(search.cmdViewRecord->isEnabled());

    search.FoundRecord[0]->click();
    search.cmdViewRecord->click();
    ASSERT_NE(recordWindow.Window(), nullptr);
    EXPECT_TRUE(recordWindow.RecordWindowShown());
    recordWindow.CloseRecordWindow(ws);
    EXPECT_EQ(dir.Read("maindata.dat"), before);

    search.cmdRestoreRecord->click();
    EXPECT_FALSE(search.isVisible());
    // Two students plus the restored one; the end marker is not counted.
    EXPECT_EQ(ws.store.RecordCount, 3);
    // The lookup also makes the student it finds the current one, which the next line relies on.
    // Zero would mean not found.
    EXPECT_NE(FindStudentNameQuietly(ws, "Lane Ruth"), 0);
    EXPECT_EQ(TrimBlanks(ws.store.CurrentStudent.StudentNumber()), "L7");
}

TEST_F(BackupWindowsTest, TryHarderInTheSpellingDialogOpensTheSearch) {
    QtLookupDialogs windows;
    // The search is opened without a record window, as this test views no record.
    windows.SetLostRecordSearch([](Workspace& w) { OpenLostRecordSearch(w, nullptr); });
    ws.lookupDialogs = &windows;
    // FindStudentByName blocks in the modal spelling dialog, so the click is queued beforehand and
    // runs inside the dialog's event loop.
    QTimer::singleShot(0, [] {
        auto* w = OpenWindow<frmSpellCheck>("frmSpellCheck");
        ASSERT_NE(w, nullptr);
        w->cmdTryHard->click();
    });
    // If the dialog is still open after five seconds it is rejected, so the test fails instead of
    // hanging. Once the dialog has gone, this does nothing.
    QTimer::singleShot(5000, [] {
        if (auto* w = OpenWindow<frmSpellCheck>("frmSpellCheck"))
            w->done(QDialog::Rejected);
    });
    // The misspelled name finds nobody, and the search window is still open after the lookup has
    // returned.
    EXPECT_FALSE(FindStudentByName(ws, "Lain Ruth").found);
    EXPECT_NE(OpenWindow<frmLostRecordSearch>("frmLostRecordSearch"), nullptr);
}

}  // namespace
}  // namespace varsen::test
