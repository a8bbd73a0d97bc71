/*
 * Checks the saving of the consequence stages across three places that have to agree: the titles
 * and slip texts in site.dat, the switches in vrs.dat and the mask in the student records.
 * SaveConsequences turns the page's rows into those lines, asks before it changes the active
 * pattern, and is handed the function that reloads the settings. One test stops the save at its
 * writes one by one and lets the next start settle the files. The rest covers refused texts, the
 * special consequences, moving rows and the printed list.
 */
#include "site/Consequences.h"
#include "store/changes/Requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "site/SiteEditorReload.h"
#include "store/StoreFilesFixture.h"
#include "store/formats/SettingsLines.h"
#include "support/KillTrials.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

// The working folder of WriteFolder: stages Detention (with its own slip
// text), Saturday School and Parent conference; vrs.dat lists the active
// stages as "4321", auto reports "12" and the credit mask "3 4".
class ConsequenceSaveTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        WriteWorkingFolder(dir.Path());
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        ws.store.RecordCount = 3;
        ASSERT_TRUE(ReloadSiteSettings(ws).Ok());
    }

    // `titled` stages (row 1 with a slip text of its own, the others
    // "same"), the rows after them empty; every switch clear.
    static StageRows Stages(int titled) {
        StageRows rows;
        for (int i = 0; i < titled; ++i) {
            StageRow& row = rows[static_cast<std::size_t>(i)];
            row.title = row.slip = "Stage " + std::to_string(i + 1);
            row.same = true;
        }
        rows[0].same = false;
        rows[0].slip = "Room 12 after school";
        return rows;
    }

    std::string SettingsLine(std::size_t n) const {
        int error = 0;
        return SettingsLines::Read(dir / "vrs.dat", error)->Line(n).value_or("?");
    }
    std::vector<int> MasksOnDisk() const {
        std::vector<int> masks;
        for (long n = 1; n <= 3; ++n)
            masks.push_back(OnDisk(n).ConsequenceMask());
        return masks;
    }
};

// Stage n counts as the bit 2^n in a mask. Rows 1, 2, 4, 5, 6 and 7 give 2+4+16+32+64+128 = 246,
// and no active stage gives 0. The loaded pattern starts at 4321, which is 30, so the first case
// changes 30 to 246 and the second 246 to 0; that is why both get the question.
TEST_F(ConsequenceSaveTest, WritesTheStageLinesAndListsAndGivesEveryStudentTheActiveMask) {
    struct Case {
        const char* name;
        int titled;
        std::string active, autoReport, credit;  // the ticked rows, "1" to "7"
        std::string line19, line21, line25;
        int mask;  // every student's mask after Yes
    };
    const std::vector<Case> cases = {
        {"stage 3 off", 7, "124567", "7", "17", "124567", "7", "17", 246},
        // Row 7 has no title: its ticks are not saved.
        {"none active", 6, "7", "267", "", "none", "26", "no mask", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRows rows = Stages(c.titled);
        for (char d : c.active)
            rows[static_cast<std::size_t>(d - '1')].active = true;
        for (char d : c.autoReport)
            rows[static_cast<std::size_t>(d - '1')].autoReport = true;
        for (char d : c.credit)
            rows[static_cast<std::size_t>(d - '1')].credit = true;
        fakes.prompter.answers = {MsgAnswer::Yes};

        const ConsequenceSaveResult result = SaveConsequences(ws, rows, ReloadSiteSettings);

        EXPECT_EQ(result.outcome, ConsequenceSaveOutcome::Saved) << result.message;
        EXPECT_TRUE(result.recordsUpdated);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, kActivePatternQuestion);
        EXPECT_EQ(fakes.prompter.messages[0].title, kActivePatternTitle);
        // The switches are written as row digits in ascending order, with words in place of an
        // empty list: "none" for the active stages and "no mask" for the credit line.
        EXPECT_EQ(SettingsLine(19), c.line19);
        EXPECT_EQ(SettingsLine(21), c.line21);
        EXPECT_EQ(SettingsLine(25), c.line25);
        EXPECT_EQ(MasksOnDisk(), std::vector<int>(3, c.mask));
        EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
        // The page filled again shows what was saved.
        const StageRows back = StageRowsFrom(ws.site, ws.settings);
        // Stops at the titled rows: in the second case row 7 was ticked but has no title, so it
        // comes back without its ticks and would not match.
        for (std::size_t i = 0; i < static_cast<std::size_t>(c.titled); ++i) {
            EXPECT_EQ(back[i].title, rows[i].title);
            EXPECT_EQ(back[i].slip, rows[i].slip);
            EXPECT_EQ(back[i].same, rows[i].same);
            EXPECT_EQ(back[i].active, rows[i].active);
        }
        EXPECT_EQ(ws.settings.DefaultStageMask, c.mask);

        // The same pattern again: nothing is asked.
        fakes.prompter.messages.clear();
        // The first save brought the loaded pattern in line with the rows, so the repeat has no
        // mask change to confirm.
        EXPECT_EQ(SaveConsequences(ws, rows, ReloadSiteSettings).outcome, ConsequenceSaveOutcome::Saved);
        EXPECT_TRUE(fakes.prompter.messages.empty());
    }
    // The consequence section as written: the slip text after a ':' only
    // where it differs; the empty row 7 as the line that reads back empty.
    const std::vector<std::string> lines = Lines("site.dat");
    const auto free = std::find(lines.begin(), lines.end(), "free");
    ASSERT_NE(free, lines.end());
    // The file now holds the last case, with six titled stages. The span copied below is nine
    // lines, "free", seven stages and "done", and the check keeps free + 9 inside the vector.
    ASSERT_GE(lines.end() - free, 9);
    EXPECT_EQ(std::vector<std::string>(free, free + 9),
              (std::vector<std::string>{"free", "Stage 1:Room 12 after school", "Stage 2", "Stage 3",
                                        "Stage 4", "Stage 5", "Stage 6", ":", "done"}));
}

// Three students on the stages 1 to 4 (mask 30); stage 2 switched off and
// Yes to the update, the save killed before each of its writes in turn, then
// the next start: the new titles, the new pattern and every student's new
// mask, or none of them. Nothing is stuck: a second save asks again where
// the pattern is still the old one, and leaves every student on the new one.
TEST_F(ConsequenceSaveTest, ASaveWithTheMasksKilledAtAnyWriteIsWholeOrNone) {
    const std::string site = dir.Read("site.dat");
    const std::string settings = dir.Read("vrs.dat");
    auto lay = [&] {
        dir.Write("site.dat", site);
        dir.Write("vrs.dat", settings);
        for (long n = 1; n <= 3; ++n) {
            StudentRecord student = OnDisk(n);
            student.SetConsequenceMask(30);
            ASSERT_EQ(ws.store.students.Write(n, student.Bytes()), 0);
        }
        ASSERT_TRUE(ReloadSiteSettings(ws).Ok());
    };
    StageRows rows = Stages(6);
    for (std::size_t row : {0, 2, 3})
        rows[row].active = true;
    rows[3].title = rows[3].slip = "Parent meeting";
    auto save = [&] {
        fakes.prompter.answers = {MsgAnswer::Yes};
        SaveConsequences(ws, rows, ReloadSiteSettings);
    };
    lay();
    const std::optional<std::size_t> writes = ChildWrites(save);
    ASSERT_TRUE(writes);
    std::size_t none = 0, all = 0;
    for (std::size_t write = 1; write <= *writes; ++write) {
        SCOPED_TRACE("killed before write " + std::to_string(write) + " of " + std::to_string(*writes));
        lay();
        ASSERT_TRUE(RunKilledBeforeWrite(save, write));
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const InterruptedChanges finished = NextStart();
        // A save the start finishes is told once, by its name; no other stop tells anything.
        ASSERT_EQ(fakes.prompter.messages.size(), finished.finished > 0 ? 1u : 0u);
        if (finished.finished > 0) {
            EXPECT_NE(
                fakes.prompter.messages[0].text.find("(Consequences: the stages saved and every student "
                                                     "given the new pattern of active stages)"),
                std::string::npos)
                << fakes.prompter.messages[0].text;
        }
        fakes.prompter.answers.clear();
        // The journal has to be gone once the start has settled the save, whichever way it went.
        EXPECT_FALSE(std::filesystem::exists(dir / "maindata.journal"));
        ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
        // The checks must judge the files and not what the test still holds in memory, so the
        // settings are loaded again before the outcome is worked out.
        ASSERT_TRUE(ReloadSiteSettings(ws).Ok());
        const bool saved = SettingsLine(19) == "134";
        // Row 3 of the page is entry 4 of the table. Title, pattern and masks have to give the
        // same verdict: the new title with "134" and 26, or the old title with 30. A mixture would
        // be a half-done save.
        EXPECT_EQ(saved, ws.site.ConsequenceTable[4][0] == "Parent meeting");
        EXPECT_EQ(MasksOnDisk(), std::vector<int>(3, saved ? 26 : 30));
        ++(saved ? all : none);
        fakes.prompter.messages.clear();
        save();
        // After a finished save the pattern already matches and no question comes. After a dropped
        // one the old pattern still differs, so it is asked once and the Yes brings the students
        // to 26.
        EXPECT_EQ(fakes.prompter.messages.size(), saved ? 0u : 1u);
        EXPECT_EQ(MasksOnDisk(), std::vector<int>(3, 26));
        fakes.prompter.messages.clear();
    }
    // Both outcomes must turn up. If one count stayed 0, the loop would have shown nothing about
    // that side of the save.
    EXPECT_GT(none, 0u);
    EXPECT_GT(all, 0u);
}

TEST_F(ConsequenceSaveTest, CancelAtTheMaskQuestionChangesNoFileAndNoRecord) {
    const std::string site = dir.Read("site.dat");
    const std::string settings = dir.Read("vrs.dat");
    const std::string records = dir.Read("maindata.dat");
    StageRows rows = Stages(6);
    // Stage 1 alone gives mask 2 against the loaded 30, so the question does come up. The title is
    // changed too, so a stage line written before the question would show in site.dat.
    rows[0].active = true;
    rows[0].title = "After-school detention";
    fakes.prompter.answers = {MsgAnswer::Cancel};

    const ConsequenceSaveResult result = SaveConsequences(ws, rows, ReloadSiteSettings);

    EXPECT_EQ(result.outcome, ConsequenceSaveOutcome::Cancelled);
    EXPECT_EQ(dir.Read("site.dat"), site);
    EXPECT_EQ(dir.Read("vrs.dat"), settings);
    EXPECT_EQ(dir.Read("maindata.dat"), records);
    EXPECT_EQ(ws.site.ConsequenceTable[1][0], "Detention");
}

TEST_F(ConsequenceSaveTest, AnEditorWorkstationSavesTheStagesButChangesNoMask) {
    ws.paths.NetUserStatus = "Edit";
    ws.paths.UserId = "jdoe";
    const std::string records = dir.Read("maindata.dat");
    StageRows rows = Stages(6);
    // Stage 2 alone changes the pattern, so the question comes first and the privilege message
    // second; the two queued answers are in that order.
    rows[1].active = true;
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};

    const ConsequenceSaveResult result = SaveConsequences(ws, rows, ReloadSiteSettings);

    EXPECT_EQ(result.outcome, ConsequenceSaveOutcome::Saved);
    EXPECT_FALSE(result.recordsUpdated);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, PrivilegeExceededText("Edit"));
    EXPECT_EQ(dir.Read("maindata.dat"), records);
    EXPECT_EQ(SettingsLine(19), "2");
}

TEST_F(ConsequenceSaveTest, AValueThatWouldNotReadBackIsRefusedAndNothingIsWritten) {
    const std::string site = dir.Read("site.dat");
    const std::string settings = dir.Read("vrs.dat");
    // These titles break the format in different ways: ':' divides the title from the slip text,
    // "done" ends the section and '#' opens a comment line.
    for (const std::string title : {"Detention: room 12", "done", "#1 detention"}) {
        SCOPED_TRACE(title);
        StageRows rows = Stages(6);
        rows[2].title = rows[2].slip = title;
        const ConsequenceSaveResult result = SaveConsequences(ws, rows, ReloadSiteSettings);
        EXPECT_EQ(result.outcome, ConsequenceSaveOutcome::Refused);
        EXPECT_FALSE(result.message.empty());
    }
    // No row is active, which would change the pattern, yet no question was asked: the refusal
    // comes before it.
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_EQ(dir.Read("site.dat"), site);
    EXPECT_EQ(dir.Read("vrs.dat"), settings);
}

TEST_F(ConsequenceSaveTest, AnEmptiedSpecialConsequenceReadsBackEmptyAndShiftsNoLine) {
    SpecialConsequences texts = SpecialConsequencesFrom(ws.site);
    const auto directs = ws.site.DirectAssignTable;
    // These texts are compared with their values after the save. A consequence line dropped for an
    // empty text would move the lines after it and change what is read here.
    const std::string tail = ws.site.MinorTypeText + ws.site.DoubleMinorRule + ws.site.CounselorAlert;
    texts[3] = "";
    texts[8] = "  ";
    texts[0] = "Out-of-school suspension";

    ASSERT_TRUE(SaveAdditionals(ws, texts, ReloadSiteSettings).Saved());

    texts[8] = "";
    EXPECT_EQ(SpecialConsequencesFrom(ws.site), texts);
    EXPECT_EQ(ws.site.DirectAssignTable, directs);
    EXPECT_EQ(ws.site.MinorTypeText + ws.site.DoubleMinorRule + ws.site.CounselorAlert, tail);
    EXPECT_EQ(ws.site.ConsequenceTable[1][0], "Detention");

    // A text that would read as a comment or end the section is refused.
    const std::string before = dir.Read("site.dat");
    for (const std::string text : {"#3 warning", "done"}) {
        SCOPED_TRACE(text);
        texts[2] = text;
        EXPECT_FALSE(SaveAdditionals(ws, texts, ReloadSiteSettings).Saved());
    }
    EXPECT_EQ(dir.Read("site.dat"), before);
}

TEST(StageRows, InsertAndDeleteMoveEveryBoxWithItsRow) {
    StageRows rows;
    for (int i = 0; i < 5; ++i) {
        // The fields after the slip are active, same, autoReport and credit. S2 alone has
        // autoReport and S3 alone has credit, so a tick that stayed behind on its old row would
        // show.
        rows[static_cast<std::size_t>(i)] = {
            "S" + std::to_string(i + 1), "slip", true, false, i == 1, i == 2};
    }
    InsertStageRow(rows, 1);
    EXPECT_EQ(rows[0].title, "S1");
    EXPECT_TRUE(rows[1].title.empty());
    // The inserted row is active and has autoReport clear, although S2, which stood here, had it
    // set.
    EXPECT_TRUE(rows[1].active);
    EXPECT_FALSE(rows[1].autoReport);
    EXPECT_EQ(rows[2].title, "S2");
    EXPECT_TRUE(rows[2].autoReport);
    EXPECT_EQ(rows[5].title, "S5");
    EXPECT_TRUE(rows[6].title.empty());

    DeleteStageRow(rows, 1);
    DeleteStageRow(rows, 1);  // S2 goes; S3 to S5 move up
    EXPECT_EQ(rows[1].title, "S3");
    EXPECT_TRUE(rows[1].credit);
    EXPECT_EQ(rows[3].title, "S5");
    EXPECT_TRUE(rows[4].title.empty());
    EXPECT_FALSE(rows[6].active);
}

TEST(PrintConsequenceList, MarksTheSwitchesAndPrintsTitleAndSlipOfEveryStage) {
    FakePlatform fakes;
    SettingsState settings;
    StageRows rows;
    rows[0] = {"Detention", "Room 12 after school", true, false, false, true};
    rows[1] = {"Saturday School", "Saturday School", false, true, true, false};
    PagePrinter page(fakes.printer, settings);

    PrintConsequenceList(page, rows, "Lincoln Middle School");

    std::vector<std::string> placed;
    // Position and text are joined so that one comparison checks the column and the content. The
    // columns are 500 for the number, 1000 active, 2000 auto report, 3000 credit and 4000 for
    // title and slip.
    for (const auto& item : fakes.printer.items)
        placed.push_back(std::to_string(item.x) + " " + item.text);
    auto sixFrom = [&](const std::string& first) {
        auto at = std::find(placed.begin(), placed.end(), first);
        return at + 6 <= placed.end() ? std::vector<std::string>(at, at + 6) : std::vector<std::string>{};
    };
    EXPECT_EQ(sixFrom("500  1"),
              (std::vector<std::string>{"500  1", "1000 [X]", "2000 [ ]", "3000 [X]", "4000 Title: Detention",
                                        "4000 Slip:  Room 12 after school"}));
    EXPECT_EQ(sixFrom("500  2"),
              (std::vector<std::string>{"500  2", "1000 [ ]", "2000 [X]", "3000 [ ]",
                                        "4000 Title: Saturday School", "4000 Slip:  Saturday School"}));
    EXPECT_EQ(placed.back(), "1000  '__ Stages currently in use at Lincoln Middle School");
    // An empty stage still prints its number, its marks and both lines.
    int emptyTitles = 0;
    for (const auto& item : fakes.printer.items)
        emptyTitles += item.text == "Title: " ? 1 : 0;
    // Seven rows less the two with a title leave 5. The comparison is on the whole text, so
    // "Title: Detention" is not counted.
    EXPECT_EQ(emptyTitles, 5);
}

}  // namespace
}  // namespace varsen::test
