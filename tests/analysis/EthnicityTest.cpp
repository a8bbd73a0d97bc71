/*
 * Checks a table that counts codes by level, with block 0 for the whole school and blocks 1 to 4
 * for the levels. Count adds one to a code's row, and Finish is called before cells are read,
 * because it sorts the rows and works out percentages, marks and colours. Two views of the same
 * counts can then be switched. The scan tests fill the table from student files, by ethnic code or
 * by group membership, and the last test prints one onto a recording surface.
 */
#include <gtest/gtest.h>

#include "analysis/Ethnicity.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

// Block 0 is the school, so the block number of a level is the level itself.
constexpr std::size_t kFour = 4;

// Every shown row of every block as "code count percent colour".
std::vector<std::string> Shown(const EthnicityTable& table) {
    // Goes through the blank and unused rows as well, so comparing two such lists also catches a
    // stray total or colour.
    std::vector<std::string> rows;
    for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
        for (std::size_t r = 0; r < kEthnicBlockRows; ++r) {
            const EthnicCell c = table.Cell(b, r);
            rows.push_back(c.code + " " + c.count + " " + c.percent + " " +
                           std::to_string(static_cast<int>(c.colour)));
        }
    }
    return rows;
}

// The codes come with their "+" or "-" mark, so one list shows both order and marking. It ends at
// CodeCount, before the blank row and the totals.
std::vector<std::string> CodesOf(const EthnicityTable& table, std::size_t block) {
    std::vector<std::string> codes;
    for (std::size_t r = 0; r < table.CodeCount(); ++r)
        codes.push_back(table.Cell(block, r).code);
    return codes;
}

TEST(EthnicityTable, MarksAndColoursFollowTheShownPercentagesWithStrictThresholds) {
    // Code A holds 20.00% of the school; level Four holds 10,000 students of
    // which `onFour` are A.
    struct Case {
        long onFour;
        std::string code, percent;
        EthnicColour colour;
    };
    // The mark follows the distance from the school's 20.00%: 25.01% lies 5.01 points above and
    // gets "+", 14.99% lies 5.01 below and gets "-".
    const std::vector<Case> cases{
        {2501, "+A", "25.01%", EthnicColour::Purple},
        {2500, "A", "25.00%", EthnicColour::Black},    // exactly 5 points: no mark
        {3000, "+A", "30.00%", EthnicColour::Purple},  // exactly 10 points: not red
        {3001, "+A", "30.01%", EthnicColour::Red},
        {1499, "-A", "14.99%", EthnicColour::Purple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EthnicityTable table({"A", "B"});
        const auto add = [&](std::size_t row, int level, long times) {
            for (long i = 0; i < times; ++i)
                table.Count(row, level);
        };
        // Level One balances level Four: A has onFour + (10,000 - onFour) = 10,000 students and B
        // 40,000, so A holds 20.00% of 50,000 in each case and only its share of level Four
        // varies.
        add(0, 4, c.onFour);
        add(1, 4, 10000 - c.onFour);
        add(0, 1, 10000 - c.onFour);
        add(1, 1, 30000 + c.onFour);
        table.Finish();
        EXPECT_EQ(table.Cell(0, 1).percent, "20.00%");
        // Rows are sorted by count, so A's row has to be found: with 2,501 of 10,000 it stands
        // below B. The comparison is made on the end of the text because a mark may come first.
        const std::size_t row = table.Cell(kFour, 0).code.ends_with("A") ? 0 : 1;
        const EthnicCell cell = table.Cell(kFour, row);
        EXPECT_EQ(cell.code, c.code);
        EXPECT_EQ(cell.percent, c.percent);
        EXPECT_EQ(cell.colour, c.colour);
        EXPECT_EQ(table.Cell(kFour, 3).percent, "20.00%");  // the level's share of the school
    }
}

TEST(EthnicityTable, OrderByCountWithTiesInSchoolOrderAndTheViewsRestoreIt) {
    EthnicityTable table({"AA", "BB", "CC", "DD"});
    // (row, level): CC three times, AA and BB twice, DD never.
    for (const auto& [row, level] :
         std::vector<std::pair<std::size_t, int>>{{2, 1}, {2, 2}, {2, 2}, {0, 1}, {0, 2}, {1, 1}, {1, 3}})
        table.Count(row, level);
    table.Finish();
    // Equal counts school-wide keep the code order; a level's ties follow the
    // school's order, codes with more students first.
    EXPECT_EQ(CodesOf(table, 0), (std::vector<std::string>{"CC", "AA", "BB", "DD"}));
    // On level One the three codes have one student each, 33.33%. CC holds 42.86% of the school
    // and is 9.53 points under, while AA and BB at 28.57% are only 4.76 over and stay unmarked.
    EXPECT_EQ(CodesOf(table, 1), (std::vector<std::string>{"-CC", "AA", "BB", "DD"}));
    // BB is the only code on level Three, so CC and AA fall to 0% and get "-". DD is at 0% in the
    // school too, so nothing sets it apart.
    EXPECT_EQ(CodesOf(table, 3), (std::vector<std::string>{"+BB", "-CC", "-AA", "DD"}));
    EXPECT_EQ(table.Cell(0, 0).percent, "42.86%");
    EXPECT_EQ(table.Cell(1, 3).percent, "0.00%");
    // Row N empty, totals in row N + 1, in blue; the school has no share of its own.
    EXPECT_EQ(table.Cell(1, 4).count, "");
    // Three of the seven counted stand on level One, and 3 / 7 is 42.86%.
    EXPECT_EQ(table.Cell(1, 5).count, "3");
    EXPECT_EQ(table.Cell(1, 5).percent, "42.86%");
    EXPECT_EQ(table.Cell(1, 5).colour, EthnicColour::Blue);
    EXPECT_EQ(table.Cell(0, 5).count, "7");
    EXPECT_EQ(table.Cell(0, 5).percent, "");
    EXPECT_EQ(table.Cell(0, 6).count, "");

    const std::vector<std::string> byRace = Shown(table);
    table.ShowByLevelShare();
    // Level Two: 2 of CC's 3, 1 of AA's 2; marked against the level's 42.86%.
    EXPECT_EQ(CodesOf(table, 2), (std::vector<std::string>{"+CC", "+AA", "-BB", "-DD"}));
    // 66.67 - 42.86 is 23.81 points, more than 10, hence red. DD has no students to divide by; its
    // share still has to come out as 0%, which puts it below the level's share and earns the "-"
    // above.
    EXPECT_EQ(table.Cell(2, 0).colour, EthnicColour::Red);
    EXPECT_EQ(table.Cell(2, 0).percent, "66.67%");
    EXPECT_EQ(table.Cell(2, 0).count, "2");
    EXPECT_EQ(table.Cell(2, 5).percent, "42.86%");
    table.ShowByRace();
    // Going back must undo the order, marks, percentages and colours of the other view, not just
    // the codes.
    EXPECT_EQ(Shown(table), byRace);
}

class EthnicityScanTest : public StoreFilesFixture {
protected:
    // Demerits of "0 " agree with the empty history, so bringing a record up to date changes its
    // demerits only where a test sets another value.
    StudentRecord With(const std::string& name, const std::string& code, const std::string& flags) {
        StudentRecord r = Student(name);
        r.SetGradeCode("7");
        r.SetEthnicCode(code);
        r.SetFlags(flags);
        r.SetDemerits("0 ");
        return r;
    }
};

TEST_F(EthnicityScanTest, EthnicCodesCountedByTheLevelAfterRevalidation) {
    StudentRecord stale = With("Ames Al", "HI", "??????");
    stale.SetDemerits("15");  // no history: brought back to 0, level One
    // Dorn with 'W' and Eton with 'O' in the flags are not counted, which leaves 3 of the 5. The
    // '+' holds Bell on level Four in spite of 0 demerits.
    std::vector<StudentRecord> records{stale, With("Bell Bo", "HI", "+?????"),
                                       With("Cole Cy", "AS", "??????"), With("Dorn Di", "ZZ", "W?????"),
                                       With("Eton Ed", "AS", "?O????")};
    OpenStudents(records, 5);
    ws.store.CurrentRecordNumber = 3;

    const EthnicityScan scan = ScanEthnicity(ws, EthnicMode::Ethnic);
    ASSERT_TRUE(scan.built);
    EXPECT_EQ(scan.writeError, 0);
    EXPECT_EQ(CodesOf(scan.table, 0), (std::vector<std::string>{"HI", "AS", "ZZ"}));
    EXPECT_EQ(scan.table.Cell(0, 0).count, "2");
    EXPECT_EQ(scan.table.Cell(0, 4).count, "3");
    // The code held only by a withdrawn student is listed with nothing.
    for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(scan.table.Cell(b, 2).code, "ZZ");
        EXPECT_EQ(scan.table.Cell(b, 2).count, "0");
        EXPECT_EQ(scan.table.Cell(b, 2).percent, "0.00%");
    }
    EXPECT_EQ(scan.table.Cell(1, 4).count, "2");  // Ames (revalidated) and Cole on One
    EXPECT_EQ(scan.table.Cell(4, 4).count, "1");  // Bell, locked on Four
    EXPECT_EQ(OnDisk(1).Demerits(), "0 ");
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(EthnicityScanTest, FourteenCodesFillTheBlocksAndFifteenStop) {
    std::vector<StudentRecord> records;
    // Gives fifteen students with a code each, AA to OO. The file holds all of them from the
    // start, but the count of 14 keeps the last out of the first scan.
    for (char c = 'A'; c < 'A' + 15; ++c)
        records.push_back(With(std::string("Pupil ") + c, std::string(2, c), "??????"));
    OpenStudents(records, 14);
    const EthnicityScan fourteen = ScanEthnicity(ws, EthnicMode::Ethnic);
    ASSERT_TRUE(fourteen.built);
    EXPECT_EQ(fourteen.table.Cell(0, 13).code, "NN");
    // Fourteen codes take rows 0 to 13, then come the blank row and the totals, sixteen rows in
    // all.
    EXPECT_EQ(fourteen.table.Cell(0, 14).count, "");
    EXPECT_EQ(fourteen.table.Cell(0, 15).count, "14");

    // Raising the count is enough to bring in the fifteenth code; the file itself stays as it was.
    ws.store.RecordCount = 15;
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_FALSE(ScanEthnicity(ws, EthnicMode::Ethnic).built);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Cannot Proceed");
    EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kTooManyCodesText));
}

TEST_F(EthnicityScanTest, GroupModeCountsMembershipsOfTheFilesGroups) {
    // The 4 on the first line limits how many groups are read, so the "x" line is not reached. 'W'
    // and '?' are read but get no row, which leaves 'c' and 'b', listed in code order.
    dir.Write("flag.dat",
              " 4\r\nW-Withdrawn Students\r\nc-Chess\r\n?-whole school\r\nb-Band\r\nx-not read\r\n");
    OpenStudents({With("Ames Al", "", "bc????"), With("Bell Bo", "", "b?W???"), With("Cole Cy", "", "c+????"),
                  With("Dorn Di", "", "??????")},
                 4);
    const EthnicityScan scan = ScanEthnicity(ws, EthnicMode::Group);
    ASSERT_TRUE(scan.built);
    EXPECT_EQ(scan.table.Codes(), (std::vector<std::string>{"b", "c"}));
    // Two memberships of Ames, one of Cole; Bell is withdrawn, Dorn in no group.
    EXPECT_EQ(CodesOf(scan.table, 0), (std::vector<std::string>{"c", "b"}));
    // Memberships are counted, not students, so Ames adds two to the total.
    EXPECT_EQ(scan.table.Cell(0, 3).count, "3");
    EXPECT_EQ(scan.table.Cell(1, 3).count, "2");
    EXPECT_EQ(scan.table.Cell(4, 3).count, "1");
    // Cole's '+' puts that one membership on level Four, where 'c' has 100% against 2 of 3,
    // 66.67%, in the school.
    EXPECT_EQ(scan.table.Cell(4, 0).code, "+c");
}

TEST(EthnicityPrintout, LandscapeTableOfRightAlignedFieldsThenPortrait) {
    struct Surface : RecordingPrintSurface {
        // The orientation is noted at the end of the document because printing goes back to
        // portrait afterwards; read after the call, it could no longer show that the table was
        // printed in landscape.
        void EndDocument() override {
            landscapeAtEnd = landscape;
            RecordingPrintSurface::EndDocument();
        }
        bool landscapeAtEnd = false;
    } printer;
    // HI gets two of the three counts and so moves above AS, with 66.67% in the school block.
    EthnicityTable table({"AS", "HI"});
    table.Count(1, 2);
    table.Count(1, 1);
    table.Count(0, 2);
    table.Finish();
    PrintEthnicityTable(printer, nullptr, table,
                        {"Ethnicity and Disproportionallity at Lake", "View", "10-15-08", "Varsen"});
    EXPECT_TRUE(printer.landscapeAtEnd);
    EXPECT_FALSE(printer.landscape);
    EXPECT_EQ(printer.documentsEnded, 1);
    const std::vector<std::string> texts = printer.TextsOnPage(1);
    ASSERT_GE(texts.size(), 12u);
    EXPECT_EQ(texts[0], "Ethnicity and Disproportionallity at Lake");
    EXPECT_EQ(texts[4], "  All School");
    // The first row: each block's code, count and percentage.
    const std::vector<std::string> firstRow(texts.begin() + 11, texts.begin() + 14);
    EXPECT_EQ(firstRow, (std::vector<std::string>{"  HI", "   2", " 66.67%"}));
    // Gives the x of the first item with this text. A text that was not printed gives -1, which
    // matches neither position expected below.
    const auto at = [&](const std::string& text) {
        for (const auto& item : printer.items) {
            if (item.text == text)
                return item.x;
        }
        return -1;
    };
    // Blocks start at 1000 and stand 2500 apart, so level Four begins at 11000.
    EXPECT_EQ(at("  VR4"), 1000 + 4 * 2500);
    // The percentage stands 1200 to the right of its block's start, here 1000 for the school.
    EXPECT_EQ(at(" 66.67%"), 2200);
    EXPECT_EQ(printer.items.back().text,
              "       swing the percentage greatly. Use good judgement when interpreting this data.");
}

}  // namespace
}  // namespace varsen::test
