/*
 * Tests the first two options pages of the site editor together with the main window, whose
 * contact-home button follows them. The fixture loads the site and the settings, shows the main
 * window, registers it with the workspace and then opens the editor. Tests act through clicks and
 * focus changes, because the pages correct a box when it is left and ask to save when a changed
 * tab is left. Results are read from the widgets, the workspace's site data, the recorded messages
 * and the recorded print-out.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "app/gui/frmMain.h"
#include "gui/ActivateWindow.h"
#include "site/gui/Options1Page.h"
#include "site/gui/Options2Page.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsFile.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

// Tab indexes count from 0, one less than the numbers passed to Page(): index 6 shows page 7.
constexpr int kOptions1Index = 6;
constexpr int kOptions2Index = 7;

// The editor over the sample working folder, opened from a shown main window.
class SiteOptionsPagesTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
        LoadRatingTitles(ws);
        // The main window has to be there and be registered before the editor is used, since the
        // tests expect a click in the editor to reach its buttons.
        main = std::make_unique<frmMain>(ws);
        ws.storeWindows = main.get();
        main->show();
        editor = std::make_unique<frmsiteeditor>(ws);
        editor->show();
    }
    // Takes things down in the reverse order: the editor goes first, then the workspace lets go of
    // the main window, and only then is that window destroyed, so no pointer to it is left behind.
    void TearDown() override {
        editor.reset();
        ws.storeWindows = nullptr;
        main.reset();
    }
    Options1Page* Page1() { return static_cast<Options1Page*>(editor->Page(7)); }
    Options2Page* Page2() { return static_cast<Options2Page*>(editor->Page(8)); }

    std::unique_ptr<frmMain> main;
    std::unique_ptr<frmsiteeditor> editor;
};

TEST_F(SiteOptionsPagesTest, TheCallHomeBoxSwitchesTheMainWindowsContactHomeRequestsAtTheClick) {
    editor->tabSiteData->setCurrentIndex(kOptions1Index);
    Options1Page* page = Page1();
    ASSERT_TRUE(page->chkIncludeCallHome->isChecked());
    EXPECT_TRUE(main->Command9->isEnabled());

    // The button follows the click itself, with nothing saved yet: the change flag is still set.
    // The days box is locked rather than cleared, and a second click opens the boxes again.
    page->chkIncludeCallHome->click();
    EXPECT_FALSE(main->Command9->isEnabled());
    EXPECT_TRUE(page->textCallHomeDays->isReadOnly());
    EXPECT_TRUE(editor->State().SiteDataChanged);

    page->chkIncludeCallHome->click();
    EXPECT_TRUE(main->Command9->isEnabled());
    EXPECT_FALSE(page->textCallHomeEvents->isReadOnly());
    // The stored code never reaches the screen.
    EXPECT_TRUE(page->textVerificationCode->text().isEmpty());
    EXPECT_EQ(page->textVerificationCode->echoMode(), QLineEdit::Password);
}

TEST_F(SiteOptionsPagesTest, LeavingTheBoxesCorrectsThemAndLeavingTheTabSavesOnYes) {
    // Qt gives keyboard focus only within the active window, so without this step the focus
    // changes below would not count as leaving a box.
    ASSERT_TRUE(test::Activate(*editor));
    editor->tabSiteData->setCurrentIndex(kOptions1Index);
    Options1Page* page = Page1();
    page->textNumberOfLists->setFocus();
    page->textNumberOfLists->setText("13");
    // Moving the focus to the next box is what corrects the one before: 13 lists become 12.
    page->textCallHomeDays->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->textNumberOfLists->text(), "12");
    page->textCallHomeDays->setText("-1");
    // Leaving the days box turns -1 into 0, and a window of 0 days also unticks the call-home box
    // and disables the main window's button.
    page->textPrincipal->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->textCallHomeDays->text(), "0");
    EXPECT_FALSE(page->chkIncludeCallHome->isChecked());
    EXPECT_FALSE(main->Command9->isEnabled());
    page->textPrincipal->setText("Ms. Okafor");

    // The save puts the days of the call-home window, below 1, back to their default.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    editor->tabSiteData->setCurrentIndex(kOptions2Index);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    // The days return to 21, but the call-home setting stays "no": restoring the default does not
    // switch the requests on again.
    EXPECT_EQ(ws.site.CallHomeDays, 21);
    EXPECT_EQ(ws.site.PersonInCharge, "Ms. Okafor");
    EXPECT_EQ(ws.site.NumberOfLists, 12);
    EXPECT_EQ(ws.site.CallHomeOn, "no");
    EXPECT_FALSE(main->Command9->isEnabled());
    EXPECT_FALSE(editor->State().SiteDataChanged);
}

// A maximum no level can take is refused as its box is left: the message
// says why and the box holds the stored maximum again.
TEST_F(SiteOptionsPagesTest, LeavingAMaximumThatDoesNotFitRefusesItAtTheBox) {
    ASSERT_TRUE(test::Activate(*editor));
    editor->tabSiteData->setCurrentIndex(kOptions1Index);
    Options1Page* page = Page1();
    // Kept as text before any edit, because the boxes are compared by what they show.
    const QString stored2 = QString::number(ws.site.VarsenTwoMax);
    const QString stored3 = QString::number(ws.site.VarsenThreeMax);
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    page->textMax2->setFocus();
    // "1e9" reads as a number but is not written as plain digits, and its value is far above 999.
    page->textMax2->setText("1e9");
    page->textMax3->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->textMax2->text(), stored2);
    // Twenty nines do not fit even in a 64-bit integer, so this covers a number too long to
    // convert as well as one too large to accept.
    page->textMax3->setText(QString(20, QLatin1Char('9')));
    page->textPrincipal->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->textMax3->text(), stored3);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "The VR 2 maximum must be a whole number of demerits from 1 to 999.");
    EXPECT_EQ(fakes.prompter.messages[1].text,
              "The VR 3 maximum must be a whole number of demerits from 1 to 999.");
}

TEST_F(SiteOptionsPagesTest, NoneGreysTheChosenStagesAndAStageClickBringsTheMessageBack) {
    editor->tabSiteData->setCurrentIndex(kOptions2Index);
    Options2Page* page = Page2();
    // Starts from None unticked, whatever the sample folder holds, so that the click further down
    // ticks it.
    if (page->chkNone->isChecked())
        page->chkNone->click();
    for (int stage : {2, 5})
        page->chkNoteStage[static_cast<std::size_t>(stage)]->click();
    page->chkNone->click();
    // The partly checked state remembers the choice: stages 2 and 5 were ticked and turn grey,
    // while stage 3 was not and stays empty.
    EXPECT_EQ(page->chkNoteStage[2]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(page->chkNoteStage[5]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(page->chkNoteStage[3]->checkState(), Qt::Unchecked);
    EXPECT_TRUE(page->textMessage->isReadOnly());

    // Ticking one stage clears None, brings the grey stages 2 and 5 back to ticked and makes the
    // message editable again.
    page->chkNoteStage[1]->click();
    EXPECT_FALSE(page->chkNone->isChecked());
    EXPECT_EQ(page->chkNoteStage[2]->checkState(), Qt::Checked);
    EXPECT_EQ(page->chkNoteStage[5]->checkState(), Qt::Checked);
    EXPECT_FALSE(page->textMessage->isReadOnly());
    EXPECT_TRUE(editor->State().SiteDataChanged);
}

TEST_F(SiteOptionsPagesTest, PrintPrintsTheShownOptionsPageWithTheStagesOfTheMessage) {
    editor->tabSiteData->setCurrentIndex(kOptions2Index);
    Options2Page* page = Page2();
    if (page->chkNone->isChecked())
        page->chkNone->click();
    page->chkNoteStage[1]->click();
    page->textMessage->setText("Bring your planner");
    // The changed page is saved first, then printed as saved.
    fakes.prompter.answers = {MsgAnswer::Yes};
    editor->cmdPrintForm->click();
    // The saved message carries its stages in front: "@a:" stands for stage 1, the one ticked
    // here. The print-out shows the text without this prefix.
    EXPECT_EQ(ws.site.StageNoteMessage, "@a:Bring your planner");
    std::vector<std::string> texts;
    for (const auto& item : fakes.printer.items)
        texts.push_back(item.text);
    for (const std::string line : {"Options Group 2", "Special Message Text:", "\tBring your planner"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    // The stage is printed under its name from the consequence table, with "[x]" marking it as
    // ticked.
    const std::string firstStage = "\t[x]  " + ws.site.ConsequenceTable[1][0];
    EXPECT_NE(std::find(texts.begin(), texts.end(), firstStage), texts.end());
}

}  // namespace
}  // namespace varsen
