/*
 * Checks award slips from their saved texts to the printed page. Settings go to text lines and
 * back, then through maker.dat on disk. The batch tests build students, open the store, collect
 * keys made of a staff code and a record number, and print those keys on a surface that records
 * what is drawn. A single slip is taken from the workspace's CurrentStudent, which must be set
 * before printing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/FileSystem.h"
#include "entry/EncoderFixture.h"
#include "printing/AwardSlip.h"
#include "store/rules/VarsenRules.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

TEST(AwardSlipSettingsTest, TwoLineTextsReadBackAndOlderFilesStillRead) {
    AwardSlipSettings settings;
    settings.smallText = "Take this slip to the office.\r\nAsk for a pencil.";
    // This text holds a backslash and the ][ that alone on a line stands for an empty text; both
    // must come back unchanged.
    settings.largeText = "WELL DONE \\ ][tdm POINTS\r\n";
    settings.byRoll = false;
    settings.levels = {true, false, true, false, true};
    const std::vector<std::string> lines = FormatAwardSlipSettings(settings);
    EXPECT_EQ(lines.size(), 10u);  // mark, small, large, its own line break, sort, five boxes
    EXPECT_EQ(ParseAwardSlipSettings(lines), settings);

    // Each text empty: "][" on its line, and it reads back empty.
    AwardSlipSettings empty;
    empty.smallText.clear();
    // A lone line break counts as empty, so this text does not come back as it went in: it is read
    // as "" and not as "\r\n".
    empty.largeText = "\r\n";
    const std::vector<std::string> emptyLines = FormatAwardSlipSettings(empty);
    EXPECT_EQ(emptyLines[1], "][");
    EXPECT_EQ(emptyLines[2], "][");
    const auto emptyBack = ParseAwardSlipSettings(emptyLines);
    ASSERT_TRUE(emptyBack);
    EXPECT_EQ(emptyBack->smallText, "");
    EXPECT_EQ(emptyBack->largeText, "");

    // A file of the one-line form, its boxes with blanks around the digits.
    const auto old =
        ParseAwardSlipSettings({"last slip", "Small one", "", "BIG", "True", " 1 ", "0", " 0", " 1", " 0"});
    ASSERT_TRUE(old);
    // The ten lines split as one mark, two for the small text, one for the large, one for the sort
    // and five boxes. The blank line gives the small text its closing line break.
    EXPECT_EQ(old->smallText, "Small one\r\n");
    EXPECT_EQ(old->largeText, "BIG");
    EXPECT_TRUE(old->byRoll);
    EXPECT_EQ(old->levels, (std::array<bool, 5>{true, false, false, true, false}));

    // Each row breaks a valid nine-line file in one place: a wrong mark, a sort that is not a
    // truth word, a box of 2, and two boxes where five are needed.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"first slip", "a", "b", "True", "0", "0", "0", "0", "0"},
                                               {"last slip", "a", "b", "maybe", "0", "0", "0", "0", "0"},
                                               {"last slip", "a", "b", "True", "0", "0", "2", "0", "0"},
                                               {"last slip", "a", "b", "True", "0", "0"}})
        EXPECT_FALSE(ParseAwardSlipSettings(bad)) << bad[0] << " " << bad[3];
}

TEST(AwardSlipSettingsTest, AFileThatCannotBeReadIsKeptAsideNotDeleted) {
    TempDir dir;
    AwardSlipSettings saved;
    saved.smallText = "one\r\ntwo";
    ASSERT_EQ(SaveAwardSlipSettings(dir.Path(), saved), 0);
    AwardSettingsResult read = LoadAwardSlipSettings(dir.Path());
    EXPECT_EQ(read.load, AwardSettingsLoad::Read);
    EXPECT_EQ(read.settings, saved);

    // The two-line text as the file once held it: spread over two lines.
    std::ofstream(dir.Path() / "maker.dat", std::ios::binary)
        << "last slip\r\none\r\ntwo\r\nBIG\r\nTrue\r\n 0\r\n 0\r\n 0\r\n 0\r\n 0\r\n";
    // This file has ten lines, as many as a valid one, but neither the third nor the fourth is
    // blank, so the extra line cannot be a text's closing break and the parse fails.
    read = LoadAwardSlipSettings(dir.Path());
    EXPECT_EQ(read.load, AwardSettingsLoad::KeptAside);
    EXPECT_EQ(read.settings, AwardSlipSettings{});
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "maker.dat"));
    const auto kept = ReadTextLines(dir.Path() / "maker.bad");
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)[2], "two");
    EXPECT_NE(AwardSettingsNotice(read).find("maker.bad"), std::string::npos);
}

TEST(AwardSlipTextTest, TheTextsPrintAsTwoLines) {
    EXPECT_EQ(ReplaceTotalDemerits("You have ][tdm points, ][tdm", 7), "You have 7 points, ][tdm");
    EXPECT_EQ(ReplaceTotalDemerits("As typed ][TDM", 7), "As typed ][TDM");
    using Lines = std::array<std::string, 2>;
    // A text with no line break gets dashes as its second line, five with false and three with
    // true. A text that ends in a break gets an empty second line instead.
    EXPECT_EQ(AwardTextLines("Take this slip  ", false), (Lines{"Take this slip", "-----"}));
    EXPECT_EQ(AwardTextLines("KEEP IT UP", true), (Lines{"KEEP IT UP", "---"}));
    EXPECT_EQ(AwardTextLines("Take this slip\r\n", false), (Lines{"Take this slip", ""}));
    EXPECT_EQ(AwardTextLines("ONE\r\nTWO  ", true), (Lines{"ONE", "TWO"}));
}

TEST(AwardBatchKeyTest, KeysFromRecord9000OnReadAsWholeNumbers) {
    EXPECT_EQ(FormatAwardBatchKey("abc ", 12), "abc  1012");
    // The number is written with 1000 added, 12 as 1012, so 8999 is the last that fits four digits
    // and 9000 needs five. The values sit on both sides of that step.
    for (long n : {1L, 12L, 8999L, 9000L, 12345L}) {
        const auto key = ParseAwardBatchKey(FormatAwardBatchKey("!xy!", n));
        ASSERT_TRUE(key) << n;
        EXPECT_EQ(key->recordNumber, n);
        EXPECT_EQ(key->staffCode, "!xy!");
    }
    EXPECT_EQ(ParseAwardBatchKey("abc  1012")->staffCode, "abc");
    EXPECT_FALSE(ParseAwardBatchKey("abc"));
    EXPECT_FALSE(ParseAwardBatchKey("abc 10x2"));
}

class AwardSlipTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.GradeSpan = "678";
        ws.settings.SchoolName = "Hill School";
        ws.settings.VarsenAliases[0] = "All Star";
        ws.site.MinorDemerits = "02";  // P weighs 0
    }
    // The roll key varies between students while the advisor key is fixed at cd, so a batch key
    // that starts with abc can only come from the roll key.
    StudentRecord Graded(const std::string& name, char grade, const std::string& rollKey,
                         const std::string& history) {
        StudentRecord r = Student(name);
        r.SetGradeCode(std::string(1, grade));
        r.SetRollStaffKey(rollKey);
        r.SetAdvisorStaffKey("cd");
        r.SetHistory(History({history}));
        return r;
    }
};

// Logs the cutting lines ("s"), new pages ("|") and document ends ("#").
class PageLog : public RecordingPrintSurface {
public:
    void Line(int x1, int y1, int x2, int y2) override {
        log += "s";
        RecordingPrintSurface::Line(x1, y1, x2, y2);
    }
    void NewPage() override {
        log += "|";
        RecordingPrintSurface::NewPage();
    }
    void EndDocument() override {
        log += "#";
        RecordingPrintSurface::EndDocument();
    }
    std::string log;
};

TEST_F(AwardSlipTest, SaveTimeStartsEachClassAfreshAndSavePaperRunsOnFivePagesADocument) {
    students.clear();
    for (int i = 0; i < 26; ++i)
        students.push_back(Graded("Pupil" + std::to_string(100 + i) + " Ann", '7', i < 3 ? "ab" : "cd", ""));
    Open();
    AwardBatchChoice choice;
    choice.levels = {false, true, false, false, false};
    choice.grades = "678";
    const std::vector<std::string> keys = CollectAwardBatch(ws, choice);
    ASSERT_EQ(keys.size(), 26u);
    EXPECT_EQ(keys.front(), "abc  1001");

    AwardSlipStyle style;
    style.slipDate = "10-15-08";
    PageLog paper;
    PagePrinter onPaper(paper, ws.settings);
    PrintAwardBatch(ws, onPaper, keys, false, style);
    // Each s is one slip. Five fill a page and five pages fill a document, so 25 of the 26 slips
    // go in the first and the last one opens a second.
    EXPECT_EQ(paper.log, "sssss|sssss|sssss|sssss|sssss#s#");

    PageLog time;
    PagePrinter onTime(time, ws.settings);
    PrintAwardBatch(ws, onTime, keys, true, style);
    // A change of class ends the document even with two places free on the page. The first class
    // has 3 slips; the other 23 take four full pages and three places of a fifth.
    EXPECT_EQ(time.log, "sss#sssss|sssss|sssss|sssss|sss#");
}

TEST_F(AwardSlipTest, ASlipNamesTheStudentAndReplacesTheTotalOnce) {
    // Two parent contacts and a minor of weight 0 before the fill: an All Star.
    students = {Graded("Baker Ann", '6', "ab", "CabX1-" + Day(1) + "TabP1-" + Day(2)),
                Graded("Lane Mary", '6', "ab", "TabQ1-" + Day(1))};
    Open();
    EXPECT_TRUE(PassesAwardAllStarTest(students[0], ws.site));
    EXPECT_FALSE(PassesAwardAllStarTest(students[1], ws.site));

    AwardSlipStyle style;
    style.slipDate = "10-15-08";
    style.settings.levels[0] = true;
    style.settings.largeText = "][tdm POINTS ][tdm";
    ws.store.CurrentStudent = students[1];
    PagePrinter page(fakes.printer, ws.settings);
    PrintAward(ws, page, style);
    const std::vector<std::string> texts = fakes.printer.TextsOnPage(1);
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts[0].rfind("abc", 0), 0u);
    EXPECT_EQ(texts[1], "Mary Lane");
    EXPECT_EQ(texts[2], "10-15-08");
    const int total =
        TallyHistoryPoints(students[1], ws.store.extensions, ws.site, ws.settings).StudentTotalDemerits;
    // The expected total comes from the program's own tally, so this check keeps the test from
    // passing on a plain 0.
    EXPECT_GT(total, 0);
    EXPECT_EQ(texts[6], std::to_string(total) + " POINTS ][tdm");
    EXPECT_EQ(texts[7], "---");
    EXPECT_EQ(texts[8], "Hill School");
}

}  // namespace
}  // namespace varsen::test
