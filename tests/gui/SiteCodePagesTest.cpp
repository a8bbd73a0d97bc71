/*
 * Tests the site editor's code-list pages (infractions, minors and direct offences) from key press
 * to saved file. The fixture writes a site file with known codes, loads it into the workspace and
 * builds the editor on it. A test then enters a tab, edits through the page's own controls and
 * leaves the tab, which asks whether to save; the result is read back from site.dat by section.
 * Prompts are answered from a queue, so an answer has to be queued before the action that asks for
 * it. The last tests cover the help texts and the printed lists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <string>
#include <vector>

#include "site/gui/CodeListPage.h"
#include "site/gui/ConsequencesPage.h"
#include "site/gui/DirectsPage.h"
#include "site/gui/Options1Page.h"
#include "site/gui/StaffCodesPage.h"
#include "site/gui/frmsiteeditor.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/SiteFile.h"
#include "store/formats/SiteFileLines.h"
#include "store/opening/SiteData.h"
#include "support/WorkingFolder.h"

namespace varsen {
namespace {

using TextLines = std::vector<std::string>;

// These are page numbers, counted from 1 as editor->Page() expects. Enter() subtracts 1 for the
// tab widget, so the infractions page 2 is tab index 1.
constexpr int kInfractionsTab = 2;
constexpr int kMinorsTab = 3;
constexpr int kDirectsTab = 6;
constexpr const char* kDirectsWarning =
    "Changes made here can affect events previously entered in student record.";

// Sends one key press straight to the control, without needing focus or a visible window. Qt
// numbers its letter keys from the capital, so 'c' becomes Key_A + 2, which is Key_C, while the
// text of the event stays a small "c". Digits and ASCII punctuation have key codes equal to their
// character values and pass unchanged.
void Type(QWidget* control, char c) {
    const int key = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(control, &press);
}

// Ends the text with Return, which is what makes an add row accept its entry; text typed without
// it stays pending.
void TypeLine(QWidget* control, const std::string& text) {
    for (char c : text)
        Type(control, c);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(control, &enter);
}

// A working folder whose infraction section is not in demerit order (the
// loader re-orders it) and whose offences are those of a new site file.
class SiteCodePagesTest : public test::StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        test::WriteWorkingFolder(dir.Path());
        TextLines lines = test::SiteFileLines();
        // Four infraction lines give way to four others. In a line the code comes first, then the
        // demerits, then a mark: a blank, "+" for fading or "^" for an automatic call home.
        // "E2+Gum" is thus code E with 2 demerits, fading. In demerit order the four are D, A, E,
        // C.
        auto first = std::find(lines.begin(), lines.end(), "A1 Tardy to class");
        lines.erase(first, first + 4);
        lines.insert(first, {"C3^Fighting", "A1 Tardy to class", "D0 Late", "E2+Gum"});
        // The two direct offences of the sample become nine, a to h and z, which leaves "i" as the
        // first free letter.
        auto directs = std::find(lines.begin(), lines.end(), "a fighting");
        lines.erase(directs, directs + 2);
        lines.insert(directs, {"a fighting", "b disruptive behavior", "c theft", "d vandalism",
                               "e possession of a weapon", "f use of an illegal substance",
                               "g possession of an illegal substance", "h threats to staff or student",
                               "z << see student folder >>"});
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        dir.Write("site.dat", bytes);
        // The site and the settings are loaded before the editor is built, so that its pages start
        // from this folder's data.
        ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
        ASSERT_EQ(
            LoadSettingsFile(ws.settings, {ws.platform, ws.SharedPhotos(), ws.paths, ws.dates, ws.Events()})
                .status,
            SettingsLoadStatus::Loaded);
        editor = std::make_unique<frmsiteeditor>(ws);
    }

    // Shows the tab's page as a click on the tab does.
    void Enter(int tab) {
        // Opening the direct offences shows a warning during the tab change itself, so its answer
        // has to be waiting beforehand.
        if (tab == kDirectsTab)
            fakes.prompter.answers.push_back(MsgAnswer::Ok);
        editor->tabSiteData->setCurrentIndex(tab - 1);
    }
    CodeListPage* Codes(int tab) { return static_cast<CodeListPage*>(editor->Page(tab)); }
    DirectsPage* Directs() { return static_cast<DirectsPage*>(editor->Page(kDirectsTab)); }
    // Leaves the tab for the Info tab, answering Yes to "Save changes?".
    void SaveByLeaving() {
        // The question comes up inside setCurrentIndex, so the Yes is queued first. The cleared
        // change flag shows that the save went through. The assertion returns from this helper
        // alone, and the calling test goes on.
        fakes.prompter.answers.push_back(MsgAnswer::Yes);
        editor->tabSiteData->setCurrentIndex(0);
        ASSERT_FALSE(ws.SiteDataChanged);
    }
    // Reads the section from the file on disk, not from the workspace, so it proves what was
    // really written. The range runs from its first line up to, but not including, its second
    // bound, and takes in the closing "done" line: an emptied section comes back as {"done"}. A
    // section that is not found gives an empty list.
    TextLines Section(SiteSection part) {
        const TextLines raw = Lines("site.dat");
        SiteFileLines file(raw);
        auto range = file.Range(part);
        if (!range)
            return {};
        return TextLines(raw.begin() + static_cast<std::ptrdiff_t>(range->first),
                         raw.begin() + static_cast<std::ptrdiff_t>(range->second));
    }

    std::unique_ptr<frmsiteeditor> editor;
};

// Each tab adds into its own list and saves into its own section.
TEST_F(SiteCodePagesTest, AddedCodeIsListedAndSavedIntoItsTabsSection) {
    struct Case {
        int tab;
        SiteSection saved;
        SiteSection untouched;
    };
    for (const Case& c : {Case{kInfractionsTab, SiteSection::Infractions, SiteSection::Minors},
                          Case{kMinorsTab, SiteSection::Minors, SiteSection::Infractions}}) {
        SCOPED_TRACE(c.tab);
        // Taken anew in each round. In the second round the infractions already hold the "B3
        // Tardy" saved by the first, and they have to keep it while the minors are saved.
        const TextLines untouched = Section(c.untouched);
        Enter(c.tab);
        CodeListPage* page = Codes(c.tab);
        page->cmdAdd->click();
        // The small letter is stored as a capital: "b", "3" and "Tardy" are listed as "B 3 Tardy"
        // and saved as "B3 Tardy", without the blank after the code.
        Type(page->textAddCode, 'b');
        Type(page->textAddDemerits, '3');
        TypeLine(page->textAddInfraction, "Tardy");

        const TextLines items = page->Items();
        EXPECT_NE(std::find(items.begin(), items.end(), "B 3 Tardy"), items.end());
        EXPECT_NE(page->Codes().find('B'), std::string::npos);
        // The add row stays open with the next free code.
        EXPECT_FALSE(page->textAddCode->isHidden());
        EXPECT_NE(page->textAddCode->text(), "B");

        SaveByLeaving();
        const TextLines saved = Section(c.saved);
        EXPECT_NE(std::find(saved.begin(), saved.end(), "B3 Tardy"), saved.end());
        EXPECT_EQ(Section(c.untouched), untouched);
    }
}

TEST_F(SiteCodePagesTest, TheAddRowTakesOnlyCodesTheFilesCanCarry) {
    Enter(kInfractionsTab);
    CodeListPage* page = Codes(kInfractionsTab);
    page->cmdAdd->click();
    // A, C, D and E are taken by the fixture's lines, so B is the first free letter.
    ASSERT_EQ(page->textAddCode->text(), "B");
    // Seven characters are tried and each is refused with one beep, which makes up the 7 counted
    // below. A refused key leaves the proposed code as it was.
    for (char refused : std::string(".,@/\\0!")) {
        Type(page->textAddCode, refused);
        EXPECT_EQ(page->textAddCode->text(), "B") << refused;
    }
    EXPECT_EQ(fakes.prompter.beeps, 7);
    // A code in use is offered for editing instead; Cancel proposes a free one again.
    fakes.prompter.answers = {MsgAnswer::Cancel};
    Type(page->textAddCode, 'c');
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, "Code exists. Change it?");
    EXPECT_EQ(page->textAddCode->text(), "B");
}

// ":" is the triggered detention's code: a school may give it an item,
// which is listed, saved and kept by the next save.
TEST_F(SiteCodePagesTest, TheTriggeredDetentionCodeCanBeAddedAndIsKept) {
    Enter(kInfractionsTab);
    CodeListPage* page = Codes(kInfractionsTab);
    page->cmdAdd->click();
    Type(page->textAddCode, ':');
    EXPECT_EQ(page->textAddCode->text(), ":");
    // Unlike the characters refused in the test above, ":" is accepted without a beep.
    EXPECT_EQ(fakes.prompter.beeps, 0);
    Type(page->textAddDemerits, '3');
    TypeLine(page->textAddInfraction, "Triggered detention");
    const TextLines items = page->Items();
    EXPECT_NE(std::find(items.begin(), items.end(), ": 3 Triggered detention"), items.end());
    SaveByLeaving();
    EXPECT_NE(ws.site.InfractionCodes.find(':'), std::string::npos);
    TextLines saved = Section(SiteSection::Infractions);
    EXPECT_NE(std::find(saved.begin(), saved.end(), ":3 Triggered detention"), saved.end());

    // Loaded again without a word, and kept by the next save of the list.
    fakes.prompter.messages.clear();
    ASSERT_EQ(LoadSiteData(ws).status, SiteLoadStatus::Loaded);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    Enter(kInfractionsTab);
    // Saving another item rewrites the whole section, which is where an item with an unusual code
    // could get lost.
    page->cmdAdd->click();
    Type(page->textAddCode, 'b');
    Type(page->textAddDemerits, '1');
    TypeLine(page->textAddInfraction, "Tardy");
    SaveByLeaving();
    saved = Section(SiteSection::Infractions);
    EXPECT_NE(std::find(saved.begin(), saved.end(), ":3 Triggered detention"), saved.end());
    EXPECT_NE(std::find(saved.begin(), saved.end(), "B1 Tardy"), saved.end());
}

TEST_F(SiteCodePagesTest, TheFiftiethInfractionIsRefused) {
    // These are 26 letters, 9 digits and 14 signs, 49 codes in all, the most the list may hold.
    // The digit 0 is left out because it heads the stored codes as an entry of its own.
    const std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789[]$%^&*(){}<>?";
    ASSERT_EQ(codes.size(), kMaxInfractions);
    // Codes, demerits and names run in parallel by position, so all three need the same length:
    // the leading entry and 49 items make 50. The page lists 49, without the leading entry.
    ws.site.InfractionCodes = "0" + codes;
    ws.site.InfractionDemerits = "0" + std::string(codes.size(), '1');
    ws.site.InfractionNames.assign(codes.size() + 1, "Item");
    Enter(kInfractionsTab);
    CodeListPage* page = Codes(kInfractionsTab);
    ASSERT_EQ(page->listInfraction->count(), static_cast<int>(kMaxInfractions));

    // With a full list the button shows the warning in place of the add row, and nothing is added.
    page->cmdAdd->click();
    EXPECT_TRUE(page->textAddCode->isHidden());
    EXPECT_FALSE(page->warning->isHidden());
    EXPECT_EQ(page->warning->text(), "List is full!");
    EXPECT_EQ(page->listInfraction->count(), static_cast<int>(kMaxInfractions));
}

// The page shows the items by code while the loader keeps them by demerits:
// a save writes the page's order and the reloaded page is the same.
TEST_F(SiteCodePagesTest, SaveThenReloadShowsTheSamePage) {
    // After the leading 0 come D (0 demerits), A (1), E (2) and C (3), though the file has them as
    // C, A, D, E.
    ASSERT_EQ(ws.site.InfractionCodes, "0DAEC");
    Enter(kInfractionsTab);
    CodeListPage* page = Codes(kInfractionsTab);
    ASSERT_EQ(page->Items(), (TextLines{"A 1 Tardy to class", "C 3^Fighting", "D 0 Late", "E 2+Gum"}));
    ASSERT_EQ(page->textCode->text(), "A");
    // The first item, A, is the selected one, so the click marks A as fading and its blank turns
    // into "+" in the list and in the file.
    page->optFading->click();
    EXPECT_TRUE(ws.SiteDataChanged);
    SaveByLeaving();

    EXPECT_EQ(Section(SiteSection::Infractions),
              (TextLines{"A1+Tardy to class", "C3^Fighting", "D0 Late", "E2+Gum", "done"}));
    EXPECT_EQ(ws.site.FadingInfractionCodes.find('A') != std::string::npos, true);
    Enter(kInfractionsTab);
    EXPECT_EQ(page->Items(), (TextLines{"A 1+Tardy to class", "C 3^Fighting", "D 0 Late", "E 2+Gum"}));
    EXPECT_EQ(page->optFading->isChecked(), true);
}

TEST_F(SiteCodePagesTest, RemovingItemsAndTheLastOneLeavesTheEmptyState) {
    Enter(kMinorsTab);
    CodeListPage* page = Codes(kMinorsTab);
    ASSERT_EQ(page->Items(), (TextLines{"M 1 No pencil", "N 2+Hall pass missing"}));
    // A letter typed in the list selects the item with that code, so the removal below takes N and
    // not M.
    Type(page->listInfraction, 'n');
    page->cmdRemove->click();
    EXPECT_EQ(page->Items(), (TextLines{"M 1 No pencil"}));
    // After a removal the remaining item is selected, so a second click on the button can remove
    // it.
    EXPECT_EQ(page->textCode->text(), "M");
    EXPECT_EQ(page->Codes(), "M");
    page->cmdRemove->click();
    EXPECT_TRUE(page->Items().empty());
    // With nothing left to edit, the code box is hidden and removing is disabled, so a further
    // click has no item to act on.
    EXPECT_TRUE(page->textCode->isHidden());
    EXPECT_FALSE(page->cmdRemove->isEnabled());
    SaveByLeaving();
    EXPECT_EQ(Section(SiteSection::Minors), (TextLines{"done"}));
}

TEST_F(SiteCodePagesTest, DirectOffencesProposeFreedLettersKeepZAndSaveInLetterOrder) {
    Enter(kDirectsTab);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, kDirectsWarning);
    EXPECT_EQ(fakes.prompter.messages[0].title, "WARNING ...");
    DirectsPage* page = Directs();
    page->cmdAddDirect->click();
    // The letters a to h are in use, so the first free one is "i". Done with an empty text then
    // closes the row without adding an item.
    EXPECT_EQ(page->textAddDirectCode->text(), "i");
    page->cmdDoneDirect->click();

    Type(page->listDirects, 'c');
    page->cmdRemoveDirect->click();
    EXPECT_EQ(page->Codes(), "abdefghz");
    page->cmdAddDirect->click();
    // The letter freed by the removal comes before "i" and is proposed first.
    EXPECT_EQ(page->textAddDirectCode->text(), "c");
    TypeLine(page->textAddDirect, "cheating");
    page->cmdDoneDirect->click();

    Type(page->listDirects, 'z');
    page->cmdRemoveDirect->click();
    // The item z is protected: a notice appears and the list keeps its 9 items, that is 8 after
    // the removal of c and 1 for the new one.
    EXPECT_EQ(windows.shown, (TextLines{"notice:You must not delete item Z"}));
    EXPECT_EQ(page->listDirects->count(), 9);

    SaveByLeaving();
    EXPECT_EQ(Section(SiteSection::Directs),
              (TextLines{"a fighting", "b disruptive behavior", "c cheating", "d vandalism",
                         "e possession of a weapon", "f use of an illegal substance",
                         "g possession of an illegal substance", "h threats to staff or student",
                         "z << see student folder >>", "done"}));
}

// Leaving the tab with No drops the edit; only entering the tab warns.
TEST_F(SiteCodePagesTest, DirectOffenceEditLeftUnsavedKeepsTheFile) {
    // The whole file is compared at the end, so a write to any other section would show up too.
    const std::string before = dir.Read("site.dat");
    Enter(kDirectsTab);
    DirectsPage* page = Directs();
    Type(page->listDirects, 'z');
    page->textDirect->setFocus();
    Type(page->textDirect, '!');
    // The list follows each key typed in the text box, before anything is saved.
    EXPECT_EQ(page->Items().back(), "z << see student folder >>!");
    EXPECT_TRUE(ws.SiteDataChanged);

    fakes.prompter.answers.push_back(MsgAnswer::No);
    editor->tabSiteData->setCurrentIndex(0);
    // The first message is the warning on entering and the second is the question on leaving. A
    // warning shown on leaving as well would make it 3.
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, "Save changes?" + std::string(24, ' '));
    // No also restores the page, so the abandoned "!" cannot be carried into a later save.
    EXPECT_EQ(page->Items().back(), "z << see student folder >>");
    EXPECT_EQ(dir.Read("site.dat"), before);
}

// No to "Add …" drops the declined text, so Add Item opens the add row
// again; a text left by Remove Item's cancel comes back with it. The label
// in Remove Item's place explains the button.
TEST_F(SiteCodePagesTest, AddItemWorksAgainAfterNoToAdd) {
    Enter(kDirectsTab);
    DirectsPage* page = Directs();
    // The add row can be closed with text in it by selecting an item in the list or by pressing
    // its OK button; each way has to ask about the text and then drop it on No.
    for (const char* declinedBy : {"a list click", "OK"}) {
        SCOPED_TRACE(declinedBy);
        page->cmdAddDirect->click();
        ASSERT_FALSE(page->textAddDirect->isHidden());
        page->textAddDirect->setText("cheating");
        fakes.prompter.answers = {MsgAnswer::No};
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses, not text.
        if (std::string(declinedBy) == "OK")
            page->cmdDoneDirect->click();
        else
            Type(page->listDirects, 'c');
        EXPECT_EQ(fakes.prompter.messages.back().text, "Add cheating");
        EXPECT_TRUE(page->textAddDirect->isHidden());

        page->cmdAddDirect->click();
        EXPECT_FALSE(page->textAddDirect->isHidden());
        EXPECT_EQ(page->textAddDirectCode->text(), "i");
        // The declined text must not come back, and "i" is proposed again because nothing was
        // added.
        EXPECT_TRUE(page->textAddDirect->text().isEmpty());
        page->cmdDoneDirect->click();
    }

    page->cmdAddDirect->click();
    page->textAddDirect->setText("cheating");
    page->cmdRemoveDirect->click();  // it only cancels the add: nothing is removed
    EXPECT_TRUE(page->textAddDirect->isHidden());
    page->cmdAddDirect->click();
    EXPECT_FALSE(page->textAddDirect->isHidden());
    EXPECT_EQ(page->textAddDirect->text(), "cheating");
    EXPECT_EQ(page->listDirects->count(), 9);

    page->chkHelpDirects->click();
    // Help is driven by the pointer entering a control, so the event is sent by hand. The geometry
    // check below proves that the label lies exactly where the button does.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page->Label19, &enter);
    EXPECT_TRUE(page->helpDirects->text().startsWith("Click on an item in the window to the left"));
    EXPECT_EQ(page->Label19->geometry(), page->cmdRemoveDirect->geometry());
}

// The pointer over a bare page puts the pages' resting help texts back,
// whether help is ticked or not.
TEST_F(SiteCodePagesTest, APointerOverABarePagePutsTheRestingHelpTextsBack) {
    Enter(kDirectsTab);
    DirectsPage* page = Directs();
    auto* consequences = static_cast<ConsequencesPage*>(editor->Page(4));
    auto* specials = static_cast<SpecialConsequencesPage*>(editor->Page(5));
    auto* options1 = static_cast<Options1Page*>(editor->Page(7));
    auto* staff = static_cast<StaffCodesPage*>(editor->Page(11));
    QEvent enter(QEvent::Enter);
    // Help is not ticked in this test, yet entering the button changes the text. That gives the
    // later move something to reset.
    QApplication::sendEvent(page->cmdAddDirect, &enter);
    ASSERT_TRUE(page->helpDirects->text().startsWith("Click here to add to list."));
    // The resting text of this page is empty, so a text is put in first; otherwise the check for
    // an empty box would prove nothing.
    options1->helpOption1->setText("a text");

    // A point 3 pixels inside the lower right corner. The assertion makes sure that no control
    // lies there, since the test would otherwise not be about the bare page.
    const QPointF bare(page->width() - 3, page->height() - 3);
    ASSERT_EQ(page->childAt(bare.toPoint()), nullptr);
    QMouseEvent move(QEvent::MouseMove, bare, page->mapToGlobal(bare), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    EXPECT_EQ(page->helpDirects->text(), "Move mouse pointer over items in this frame to view help.");
    EXPECT_EQ(consequences->helpCons->text(),
              "Move mouse pointer over objects only in this frame to view help.");
    EXPECT_EQ(specials->helpAdditionals->text(),
              "Move the mouse pointer over either of these two frames to view help.");
    EXPECT_TRUE(options1->helpOption1->text().isEmpty());
    EXPECT_EQ(staff->help->toPlainText().toStdString(),
              "Please note: Do not use this window to reassign roll room or advisor  groups. The items in "
              "this window will help you edit existing staff codes. You may find that you have more than one "
              "code for the same staff member and need to delete the extra codes and reassign entries to the "
              "correct one. If a teacher gets married and changes her name use these controls.");

    // Over a control the control's help stays.
    QApplication::sendEvent(page->cmdAddDirect, &enter);
    const QPointF overButton = page->cmdAddDirect->geometry().center();
    // This move goes to the page as well, but its position lies inside the button, so the page has
    // to tell the two cases apart by what is under the pointer.
    QMouseEvent moveOver(QEvent::MouseMove, overButton, page->mapToGlobal(overButton), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page, &moveOver);
    EXPECT_TRUE(page->helpDirects->text().startsWith("Click here to add to list."));
}

TEST_F(SiteCodePagesTest, PrintsTheShownList) {
    test::RecordingPrintSurface printer;
    // The recording printer takes the place of the workspace's own one, so the printed texts can
    // be read back as a list.
    ws.platform.printer = &printer;
    struct Case {
        int tab;
        TextLines lines;
    };
    const std::vector<Case> cases = {
        {kInfractionsTab,
         {"List of Codes, Demerits and Infractions", "   + indicates fading infraction",
          "   ^ indicates automatic call home", "", "A 1 Tardy to class", "C 3^Fighting", "D 0 Late",
          "E 2+Gum"}},
        {kMinorsTab,
         {"List of Codes, Demerits and Minor/TimeOuts", "   + indicates fading infraction",
          "   ^ indicates automatic call home", "", "M 1 No pencil", "N 2+Hall pass missing"}},
        {kDirectsTab, {"Direct Assignment Infraction List", "", "a fighting", "b disruptive behavior"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Removes the previous round's items, so that a heading is found only if this tab printed
        // it.
        printer.items.clear();
        Enter(c.tab);
        editor->cmdPrintForm->click();
        TextLines texts;
        for (const auto& item : printer.items)
            texts.push_back(item.text);
        // Other texts may be printed before the heading, so the comparison starts at the heading.
        // The two assertions below keep it from running past the end of the printed texts.
        auto heading = std::find(texts.begin(), texts.end(), c.lines.front());
        ASSERT_NE(heading, texts.end());
        ASSERT_GE(static_cast<std::size_t>(texts.end() - heading), c.lines.size());
        EXPECT_EQ(TextLines(heading, heading + static_cast<std::ptrdiff_t>(c.lines.size())), c.lines);
    }
}

}  // namespace
}  // namespace varsen
