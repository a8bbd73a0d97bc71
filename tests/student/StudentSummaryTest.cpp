/*
 * Checks a student's summary from the counting of a record's cells to the printed page. The
 * fixture fills the site and staff tables with short known codes; its helper counts one record
 * into a shared member and turns those counts into lists of finished text, which the tests compare
 * word for word. Tests without the fixture look at the printing of a long list, the width of a
 * count and the shortening of boxes that do not fit.
 */
#include <gtest/gtest.h>

#include "printing/PagePrinter.h"
#include "store/StoreFilesFixture.h"
#include "student/StudentSummary.h"
#include "support/Fakes.h"

namespace varsen::test {
namespace {

class StudentSummaryTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        site.InfractionCodes = "0bcd";
        site.InfractionNames = {"Absence", "Bus", "Cheating", "Defiance"};
        site.MinorCodes = "xy";
        site.MinorNames = {"Gum", "Hat"};
        site.DirectCodes = "c";
        site.DirectAssignTable = {"c suspension"};
        // Each title ends in its entry number, so an expected "title9" tells which entry was read.
        for (int i = 1; i <= 16; ++i)
            site.ConsequenceTable[static_cast<std::size_t>(i)][0] = "title" + std::to_string(i);
        staff.rows = {{"ab", "abc"}, {"cd", "def"}};
        OpenStudents({Student("Smith, Ann")}, 1);
    }

    // The counts are stored before the lists are built from them, and stay in the fixture so that
    // a test can look at them after the call.
    StudentSummaryLists Lists(const StudentRecord& student) {
        counts = CountStudentSummary(site, student, ws.store.extensions);
        return BuildStudentSummaryLists(site, dir.Path(), staff, counts);
    }

    SiteState site;
    StaffTable staff;
    StudentSummaryCounts counts;
};

TEST_F(StudentSummaryTest, SlipsWithFurtherCodesAndStages) {
    StudentRecord s = Student("Smith, Ann");
    s.SetCell(0, "Dabb2...");  // b, stage 2
    s.SetCell(1, "Mabc2...");  // the slip's second code: counted as an infraction only
    s.SetCell(2, "Dabb@...");  // "@" counts as stage 1
    s.SetCell(3, "AabcB...");  // assignment c with special consequence B (entry 9)
    s.SetCell(4, "Dqqd ...");  // a staff key the table lacks
    const StudentSummaryLists lists = Lists(s);
    // Code b stands in cells 0 and 2, d in cell 4 and c in cell 1. The assignment c of cell 3 is
    // not among them, or Cheating would read 2.
    EXPECT_EQ(lists.infractions, (std::vector<std::string>{"  2 Bus", "  1 Defiance", "  1 Cheating"}));
    EXPECT_TRUE(lists.minors.empty());
    EXPECT_FALSE(counts.showMinors);
    EXPECT_EQ(lists.admin, std::vector<std::string>{"  1  suspension"});
    // Equal counts: steps from the highest down, before the special consequences.
    EXPECT_EQ(lists.consequences, (std::vector<std::string>{"  1 [step 2] title2", "  1 [step 1] title1",
                                                            "  1 [admin.] title9"}));
    // Cells 0, 2 and 3 name "ab". The "M" cell adds nothing to it, and the key the table lacks is
    // shown between exclamation marks.
    EXPECT_EQ(lists.staff, (std::vector<std::string>{"  3 abc ", "  1 !qq!"}));
}

TEST_F(StudentSummaryTest, EntriesInTwoExtensionRecordsAreCounted) {
    std::string second, third;
    for (int i = 0; i < 13; ++i)
        second += "Tcdx1...";
    second += ExtensionLinkCell(3);
    for (int i = 0; i < 14; ++i)
        third += "mcdy1...";
    ASSERT_EQ(ws.store.extensions.Write(1, ExtensionRecord::Counter(3).Bytes()), 0);
    ASSERT_EQ(ws.store.extensions.Write(2, ExtensionRecord::FromSpill(second, "Smith, Ann").Bytes()), 0);
    ASSERT_EQ(ws.store.extensions.Write(3, ExtensionRecord::FromSpill(third, "Smith, Ann").Bytes()), 0);
    StudentRecord s = Student("Smith, Ann");
    s.SetCell(0, "Dabc3...");
    s.SetCell(1, ExtensionLinkCell(2));
    const StudentSummaryLists lists = Lists(s);
    EXPECT_EQ(lists.minors, (std::vector<std::string>{" 14 Hat", " 13 Gum"}));
    EXPECT_EQ(lists.infractions, std::vector<std::string>{"  1 Cheating"});
    // The 13 "T" cells and the one "D" cell; if the 14 "m" cells counted too, "def" would read 27.
    EXPECT_EQ(lists.staff, (std::vector<std::string>{" 13 def ", "  1 abc "}));
}

TEST(StudentSummaryPrint, ALongSummaryGoesOnToTheNextPage) {
    test::RecordingPrintSurface printer;
    SettingsState settings;
    settings.PageBottom = 14370;
    PagePrinter page(printer, settings);
    std::vector<std::string> lines;
    for (int i = 1; i <= 80; ++i)
        lines.push_back("line " + std::to_string(i));
    PrintStudentSummary(page, lines);

    int printed = 0;
    for (const auto& item : printer.items) {
        EXPECT_LT(item.y, settings.PageBottom) << item.text << " on page " << item.page;
        printed += item.kind == "line" && item.text.starts_with("line ");
    }
    EXPECT_EQ(printed, 80);
    EXPECT_EQ(printer.items.back().page, 2);
    EXPECT_EQ(printer.documentsEnded, 1);
}

TEST(StudentSummaryCountText, BlanksLeadingZeros) {
    EXPECT_EQ(SummaryCountText(1), "  1");
    EXPECT_EQ(SummaryCountText(10), " 10");
    EXPECT_EQ(SummaryCountText(100), "100");
}

TEST(StudentSummaryShortenBoxes, TallestShrinksUntilTheConsequencesFit) {
    // 960 + 2600 + 260 + 1300 + 260 + 1560 = 6940; + 260 must not pass 6810 - 260.
    const SummaryBoxes h = ShortenBoxes({2600, 1300, 0, 1560}, true, false, 960, 6810);
    EXPECT_LE(960 + h.infractions + 260 + h.minors + 260 + h.consequences + 260, 6810 - 260);
    EXPECT_EQ(h.minors, 1300);  // only the tallest shrank
    EXPECT_EQ(h.consequences, 1560);
    // Two steps of 260 would still end at 6680, past the limit of 6550; the third ends at 6420.
    EXPECT_EQ(h.infractions, 2600 - 3 * 260);
    // On equal heights the minors list shrinks first.
    const SummaryBoxes tie = ShortenBoxes({2080, 2080, 0, 1820}, true, false, 960, 7720);
    // These heights end at 7720 with the last gap, against a limit of 7460. One step of 260 meets
    // the limit exactly, and that is enough.
    EXPECT_EQ(tie.minors, 1820);
    EXPECT_EQ(tie.infractions, 2080);
}

}  // namespace
}  // namespace varsen::test
