/*
 * Drives the phone dialer export from a list of group member rows to the file it writes. The
 * fixture supplies three rows and two stored students. One test filters, sorts, trims and exports
 * the list and follows the window to its deletion; the other starts with a stored last list and
 * appends it to the new one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "groups/PhoneDialer.h"
#include "groups/gui/frmPhoneDialer.h"
#include "platform/gui/WindowHelpers.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class frmPhoneDialerTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        StudentRecord ann = Student("Baker Ann", "1001");
        ann.SetPhone("555-123-4567");
        OpenStudents({ann, Student("Chen Cy", "1002"), Marker()}, 2);
        ws.paths.WorkingDir = dir / "vrs08";
        std::filesystem::create_directories(ws.paths.WorkingDir);
        ws.settings.PageWidth = 11400;
        ws.settings.SchoolName = "Lincoln Middle School";
        // The rows are deliberately out of name order, and one of the three owes nothing, so both
        // the owes filter and the sort have a visible effect. Student numbers are padded with
        // blanks to ten characters, and the same padding is expected in the list lines and in the
        // export.
        for (auto [name, number, status] : {std::tuple{"Chen, Cy", "1002      ", "owes - Lunch"},
                                            std::tuple{"Baker, Ann", "1001      ", "owes - Lunch"},
                                            std::tuple{"Dunn, Di", "1003      ", "free"}}) {
            MemberRow row;
            row.cells[1] = name;
            row.cells[3] = number;
            row.cells[10] = status;
            rows.push_back(row);
        }
    }
    std::vector<MemberRow> rows;
};

TEST_F(frmPhoneDialerTest, BuildEditSortAndExportTheList) {
    const QRect listFrame(100, 50, twips(11025), twips(7260));
    // The QPointer turns null when the window is destroyed, which the last check of this test
    // relies on.
    QPointer<frmPhoneDialer> window = OpenPhoneDialer(ws, rows, "Roll Group: abc", listFrame);
    EXPECT_EQ(window->windowTitle(), "Export to Phone Dialer");
    // QRect::right() is left + width - 1, so the 1 added gives the true right edge. The window
    // overlaps the list by 100 twips and sits 300 twips below its top.
    EXPECT_EQ(window->pos(), QPoint(listFrame.right() + 1 - twips(100), listFrame.top() + twips(300)));
    EXPECT_FALSE(window->cmdAppendLastList->isEnabled());
    EXPECT_FALSE(window->cmdBuildPhoneList->isEnabled());

    // The filter drops Dunn, Di, whose status is "free", which leaves two of the three rows.
    window->chkOnlyOwes->click();
    window->cmdViewPhoneList->click();
    EXPECT_EQ(window->phoneCount->text(), "2");
    EXPECT_TRUE(window->cmdBuildPhoneList->isEnabled());
    window->cmdSortList->click();
    EXPECT_EQ(window->Lines(), (std::vector<std::string>{PhoneListLine("Baker, Ann", "1001      "),
                                                         PhoneListLine("Chen, Cy", "1002      ")}));

    // A click offers the line's first name for removal; a double click removes.
    window->PhoneList->setCurrentRow(1);
    // Setting the current row is not a click, so the click handler is called directly.
    window->PhoneListClick();
    EXPECT_EQ(window->cmdRemoveName->text(), "Remove Cy");
    EXPECT_TRUE(window->cmdRemoveName->isEnabled());
    emit window->PhoneList->itemDoubleClicked(window->PhoneList->item(1));
    EXPECT_EQ(window->Lines(), std::vector<std::string>{PhoneListLine("Baker, Ann", "1001      ")});
    EXPECT_EQ(window->cmdRemoveName->text(), "Remove");
    EXPECT_FALSE(window->cmdRemoveName->isEnabled());
    EXPECT_EQ(window->phoneCount->text(), "1");

    // Without a selection there is no record to show.
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    window->cmdViewRecord->click();
    EXPECT_EQ(fakes.prompter.messages.back().text, kSelectNameFirst);

    window->exportFileName->setText("calls");
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    window->cmdBuildPhoneList->click();
    QApplication::processEvents();
    // The name typed without an extension gets ".txt", and only Baker, the one line left after the
    // removal, follows the header.
    EXPECT_EQ(dir.Read("PhoneDialer/calls.txt"), "Referencecode\r\n1001      \r\n");
    EXPECT_EQ(timers.calls, "stop start ");
    EXPECT_EQ(fakes.printer.documentsEnded, 1);
    // processEvents() does not deliver deferred deletions when no event loop is running, so they
    // are sent explicitly before the pointer is tested.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(frmPhoneDialerTest, TheNextOpeningOffersThePreviousListAndTheSchoolsFileName) {
    // The list has to be on disk before the window is built, because the constructor already fills
    // the fields from it.
    WriteTextFileAtomic(ws.paths.WorkingDir / "LastList.txt",
                        LastListLines({false, "Ref", "old.txt", {PhoneListLine("Dunn, Di", "1003      ")}}));
    ws.settings.SchoolName = "Quenby Collegiate";
    frmPhoneDialer window(ws, rows, "Roll Group: abc");
    EXPECT_EQ(window.FileHeader->text(), "Ref");
    EXPECT_EQ(window.exportFileName->text(), "old.txt");
    window.show();
    // Showing the window replaces the stored "old.txt" and ticks the no-header box, which locks
    // the header field.
    EXPECT_EQ(window.exportFileName->text(), "MSPHONE.TXT");
    EXPECT_TRUE(window.chkNoHeader->isChecked());
    EXPECT_FALSE(window.FileHeader->isEnabled());

    window.cmdViewPhoneList->click();
    ASSERT_TRUE(window.cmdAppendLastList->isEnabled());
    window.cmdAppendLastList->click();
    // Three rows plus the one stored line make four. Dunn, Di is in both, so appending does not
    // drop duplicates.
    ASSERT_EQ(window.Lines().size(), 4u);
    EXPECT_EQ(window.Lines().back(), PhoneListLine("Dunn, Di", "1003      "));
    EXPECT_EQ(window.phoneCount->text(), "4");
}

}  // namespace
}  // namespace varsen::test
