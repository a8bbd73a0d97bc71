/*
 * Drives the add-student window against a store of three students on disk. The first test presses
 * the main window's button and fills in the modal window from a timer callback, then reads the
 * added student back from disk and from the opened record window. The second builds the window
 * directly and checks that a refused name leaves the store as it was. Both judge a write by the
 * record count and by the slot that holds the end marker.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "app/gui/frmMain.h"
#include "base/Cp1252.h"
#include "entry/EncoderFixture.h"
#include "platform/gui/WarningLabel.h"
#include "student/gui/frmAddStudent.h"
#include "student/gui/frmVideo.h"

namespace varsen::test {
namespace {

class frmAddStudentTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.SchoolName = "Lakeside";
        ws.settings.GradeSpan = "9ABC";
        Open();
        ws.recordWindow = &records;
    }
    void TearDown() override {
        // Null when the test opened no record window, so only an opened one is deleted, ahead of
        // the base teardown.
        if (records.Window())
            delete records.Window();
        EncoderFixture::TearDown();
    }

    QtRecordWindow records;
};

TEST_F(frmAddStudentTest, AddStudentAddsTheStudentAndOpensTheRecord) {
    frmMain main(ws);
    ws.timers = &main;
    main.show();
    bool filled = false;
    // Queued before the click because the click does not return while the modal window is open;
    // the callback runs inside that window's own event loop.
    QTimer::singleShot(0, [&] {
        auto* add = qobject_cast<frmAddStudent*>(QApplication::activeModalWidget());
        if (add == nullptr) {
            ADD_FAILURE() << "the add window is not shown modally";
            // Any add window found is closed here, or the waiting click would never return.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* open = qobject_cast<frmAddStudent*>(top))
                    open->reject();
            }
            return;
        }
        filled = true;
        EXPECT_EQ(add->windowTitle(), "Add a New Student");
        EXPECT_EQ(add->textDate->text().toStdString(), ws.dates.dt);
        // A missing group file is made with its two groups, listed in order.
        ASSERT_EQ(add->ListFlags->count(), 2);
        EXPECT_EQ(add->ListFlags->item(0)->text(), "?-Whole School");
        emit add->ListFlags->itemDoubleClicked(add->ListFlags->item(1));
        EXPECT_EQ(add->StuFlags->text(), "W?????");

        add->StuName->setText("anna smith");
        add->StuRoll->setText("ABC");
        add->StuAdv->setText("def");
        add->StuGrade->setText("x");
        // Refused first: "x" is not among 9, A, B and C, and the window stays open for a second
        // try.
        add->Command1->click();
        EXPECT_TRUE(add->warning->isVisibleTo(add));
        EXPECT_EQ(add->warning->text(), "Valid grades at Lakeside are: 9ABC");
        EXPECT_TRUE(add->isVisible());

        add->StuGrade->setText("b");
        add->Command1->click();
        // A window still open means the second add was refused too, so it is reported and closed
        // to let the click return.
        if (add->isVisible()) {
            ADD_FAILURE() << "still open: " << add->warning->text().toStdString();
            add->reject();
        }
    });
    main.Command10->click();
    ASSERT_TRUE(filled);

    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(TrimBlanks(OnDisk(4).StudentName()), "Smith Anna");
    EXPECT_EQ(OnDisk(4).GradeCode(), "B");
    EXPECT_EQ(OnDisk(4).Flags(), "W?????");
    // The new student took slot 4, where the marker stood, and the marker moved on to 5.
    EXPECT_TRUE(OnDisk(5).IsEndMarker());
    QPointer<frmVideo> window = records.Window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->kidName->text(), "Anna Smith");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 4);
}

// A name the student file cannot hold is refused by name before anything is
// written, and the box keeps it as typed (its capitals put right are not
// shown with "?" in place of the letter).
TEST_F(frmAddStudentTest, ANameTheFilesCannotHoldIsRefusedAndKeptAsTyped) {
    frmAddStudent add(ws, nullptr);
    add.show();
    add.StuName->setText(QStringLiteral("\u0141ukasz nowak"));
    // In Qt setText does not emit editingFinished, so the signal is raised by hand to run the
    // name's tidying.
    emit add.StuName->editingFinished();
    EXPECT_EQ(add.StuName->text(), QStringLiteral("\u0141ukasz nowak"));
    add.StuGrade->setText("b");
    fakes.prompter.answers = {MsgAnswer::Ok};
    add.Command1->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, UnheldCharactersText({0x141}));
    EXPECT_TRUE(add.isVisible());
    EXPECT_EQ(ws.store.RecordCount, 3);
    EXPECT_TRUE(OnDisk(4).IsEndMarker());
}

}  // namespace
}  // namespace varsen::test
