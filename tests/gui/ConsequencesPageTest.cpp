/*
 * Drives tabs 4 and 5 of the site editor as a user would, by typing, clicking and changing tabs,
 * and then checks the window, the workspace and the files. The fixture opens the editor over real
 * files in a temporary folder. A test has to fill the fake prompter's `answers` before the action
 * that asks, and then reads `messages` to see what was asked. State().SiteDataChanged links the
 * steps: an edit raises it, a refused or cancelled save leaves it up, and a finished save or a No
 * lowers it.
 */
#include "site/gui/ConsequencesPage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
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
    // The files have to be written before they are loaded, and the editor opened last, on a filled
    // workspace. A failed ASSERT in here makes gtest skip the test body, so no test goes on with a
    // null editor.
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
    // The QPointer turns null if the editor has already been destroyed, and deleting null does
    // nothing.
    void TearDown() override { delete editor.data(); }
    // Hands the focus event straight to the box, so its focus handling runs without the window
    // being active. The application's real focus does not move.
    static void Focus(QWidget* box, QEvent::Type type) {
        QFocusEvent event(type);
        QApplication::sendEvent(box, &event);
    }

    QPointer<frmsiteeditor> editor;
};

TEST_F(ConsequencesPageTest, RowsRecolourAndMoveUpAndCancelAtTheMaskQuestionKeepsTheEditsUnsaved) {
    // Tab indexes count from 0 and pages from 1, so index 3 shows Page(4).
    editor->tabSiteData->setCurrentIndex(3);
    auto* page = static_cast<ConsequencesPage*>(editor->Page(4));
    EXPECT_EQ(page->textConsTitle[0]->text(), "Detention");
    EXPECT_EQ(page->textConsSlip[0]->text(), "Report to room 12 after school");
    // Detention has a slip text of its own, so "same" is off. Saturday School's slip follows its
    // title and can't be typed in.
    EXPECT_FALSE(page->chkSame[0]->isChecked());
    EXPECT_TRUE(page->chkSame[1]->isChecked());
    EXPECT_TRUE(page->textConsSlip[1]->isReadOnly());
    EXPECT_TRUE(page->chkActive[3]->isChecked());
    EXPECT_FALSE(page->chkActive[4]->isChecked());
    // Filling the boxes on opening must not count as an edit.
    EXPECT_FALSE(editor->State().SiteDataChanged);

    // An inactive row is dark grey, its "same" slip too.
    page->chkActive[1]->click();
    EXPECT_EQ(BackColor(page->textConsTitle[1]), ColorFromBgr(0x808080));
    EXPECT_EQ(BackColor(page->textConsSlip[1]), ColorFromBgr(0x808080));
    // The next row is still active, so its "same" slip keeps the lighter grey of a box that is
    // only read.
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
    // Each later row moves up by one: Saturday School from row 1 to 0, Parent meeting from row 2
    // to 1, which leaves the last row empty.
    EXPECT_EQ(page->textConsTitle[0]->text(), "Saturday School");
    // The tick moves with its stage: Saturday School was switched off in row 1 above, so row 0 is
    // now the inactive one.
    EXPECT_FALSE(page->chkActive[0]->isChecked());
    EXPECT_EQ(page->textConsTitle[1]->text(), "Parent meeting");
    EXPECT_TRUE(page->textConsTitle[6]->text().isEmpty());

    // Print saves first; Cancel at the mask question writes nothing and the
    // printout shows the page as edited.
    const std::string site = dir.Read("site.dat");
    // Read after the edits and just before Print, so a difference can only come from the save that
    // Print starts.
    const std::string settings = dir.Read("vrs.dat");
    const std::string records = dir.Read("maindata.dat");
    // Yes agrees to the save, Cancel answers the mask question that follows it.
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Cancel};
    editor->cmdPrintForm->click();
    // Nothing has cleared the messages since the fixture opened the editor, so this also shows
    // that the edits above asked nothing.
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

// A save the page's check refuses says why in a message box and on the
// label, writes nothing, and keeps the user on the page with the edits,
// whether a tab change or Close asked for it.
TEST_F(ConsequencesPageTest, ARefusedSaveKeepsTheUserOnThePageWithTheEdits) {
    // `tab` counts from 1 like Page(), hence the `- 1` wherever the tab widget is used.
    struct Case {
        int tab;
        const char* text;
    };
    // Text the files cannot hold is refused on both pages, never saved with "?" in its place.
    for (const Case& c :
         {Case{4, "Saturday: room 4"}, Case{5, "# in-school suspension"}, Case{5, "done"},
          Case{4, "Detention in \u0141\u00F3d\u017A"}, Case{5, "Trip to \u0141\u00F3d\u017A"}}) {
        SCOPED_TRACE(c.text);
        editor->tabSiteData->setCurrentIndex(c.tab - 1);
        QLineEdit* box;
        if (c.tab == 4) {
            box = static_cast<ConsequencesPage*>(editor->Page(4))->textConsTitle[1];
        } else {
            fakes.prompter.answers = {MsgAnswer::Ok};  // the warning of the first change
            box = static_cast<SpecialConsequencesPage*>(editor->Page(5))->textadditional[1];
        }
        box->setText(c.text);
        // Drops the warning that a change on tab 5 brings up, so that the counts below hold only
        // the save question and the refusal.
        fakes.prompter.messages.clear();
        const std::string site = dir.Read("site.dat");

        // Yes asks for the save, Ok closes the box that refuses it.
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        editor->tabSiteData->setCurrentIndex(1);
        ASSERT_EQ(fakes.prompter.messages.size(), 2u);
        EXPECT_EQ(fakes.prompter.messages[1].title, "Site Editor");
        EXPECT_FALSE(fakes.prompter.messages[1].text.empty());
        // Both the editor's own tab number and the tab widget's index have to be back where they
        // were, for tab 4 that is 4 and 3. Otherwise the tab shown and the page shown would
        // differ.
        EXPECT_EQ(editor->SelectedTab(), c.tab);
        EXPECT_EQ(editor->tabSiteData->currentIndex(), c.tab - 1);
        EXPECT_TRUE(editor->Page(c.tab)->isVisible());
        EXPECT_FALSE(editor->Page(2)->isVisible());
        EXPECT_EQ(box->text(), c.text);
        EXPECT_TRUE(editor->State().SiteDataChanged);
        EXPECT_EQ(dir.Read("site.dat"), site);

        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        editor->Command1->click();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(box->text(), c.text);
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        editor->close();
        EXPECT_TRUE(editor->isVisible());
        // Three attempts, by tab change, Command1 and close(), with a question and a refusal each:
        // 3 * 2 = 6.
        EXPECT_EQ(fakes.prompter.messages.size(), 6u);
        EXPECT_EQ(dir.Read("site.dat"), site);

        // No lets the page go.
        fakes.prompter.answers = {MsgAnswer::No};
        editor->tabSiteData->setCurrentIndex(1);
        EXPECT_EQ(editor->SelectedTab(), 2);
        // No gives the edits up, so the next case starts with no change pending.
        EXPECT_FALSE(editor->State().SiteDataChanged);
    }
    EXPECT_TRUE(fakes.prompter.answers.empty());
}

TEST_F(ConsequencesPageTest, SpecialConsequencesWarnOnTheFirstChangeAndSaveTheirSection) {
    editor->tabSiteData->setCurrentIndex(4);
    auto* page = static_cast<SpecialConsequencesPage*>(editor->Page(5));
    // The regular stages are listed with their numbers for reference, and one without a title
    // still keeps its line.
    EXPECT_EQ(page->fixedCons[0]->text(), " 1 Detention");
    EXPECT_EQ(page->fixedCons[3]->text(), " 4 <not used>");
    EXPECT_EQ(page->textadditional[0]->text(), "Suspension");

    fakes.prompter.answers = {MsgAnswer::Ok};
    page->textadditional[0]->setText("Out-of-school suspension");
    page->textadditional[1]->clear();
    // Two boxes were changed, but only the first change warns.
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kSpecialChangeWarning);
    EXPECT_EQ(fakes.prompter.messages[0].title, kSpecialChangeTitle);

    fakes.prompter.answers = {MsgAnswer::Yes};
    // Runs the save question directly, without a tab change or a close; the Yes queued above
    // answers it.
    editor->checkOut();
    EXPECT_FALSE(editor->State().SiteDataChanged);
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow][0], "Out-of-school suspension");
    // The emptied second row is saved as a gap: Saturday School stands in the third row and is not
    // moved up into it.
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow + 1][0], "");
    EXPECT_EQ(ws.site.ConsequenceTable[kFirstSpecialRow + 2][0], "Saturday School");
}

}  // namespace
}  // namespace varsen
