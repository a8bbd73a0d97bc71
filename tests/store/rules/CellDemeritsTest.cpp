/*
 * Holds three ways of counting a history cell's demerits to one answer: the rule for a single
 * cell, the validation of a whole student record, and the table a scan builds. A shared list of
 * cases feeds both the validation check and the table check. The fixture puts the demerit site
 * into the workspace, and a test that needs a cap sets it there before it counts.
 */
#include <gtest/gtest.h>

#include "store/RulesFixture.h"
#include "store/records/StudentTarget.h"
#include "store/rules/Validation.h"
#include "store/rules/VarsenRules.h"
#include "support/DemeritCells.h"

namespace varsen {
namespace {

class CellDemeritsTest : public test::RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        test::UseDemeritSite(ws.site, ws.settings);
    }
};

TEST_F(CellDemeritsTest, TheRuleAndTheValidationCountEachKindOfCellAlike) {
    for (const test::DemeritCellCase& c : test::DemeritCellCases()) {
        SCOPED_TRACE(c.what);
        const std::string cell = c.Dated(ws.dates.dj);
        const CellDemerits counted = DemeritsOfCell(ws.site, ws.settings, cell);
        EXPECT_EQ(counted.demerits, c.demerits);
        EXPECT_EQ(counted.bravo, c.bravo);
        if (!c.validated)
            continue;
        // The validated number is the total of both cells, the case's own and a base cell dated
        // with the same code.
        SetHistory({cell, test::kDemeritBaseCell + ws.dates.dj});
        ASSERT_TRUE(
            ValidateStudentRecord(CurrentStudentTarget(ws.store), ws.site, ws.settings, ws.dates).Ok());
        EXPECT_EQ(FieldNumber(Student().Demerits()), *c.validated);
    }
}

TEST_F(CellDemeritsTest, AFurtherCodeAddsItsWeightHeldToTheCapAndAnUnknownCodeNothing) {
    ws.site.WindowCutoff = 2;
    struct Case {
        const char* cell;
        int demerits;
        bool known;
    };
    // Z yields 0 under either kind letter, and only the known flag tells such a code from one that
    // is merely worth nothing.
    for (const Case& c : {Case{"MabB .AB", 2, true}, Case{"mabP .AB", 1, true}, Case{"MabZ .AB", 0, false},
                          Case{"mabZ .AB", 0, false}}) {
        const CellDemerits counted = DemeritsOfCell(ws.site, ws.settings, c.cell);
        EXPECT_EQ(counted.demerits, c.demerits) << c.cell;
        EXPECT_EQ(counted.known, c.known) << c.cell;
        EXPECT_FALSE(counted.carries) << c.cell;
    }
}

// The table a scan builds must answer as the rule does for any cell: every
// kind byte with every byte in the code's place and in character 6, and the
// cells of the shared cases, under a cap that holds further codes back.
TEST_F(CellDemeritsTest, TheScanTableCountsEveryCellAsTheRuleDoes) {
    // The cap is set before the table is built, so that table and rule start from the same site.
    ws.site.WindowCutoff = 2;
    const CellDemeritsTable table(ws.site, ws.settings);
    const auto expectSame = [&](const std::string& cell) {
        const CellDemerits want = DemeritsOfCell(ws.site, ws.settings, cell);
        const CellDemerits& got = table.Of(cell);
        EXPECT_EQ(got.demerits, want.demerits) << cell;
        EXPECT_EQ(got.bravo, want.bravo) << cell;
        EXPECT_EQ(got.known, want.known) << cell;
        EXPECT_EQ(got.carries, want.carries) << cell;
    };
    for (const test::DemeritCellCase& c : test::DemeritCellCases())
        expectSame(c.Dated(ws.dates.dj));
    // A cell cut short after its kind byte has no code to look at, and both must still agree.
    expectSame("D");
    for (int kind = 0; kind < 256; ++kind) {
        for (int b = 0; b < 256; ++b) {
            std::string cell = "DabB3.AB";
            cell[0] = static_cast<char>(kind);
            cell[3] = static_cast<char>(b);
            expectSame(cell);
            // The pattern is restored so that only one place besides the kind differs at a time.
            cell = "DabB3.AB";
            cell[0] = static_cast<char>(kind);
            cell[5] = static_cast<char>(b);
            expectSame(cell);
        }
    }
}

}  // namespace
}  // namespace varsen
