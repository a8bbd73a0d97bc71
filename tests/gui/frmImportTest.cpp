#include <gtest/gtest.h>

#include <QApplication>

#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "maintenance/ImportData.h"
#include "maintenance/gui/frmImport.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/QtText.h"

namespace varsen::test {
namespace {

class frmImportTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        Open();
    }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmImport*>(window))
                window->deleteLater();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static frmImport* ImportWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<frmImport*>(window); wizard && wizard->isVisible())
                return wizard;
        }
        return nullptr;
    }
};

// From the utilities window: the file chosen, its fields given their roles,
// the phone and grade ticked, and the import run; the timers are stopped
// while the wizard is open and started when it closes.
TEST_F(frmImportTest, TheWizardImportsTheTickedFieldsAndClosesWithTheTimersRunning) {
    frmUtilities utilities(ws, QStringLiteral("VRS"));
    QPushButton* open = utilities.frameSemester->findChild<QPushButton*>("cmdImportData");
    ASSERT_TRUE(open->isEnabled());
    open->click();
    frmImport* window = ImportWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(timers.calls, "stop ");

    dir.Write("in.csv", "1002,Lane,555-7777,3.6\r\n1003,Moss,,10\r\n");
    window->fileList->setText(ToQt((dir / "in.csv").string()));
    fakes.prompter.answers = {MsgAnswer::Ok};
    window->cmdNext->click();
    EXPECT_EQ(fakes.prompter.messages.at(0).text, "We have found 2 records in the import file.");
    EXPECT_EQ(window->windowTitle(), "Import Wizard Step 2 - Identify the blue data.");
    EXPECT_EQ(window->Label2->text(), "What is 1002?");
    for (int role : {4, 0, 2, 3})
        window->Option1[role]->click();
    EXPECT_TRUE(window->Command4->isVisible());
    window->Command4->click();
    EXPECT_FALSE(window->Check1[1]->isVisible());  // the name has no box
    window->Check1[2]->setChecked(true);
    window->Check1[3]->setChecked(true);

    fakes.prompter.answers = {MsgAnswer::Ok};
    window->Command6->click();
    EXPECT_EQ(fakes.prompter.messages.back().text, kImportDone);
    EXPECT_EQ(TrimRight(OnDisk(2).Phone()), "555-7777");
    EXPECT_EQ(OnDisk(2).GradeCode(), "4");
    EXPECT_EQ(OnDisk(3).Phone(), students[2].Phone());
    EXPECT_EQ(OnDisk(3).GradeCode(), "A");
    QApplication::processEvents();
    EXPECT_EQ(ImportWindow(), nullptr);
    EXPECT_EQ(timers.calls.substr(timers.calls.size() - 6), "start ");
}

TEST_F(frmImportTest, NothingTickedKeepsTheWizardOnItsStep) {
    frmImport* window = ShowImportWindow(ws);
    dir.Write("in.csv", "1002,555-7777\r\n");
    window->fileList->setText(ToQt((dir / "in.csv").string()));
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    window->cmdNext->click();
    window->Option1[4]->click();
    window->Option1[2]->click();
    window->Command4->click();
    const std::string before = dir.Read("maindata.dat");
    window->Command6->click();
    EXPECT_EQ(fakes.prompter.messages.back().text, kImportNothingTicked);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Command6->isEnabled());
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    window->close();
}

}  // namespace
}  // namespace varsen::test
