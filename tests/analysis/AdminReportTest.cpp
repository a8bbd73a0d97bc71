/*
 * Checks the direct-assignment report from scan to paper. The fixture stores four students whose
 * cells hold known offences, consequences and days; ScanDirectAssignments turns them into a table
 * of offences by consequences and a list of students with their counts. Further tests print that
 * table on the fake printer, lay out and print the list of frequent flyers, and build the caption
 * and date line. The expected numbers all follow from the cells filled in SetUp, so a change there
 * shifts several tests at once.
 */
#include <gtest/gtest.h>

#include <set>

#include "analysis/AdminReport.h"
#include "store/StoreFilesFixture.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

class AdminReportTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first: the lines below read and change the workspace it
        // prepares.
        StoreFilesFixture::SetUp();
        today = DecodeDayNumber(ws.dates.dj);
        ws.site.DirectCodes = "fc";
        ws.site.DirectAssignTable = {"f fighting", "c cheating"};
        for (std::size_t i = 1; i <= 16; ++i)
            ws.site.ConsequenceTable[i][0] = "cons" + std::to_string(i);
        ws.settings.GradeSpan = "789";
        // Newest first. Ames is withdrawn and counted; an unknown offence or
        // consequence counts for the student only; Cole's grade is not taken.
        StudentRecord a = Student("Ames Al"), b = Student("Bell Bo"), c = Student("Cole Cy"),
                      d = Student("Dorn Di");
        a.SetGradeCode("7");
        b.SetGradeCode("8");
        c.SetGradeCode("9");
        d.SetGradeCode("7");
        a.SetFlags("W?????");
        // Over the whole year the first three cells count in the table and for Ames. The z cell
        // counts for Ames only, and the D cell not at all, so Ames has 4 while adding 3 to the
        // table.
        Fill(a, {Cell("Aabf3x", today), Cell("Aabc3x", 40), Cell("AabfAx", 30), Cell("Aabz1x", 30),
                 Cell("Dabb@x", 20)});
        // J is not a known consequence, so Bell's count is 2 but only the first cell reaches the
        // table.
        Fill(b, {Cell("Aabf3x", 50), Cell("AabcJx", 45)});
        Fill(c, {Cell("Aabf3x", 60)});
        Fill(d, {Cell("Dabb@x", 10)});
        OpenStudents({a, b, c, d, Marker()}, 4);
        // A value the scan has to leave alone; the cases check it afterwards.
        ws.store.CurrentRecordNumber = 3;
    }
    // The cells must come newest first, as the scan gives up on a student at the first entry
    // before the start day; an old entry placed early would hide the newer ones behind it.
    static void Fill(StudentRecord& r, const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            r.SetCell(i, cells[i]);
    }
    int today = 0;
};

TEST_F(AdminReportTest, CountsCellsTotalsAndStudentsInTheRange) {
    struct Case {
        const char* name;
        AdminScanRange range;
        int fighting3, fightingA, cheating3, admin, students;
        std::vector<std::string> kids;
        std::optional<int> earlierFrom;
    };
    // An entry is a space, 1000 plus the student's count, and the name padded to 28 characters:
    // count 4 gives 1004, and the 7 letters of the name take 21 spaces. The fewest come first in
    // the list.
    const std::string ames = " 1004Ames Al" + std::string(21, ' ');
    const std::vector<Case> cases{
        {"the whole year",
         {"78", 1, 0, true},
         2,
         1,
         1,
         4,
         2,
         {" 1002Bell Bo" + std::string(21, ' '), ames},
         std::nullopt},
        // The first entry before the start ends a student's walk.
        {"from day 35",
         {"78", 35, 0, false},
         2,
         0,
         1,
         3,
         2,
         // Equal counts stand in the order of their names.
         {" 1002Ames Al" + std::string(21, ' '), " 1002Bell Bo" + std::string(21, ' ')},
         std::nullopt},
        // The whole year's start moves back to the oldest entry of any kind.
        {"whole year from day 35",
         {"78", 35, 0, true},
         2,
         1,
         1,
         4,
         2,
         {" 1002Bell Bo" + std::string(21, ' '), ames},
         10},
    };
    // Copied, not referenced, because the end day is filled in below and the list is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        c.range.toDay = today;
        const AdminTable table = ScanDirectAssignments(ws, c.range);
        // The row follows the offence's place in DirectCodes, f then c. Consequence 3 is column
        // index 2 and consequence A is index 7.
        EXPECT_EQ(table.cells[0][2], c.fighting3);
        EXPECT_EQ(table.cells[0][7], c.fightingA);
        EXPECT_EQ(table.cells[1][2], c.cheating3);
        // In the whole-year case row 0 is 2 + 1 = 3 and column 2 is also 2 + 1 = 3, while
        // AdminCounter is the sum of all cells, 4.
        EXPECT_EQ(table.rowTotals[0], c.fighting3 + c.fightingA);
        EXPECT_EQ(table.rowTotals[1], c.cheating3);
        EXPECT_EQ(table.columnTotals[2], c.fighting3 + c.cheating3);
        EXPECT_EQ(table.columnTotals[7], c.fightingA);
        EXPECT_EQ(table.AdminCounter, c.admin);
        EXPECT_EQ(table.counter, c.students);
        EXPECT_EQ(table.kidList, c.kids);
        // The start moves from 35 to 10 because of Dorn's D entry, although that entry counts
        // nowhere. A start at day 1 has nothing before it and stays.
        EXPECT_EQ(table.earlierFrom, c.earlierFrom);
        EXPECT_EQ(ws.store.CurrentRecordNumber, 3);
    }
}

TEST_F(AdminReportTest, PrintedTableLeavesOutEmptyRowsAndCutsLongNames) {
    // The third offence has no entries, so its row must not be printed; the other two names test
    // the padding and the cutting.
    ws.site.DirectCodes = "fcx";
    ws.site.DirectAssignTable = {"f fighting", "c" + std::string(35, 'o'), "x unused"};
    ws.site.ConsequenceTable[16][0] = std::string(40, 'n');
    const AdminTable table = ScanDirectAssignments(ws, {"78", 1, today, true});
    PagePrinter page(fakes.printer, ws.settings);
    PrintAdminTable(page, table, "Lakeside", "Printed on 10-15-08", nullptr);
    EXPECT_FALSE(fakes.printer.landscape);  // back to portrait
    EXPECT_EQ(fakes.printer.documentsEnded, 1);

    const std::vector<std::string> texts = fakes.printer.TextsOnPage(1);
    const auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    // Two empty cells, each five characters wide.
    const std::string dots = "    .    .";
    // After the name, padded to 30 characters, come the row's total and 16 columns: total 3, then
    // 2 in column 3 and 1 in column 8, with dots elsewhere.
    EXPECT_TRUE(has(std::string(21, ' ') + " fighting    3" + dots + "    2" + dots + dots + "    1" + dots +
                    dots + dots + dots));
    // The offence's code letter is not printed. Of the 35 letters after it, 27 remain and three
    // dots fill the same 30 characters.
    EXPECT_TRUE(has(std::string(27, 'o') + "...    1" + dots + "    1" + dots + dots + "    ." + dots + dots +
                    dots + dots));
    // The totals row writes 0 where the others have a dot. It starts with 4, the sum of the row
    // totals 3 and 1.
    EXPECT_TRUE(
        has("                       totals:    4    0    0    3    0    0    0    0    1    0    0    0"
            "    0    0    0    0    0"));
    // A consequence's name keeps 29 letters before the dots, two more than an offence's.
    EXPECT_TRUE(has(std::string(29, 'n') + "..."));
    EXPECT_TRUE(has("All consequences (total)"));
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("unused"), std::string::npos);  // a row without assignments
}

// The numbers are indexes into the list, and -1 is an empty place. As the list runs from fewest to
// most, filling each column from its end puts the highest counts first. A page holds 3 * 46 = 138
// names: with 138 the first line is 137, 91, 45, and with 139 only index 0 is left for page two.
TEST(FrequentFlyers, ThreeColumnsOf46APageFromTheEndOfTheList) {
    struct Case {
        int items;
        std::vector<std::size_t> linesPerPage;
        std::vector<FlyerLine> firstLines;  // the first line of each page
        FlyerLine lastLine;                 // of the last page
    };
    const std::vector<Case> cases{
        {1, {1}, {{0, -1, -1}}, {0, -1, -1}},
        {46, {46}, {{45, -1, -1}}, {0, -1, -1}},
        // The fewest stands alone at the top of the second column.
        {47, {46}, {{46, 0, -1}}, {1, -1, -1}},
        {138, {46}, {{137, 91, 45}}, {92, 46, 0}},
        {139, {46, 1}, {{138, 92, 46}, {0, -1, -1}}, {0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        const std::vector<std::vector<FlyerLine>> pages = FrequentFlyerPages(c.items);
        ASSERT_EQ(pages.size(), c.linesPerPage.size());
        // A multiset keeps repeats, so a student printed twice shows up as a difference from the
        // set built below.
        std::multiset<int> printed;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].size(), c.linesPerPage[p]);
            EXPECT_EQ(pages[p].front(), c.firstLines[p]);
            for (const FlyerLine& line : pages[p])
                for (int item : line)
                    if (item >= 0)
                        printed.insert(item);
        }
        EXPECT_EQ(pages.back().back(), c.lastLine);
        // Every student once.
        EXPECT_EQ(printed.size(), static_cast<std::size_t>(c.items));
        EXPECT_EQ(std::set<int>(printed.begin(), printed.end()).size(), printed.size());
    }
}

TEST_F(AdminReportTest, FrequentFlyersNumberTheirPagesOnlyWhenThereAreTwo) {
    // 47 names fit on one page, and 139 is one more than a page holds.
    for (int items : {47, 139}) {
        SCOPED_TRACE(items);
        // Both turns share one fake printer, so the first turn's texts are cleared, and the page
        // it stands on is noted before printing.
        fakes.printer.items.clear();
        std::vector<std::string> kids;
        for (int i = 0; i < items; ++i)
            kids.push_back(" 1003Name" + std::to_string(1000 + i) + " Kid");
        PagePrinter page(fakes.printer, ws.settings);
        const int firstPage = fakes.printer.page;
        PrintFrequentFlyers(page, kids, "Printed on 10-15-08", nullptr);
        std::vector<std::string> numbers;
        for (const auto& item : fakes.printer.items)
            if (item.text.starts_with("page "))
                numbers.push_back(item.text);
        const std::vector<std::string> expected =
            items == 47 ? std::vector<std::string>{} : std::vector<std::string>{"page  1", "page  2"};
        EXPECT_EQ(numbers, expected);
        const std::vector<std::string> first = fakes.printer.TextsOnPage(firstPage);
        EXPECT_NE(std::find(first.begin(), first.end(), "Frequent Flyers"), first.end());
        // Index 46 is on the first page in both turns: at the top of the first column with 47
        // names, and of the third with 139. The count in front is dropped and a comma added.
        EXPECT_NE(std::find(first.begin(), first.end(), "Name1046, Kid"), first.end());
        if (items == 139) {
            const std::vector<std::string> second = fakes.printer.TextsOnPage(firstPage + 1);
            EXPECT_NE(std::find(second.begin(), second.end(), "Continued from previous page"), second.end());
            // Index 0, the fewest, is the one name left over for page two.
            EXPECT_NE(std::find(second.begin(), second.end(), "Name1000, Kid"), second.end());
        }
    }
}

// The whole year with every grade leaves only the school in the caption. A range of days names
// both dates, and grades are listed when they are fewer than the school's span.
TEST(AdminReportTexts, CaptionAndDateLine) {
    EXPECT_EQ(AdminReportCaption("Lakeside", true, "08-01-08", "10-15-08", "789", "789", true, false),
              "Direct Assignments - Lakeside");
    const std::string ranged =
        AdminReportCaption("Lakeside", false, "09-01-08", "10-15-08", "789", "78", true, false);
    EXPECT_EQ(ranged, "Direct Assignments - from: 09-01-08 to: 10-15-08 -  7th 8th grades");
    EXPECT_EQ(AdminDateLine(ranged, "10-15-08"), "from: 09-01-08 to: 10-15-08 -  7th 8th grades");
    // A choice of grades alone does not change the date line; over the whole year it gives the day
    // of printing.
    EXPECT_EQ(
        AdminDateLine(AdminReportCaption("Lakeside", true, "", "", "789", "7", true, false), "10-15-08"),
        "Printed on 10-15-08");
}

}  // namespace
}  // namespace varsen::test
