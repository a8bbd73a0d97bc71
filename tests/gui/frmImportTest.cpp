#include <gtest/gtest.h>

#include <QApplication>

#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "maintenance/ImportData.h"
#include "maintenance/gui/frmImport.h"
#include "maintenance/gui/frmUtilities.h"
#include "platform/gui/QtText.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

class frmImportTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "K123456789ABC";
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
    EXPECT_EQ(fakes.prompter.messages.back().text, "2 students updated, 0 lines skipped");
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

// Cancel is there at every step before the import: on step 2 it closes the
// wizard with nothing changed and the timers running again.
TEST_F(frmImportTest, CancelOnTheMappingStepClosesWithNothingChanged) {
    frmImport* window = ShowImportWindow(ws);
    dir.Write("in.csv", "1002,555-7777\r\n");
    window->fileList->setText(ToQt((dir / "in.csv").string()));
    fakes.prompter.answers = {MsgAnswer::Ok};
    window->cmdNext->click();
    window->Option1[4]->click();
    EXPECT_TRUE(window->cmdCancel->isVisible());
    const std::string before = dir.Read("maindata.dat");
    window->cmdCancel->click();
    QApplication::processEvents();
    EXPECT_EQ(ImportWindow(), nullptr);
    EXPECT_EQ(dir.Read("maindata.dat"), before);
    EXPECT_EQ(timers.calls.substr(timers.calls.size() - 6), "start ");
}

// On a workstation whose changes go to the publisher the wizard does not
// open: the user is told why, through the change route.
TEST_F(frmImportTest, AnEditorIsToldAndNoWizardOpens) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "u1";
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(ShowImportWindow(ws), nullptr);
    EXPECT_EQ(fakes.prompter.messages.at(0).text, PrivilegeExceededText("Edit"));
    EXPECT_EQ(ImportWindow(), nullptr);
}

// A school's export: its students counted without the header and blank
// lines, the columns past the fourteenth told, accented names shown as
// written; a UTF-16 file is refused on step 1.
TEST_F(frmImportTest, AnExportFileIsCountedAndItsColumnsPastTheLabelsAreTold) {
    frmImport* window = ShowImportWindow(ws);
    dir.Write("unicode.csv", std::string("\xFF\xFE"
                                         "1\0,\0A\0",
                                         8));
    window->fileList->setText(ToQt((dir / "unicode.csv").string()));
    fakes.prompter.answers = {MsgAnswer::Ok};
    window->cmdNext->click();
    EXPECT_EQ(fakes.prompter.messages.at(0).text, kImportUtf16Refusal);
    EXPECT_TRUE(window->frameImport->isVisible());

    fakes.prompter.messages.clear();
    window->fileList->setText(QStringLiteral(VARSEN_IMPORT_DATA_DIR "/sis-export.csv"));
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    window->cmdNext->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "We have found 7 records in the import file.");
    EXPECT_EQ(fakes.prompter.messages[1].text, ImportColumnsNotShownText(16));
    EXPECT_EQ(window->Label2->text(), "What is 1001?");
    EXPECT_TRUE(window->TheData[13]->isVisible());
    window->Command1->click();  // Mary Ann Lane
    window->Command1->click();  // José García
    EXPECT_EQ(window->TheData[1]->text(), QStringLiteral("Garc\u00EDa"));
    EXPECT_EQ(window->TheData[2]->text(), QStringLiteral("Jos\u00E9"));
    window->close();
}

}  // namespace
}  // namespace varsen::test
