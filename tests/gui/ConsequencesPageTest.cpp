#include "site/gui/ConsequencesPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

#include "platform/gui/WarningLabel.h"
#include "platform/gui/WindowHelpers.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsFile.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

// The editor on the working folder of WriteWorkingFolder: stages Detention
// (slip "Report to room 12 after school"), Saturday School and Parent
// conference; stages 1 to 4 active.
class ConsequencesPageTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ws.store.RecordCount = 3;
        editor = frmsiteeditor::Open(ws, nullptr);
    }
    void TearDown() override { delete editor.data(); }
    static void Focus(QWidget* box, QEvent::Type type) {
        QFocusEvent event(type);
        QApplication::sendEvent(box, &event);
    }

    QPointer<frmsiteeditor> editor;
};

TEST_F(ConsequencesPageTest, RowsRecolourAndMoveUpAndCancelAtTheMaskQuestionKeepsTheEditsUnsaved) {
    editor->tabSiteData->setCurrentIndex(3);
    auto* page = static_cast<ConsequencesPage*>(editor->Page(4));
    EXPECT_EQ(page->textConsTitle[0]->text(), "Detention");
    EXPECT_EQ(page->textConsSlip[0]->text(), "Report to room 12 after school");
    EXPECT_FALSE(page->chkSame[0]->isChecked());
    EXPECT_TRUE(page->chkSame[1]->isChecked());
    EXPECT_TRUE(page->textConsSlip[1]->isReadOnly());
    EXPECT_TRUE(page->chkActive[3]->isChecked());
    EXPECT_FALSE(page->chkActive[4]->isChecked());
    EXPECT_FALSE(editor->State().SiteDataChanged);

    // An inactive row is dark grey, its "same" slip too.
    page->chkActive[1]->click();
    EXPECT_EQ(BackColor(page->textConsTitle[1]), ColorFromBgr(0x808080));
    EXPECT_EQ(BackColor(page->textConsSlip[1]), ColorFromBgr(0x808080));
    EXPECT_EQ(BackColor(page->textConsSlip[2]), ColorFromBgr(0xC0C0C0));
    EXPECT_TRUE(editor->State().SiteDataChanged);

    // Typing in a "same" title types the slip; emptying a title and leaving
    // it removes the stage.
    page->textConsTitle[2]->setText("Parent meeting");
    EXPECT_EQ(page->textConsSlip[2]->text(), "Parent meeting");
    Focus(page->textConsTitle[0], QEvent::FocusIn);
    EXPECT_TRUE(page->cmdDeleteCons->isEnabled());
    EXPECT_TRUE(page->cmdInsertCons->isEnabled());
    page->textConsTitle[0]->clear();
    Focus(page->textConsTitle[0], QEvent::FocusOut);
    EXPECT_EQ(page->textConsTitle[0]->text(), "Saturday School");
    EXPECT_FALSE(page->chkActive[0]->isChecked());
    EXPECT_EQ(page->textConsTitle[1]->text(), "Parent meeting");
    EXPECT_TRUE(page->textConsTitle[6]->text().isEmpty());

    // Print saves first; Cancel at the mask question writes nothing and the
    // printout shows the page as edited.
    const std::string site = dir.Read("site.dat");
    const std::string settings = dir.Read("vrs.dat");
    const std::string records = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    editor->cmdPrintForm->click();
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, kActivePatternQuestion);
    EXPECT_EQ(dir.Read("site.dat"), site);
    EXPECT_EQ(dir.Read("vrs.dat"), settings);
    EXPECT_EQ(dir.Read("maindata.dat"), records);
    EXPECT_TRUE(editor->State().SiteDataChanged);
    bool printed = false;
    for (const auto& item : fakes.printer.items)
        printed = printed || (item.x == 4000 && item.text == "Title: Parent meeting");
    EXPECT_TRUE(printed);
}

TEST_F(ConsequencesPageTest, ATitleWithAColonIsRefusedWithTheWarningAndNothingIsWritten) {
    editor->tabSiteData->setCurrentIndex(3);
    auto* page = static_cast<ConsequencesPage*>(editor->Page(4));
    const std::string site = dir.Read("site.dat");
    page->textConsTitle[1]->setText("Saturday: room 4");
    fakes.prompter.answers = {MsgAnswer::Yes};
    editor->checkOut();
    EXPECT_FALSE(page->warning->isHidden());
    EXPECT_FALSE(page->warning->text().isEmpty());
    EXPECT_TRUE(editor->State().SiteDataChanged);
    EXPECT_EQ(dir.Read("site.dat"), site);
}

TEST_F(ConsequencesPageTest, SpecialConsequencesWarnOnTheFirstChangeAndSaveTheirSection) {
    editor->tabSiteData->setCurrentIndex(4);
    auto* page = static_cast<SpecialConsequencesPage*>(editor->Page(5));
    EXPECT_EQ(page->fixedCons[0]->text(), " 1 Detention");
    EXPECT_EQ(page->fixedCons[3]->text(), " 4 <not used>");
    EXPECT_EQ(page->textadditional[0]->text(), "Suspension");

    fakes.prompter.answers = {MsgAnswer::Ok};
    page->textadditional[0]->setText("Out-of-school suspension");
    page->textadditional[1]->clear();
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kSpecialChangeWarning);
    EXPECT_EQ(fakes.prompter.messages[0].title, kSpecialChangeTitle);

    fakes.prompter.answers = {MsgAnswer::Yes};
    editor->checkOut();
    EXPECT_FALSE(editor->State().SiteDataChanged);
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow][0], "Out-of-school suspension");
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow + 1][0], "");
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow + 2][0], "Saturday School");
}

}  // namespace
}  // namespace varsen
