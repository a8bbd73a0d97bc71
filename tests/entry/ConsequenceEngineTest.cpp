#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/ConsequenceEngine.h"
#include "store/Workspace.h"

namespace varsen {
namespace {

class ConsequenceEngineTest : public ::testing::Test {
protected:
    void SetUp() override { Student() = StudentRecord::NewStudent("Lane Ruth", "AB", 254, false); }
    StudentRecord& Student() { return ws.store.CurrentStudent; }
    void Start(int byte, int mask) {
        Student().SetConsequenceByte(static_cast<std::uint8_t>(byte));
        Student().SetConsequenceMask(static_cast<std::uint8_t>(mask));
    }
    // Cells newest first; the rest of the history stays empty.
    void SetCells(const std::vector<std::string>& cells) {
        std::string history;
        for (const auto& c : cells)
            history += c;
        history.resize(kHistoryLength, '/');
        Student().SetHistory(history);
    }
    char Capped() { return Student().StageMarks()[1]; }

    Workspace ws;
};

TEST_F(ConsequenceEngineTest, ProgressiveStepsFollowTheLadderUpToTheMask) {
    struct Case {
        int mask;
        std::vector<int> values;  // successive results from a byte of 0
        int cappedFromStep;       // the 1-based step at which "+" first appears
    };
    const std::vector<Case> cases = {
        {254, {3, 7, 15, 31, 63, 127, 191, 255, 255, 255}, 8},
        {14, {3, 7, 15, 15, 15}, 3},
        {8, {9, 9, 9}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask));
        SetUp();
        Start(0, c.mask);
        for (std::size_t step = 0; step < c.values.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step + 1));
            EXPECT_EQ(TickleStatus(ws, kTickleProg), c.values[step]);
            EXPECT_EQ(Student().ConsequenceByte(), c.values[step]);
            EXPECT_EQ(Capped(), static_cast<int>(step) + 1 >= c.cappedFromStep ? '+' : '.');
        }
    }
}

TEST_F(ConsequenceEngineTest, BitZeroOfACorruptMaskIsNoStageAndTheValueStaysInAByte) {
    // All bits set: the owed bit of the mask must not push the cap to 256.
    Start(255, 255);
    EXPECT_EQ(TickleStatus(ws, kTickleProg), 255);
    EXPECT_EQ(Student().ConsequenceByte(), 255);
    EXPECT_EQ(Capped(), '+');

    // Only the owed bit: no stage may be given, as with a mask of 0.
    SetUp();
    Start(0, 1);
    EXPECT_EQ(TickleStatus(ws, kTickleProg), 1);
    EXPECT_EQ(Student().ConsequenceByte(), 0);
}

TEST_F(ConsequenceEngineTest, AMaskOfZeroLeavesTheRecordButTheMark) {
    ws.settings.SpecialRequest = "xh";
    Start(0, 0);
    Student().SetSlipState(4);
    Student().SetFlags("A\x02????");
    EXPECT_EQ(TickleStatus(ws, kTickleProg), 1);
    EXPECT_EQ(StageCharacter(1), '@');
    EXPECT_EQ(Capped(), '+');
    EXPECT_EQ(Student().ConsequenceByte(), 0);
    EXPECT_EQ(Student().SlipState(), 4);
    EXPECT_EQ(Student().Flags(), "A\x02????");
}

TEST_F(ConsequenceEngineTest, SlipStateAndClearedSlipMarkerFollowAStep) {
    ws.settings.SpecialRequest = "xh";
    ws.settings.AutoStageMask = 8;  // stage 3 is not credited by the clearing
    Start(3, 254);
    Student().SetSlipState(8 | 4);
    Student().SetFlags("A\x02?\x02??");
    EXPECT_EQ(TickleStatus(ws, kTickleProg), 7);
    EXPECT_EQ(Student().SlipState(), 8 | 7);
    EXPECT_EQ(Student().Flags(), "A??\x02??");

    // Without option "h" the slip state is left alone.
    ws.settings.SpecialRequest = "x";
    Student().SetSlipState(4);
    TickleStatus(ws, kTickleProg);
    EXPECT_EQ(Student().SlipState(), 4);
}

TEST_F(ConsequenceEngineTest, NonProgressiveMarksWithoutMovingTheByte) {
    Start(7, 254);
    Student().SetFlags("\x02?????");
    EXPECT_EQ(TickleStatus(ws, kTickleNonProg), 0);
    EXPECT_EQ(Student().ConsequenceByte(), 7);
    EXPECT_EQ(Student().StageMarks(), "\\.4");
    EXPECT_EQ(Student().Flags(), "??????");
}

TEST_F(ConsequenceEngineTest, AbsenceReopensTheOwedConsequenceUnlessTheDetentionWasNonProgressive) {
    struct Case {
        const char* name;
        int byte, mask;
        std::vector<std::string> cells;
        int expected;
    };
    const std::vector<Case> cases = {
        {"owed again", 2, 2, {"Dab12X.B", "Dab11X.A"}, 3},
        // The "@" clears the bit; x = 1 doubles to 2, so it is set again.
        {"at on stage one", 2, 2, {"Dab1@X.B"}, 3},
        {"at on stage two", 7, 254, {"Dab1@X.B"}, 6},
        // An "@" in a further entry before the detention counts too.
        {"at before the detention", 7, 254, {"Mab@ ..B", "Dab12X.B"}, 6},
        // Entries older than the newest detention do not count.
        {"at behind the detention", 7, 254, {"Dab12X.B", "Dab1@X.A"}, 7},
        {"empty history", 6, 254, {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start(c.byte, c.mask);
        SetCells(c.cells);
        EXPECT_EQ(TickleStatus(ws, kTickleAbsent), c.expected);
        EXPECT_EQ(Student().ConsequenceByte(), c.expected);
    }
}

TEST_F(ConsequenceEngineTest, AbsenceLooksAtTheLastCellOnlyWhenItIsTheDetention) {
    std::vector<std::string> cells(21, "Tab5.-.B");
    cells.push_back("Xab1@X.A");  // deleted detention with "@": not looked at
    SetCells(cells);
    Start(7, 254);
    EXPECT_EQ(TickleStatus(ws, kTickleAbsent), 7);

    cells.back() = "Dab1@X.A";
    SetCells(cells);
    Start(7, 254);
    EXPECT_EQ(TickleStatus(ws, kTickleAbsent), 6);
}

TEST_F(ConsequenceEngineTest, AbsentYesterdayTurnsPendingMarksIntoOwed) {
    struct Case {
        std::string marks, expected;
        bool marked;  // the non-progressive consequence was marked again
    };
    const std::vector<Case> cases = {
        {"..4", "..4", false},
        {"!.4", "\\.4", true},
        {"/.4", "\\.4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marks);
        SetUp();
        Student().SetStageMarks(c.marks);
        Student().SetFlags("\x02?????");
        AbsentYesterday(ws);
        EXPECT_EQ(Student().StageMarks(), c.expected);
        EXPECT_EQ(Student().Flags(), c.marked ? "??????" : "\x02?????");
    }
}

TEST(StageCharacterTest, HighestStageBitOrAt) {
    EXPECT_EQ(StageCharacter(0), '@');
    EXPECT_EQ(StageCharacter(1), '@');
    EXPECT_EQ(StageCharacter(3), '1');
    EXPECT_EQ(StageCharacter(6), '2');
    EXPECT_EQ(StageCharacter(9), '3');
    EXPECT_EQ(StageCharacter(191), '7');
    EXPECT_EQ(StageCharacter(255), '7');
}

}  // namespace
}  // namespace varsen
