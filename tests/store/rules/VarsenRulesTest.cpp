/*
 * Checks the rules that turn a student's demerits, flags, consequence byte and coded history into
 * levels, owed consequences, point totals, roll-over dates, faded entries and the counselor
 * marker. The tests share one fixture: each sets the current student, the site or the settings,
 * calls a rule function and compares what it returns or what the student holds afterwards. Most
 * run a table of cases on the same student, so a row must set again each input that an earlier row
 * changed.
 */
#include <gtest/gtest.h>

#include "store/RulesFixture.h"
#include "store/records/History.h"
#include "store/rules/VarsenRules.h"

namespace varsen {
namespace {

using VarsenRules = test::RulesFixture;

// The rows probe the thresholds: 0 gives level 1, 1 and 10 give level 2, 11 gives level 3 and 21
// gives level 4. A '+' among the flags lifts 3 demerits to a count of 21, hence level 4. Empty
// demerits count as 0.
TEST_F(VarsenRules, LevelFollowsTheThresholdsAndThePlusLock) {
    struct Case {
        const char* demerits;
        const char* flags;
        int count, level;
        const char* text;
    };
    const Case cases[] = {
        {"0", "??????", 0, 1, "  One"},    {"1", "??????", 1, 2, " Two"},    {"10", "??????", 10, 2, " Two"},
        {"11", "??????", 11, 3, " Three"}, {"21", "??????", 21, 4, " Four"}, {"3", "a+????", 21, 4, " Four"},
        {"", "??????", 0, 1, "  One"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.demerits) + " " + c.flags);
        Student().SetDemerits(c.demerits);
        Student().SetFlags(c.flags);
        VarsenLevel v = ComputeVarsenLevel(Student(), ws.site, ws.settings);
        EXPECT_EQ(v.DemeritCount, c.count);
        EXPECT_EQ(v.level, c.level);
        EXPECT_EQ(v.CurrentLevelText, c.text);
    }
}

TEST_F(VarsenRules, ConsequenceByteGivesStageOwedAndItsText) {
    // Numbered texts make a wrong table index visible in the result. Entry 0 is left alone because
    // stage 0 is expected to show the texts of entry 1.
    for (int k = 1; k <= 7; ++k) {
        ws.site.ConsequenceTable[static_cast<std::size_t>(k)] = {"Title" + std::to_string(k),
                                                                 "Slip" + std::to_string(k)};
    }
    struct Case {
        int code, stage;
        bool owed;
        const char* title;
        const char* slip;
    };
    // The expected values treat the lowest bit as "owed" and the highest set bit as the stage: 5
    // is binary 101, so stage 2 and owed; 4 is 100, so stage 2 and served. Code 1 has only the
    // lowest bit, so it is owed at stage 0 and still shows the first title. For a served stage the
    // slip falls back to the first slip text.
    const Case cases[] = {
        {5, 2, true, " 2owes Title2", " 2owes Slip2"}, {7, 2, true, " 2owes Title2", " 2owes Slip2"},
        {4, 2, false, " 2Title2 (served)", "  Slip1"}, {0, 0, false, "0 Title1", "0 Slip1"},
        {1, 0, true, "0 Title1", "0 Slip1"},           {255, 7, true, " 7owes Title7", " 7owes Slip7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Student().SetConsequenceByte(static_cast<std::uint8_t>(c.code));
        OwedConsequence o = FindOwedConsequence(Student());
        EXPECT_EQ(o.stage, c.stage);
        EXPECT_EQ(o.owed, c.owed);
        EXPECT_EQ(DescribeConsequenceOwed(Student(), ws.site, "").text, c.title);
        ConsequenceOwedText slip = DescribeConsequenceOwed(Student(), ws.site, "prntslp");
        EXPECT_EQ(slip.text, c.slip);
        EXPECT_EQ(slip.byteCode, c.code);
    }
}

TEST_F(VarsenRules, TallyCountsTheLeadingCodeOfEachEventOnly) {
    SetHistory({D('a', 200), Cell('M', "ab", 'b', ' ', '.', 200), T('p', 300),
                Cell('X', "ab", 'd', '1', 'X', 1), Cell('A', "ab", 'e', '3', '3', 400)});
    HistoryPoints points = TallyHistoryPoints(Student(), ws.store.extensions, ws.site, ws.settings);
    EXPECT_EQ(points.StudentTotalDemerits, 3 + 1 + 11);
    // Checked apart from the sum, so that a total of 15 from a walk that stopped early does not
    // pass.
    EXPECT_EQ(points.chainEnd, HistoryWalkEnd::Complete);
}

TEST_F(VarsenRules, ProjectionOfTheRollOverWindow) {
    const std::string na = "n/a";
    struct Case {
        const char* name;
        std::vector<std::string> cells;
        int nonProgDays;
        const char* flags;
        std::string level1, level2, level3;
    };
    // The number given to D is the entry's age in days, and an entry leaves its window at length
    // minus age. In "three levels" the oldest entry is 5 days old, so level 2 returns in 14 - 5 =
    // 9 days and level 1 when today's entry leaves in 14. In the 15-day row the old entry comes
    // first and ends the walk, so the 2-day-old one behind it has no effect.
    const std::vector<Case> cases = {
        {"weight 5 today", {D('d', 0)}, 7, "??????", DateIn(14), na, na},
        {"empty history", {}, 7, "??????", na, na, na},
        {"restart first", {Cell('R', "o1", '0', '0', '1', 0), D('d', 0)}, 7, "??????", na, na, na},
        {"15 days old ends the walk", {D('d', 15), D('d', 2)}, 7, "??????", na, na, na},
        {"three levels",
         {D('a', 0), D('d', 2), Cell('A', "ab", 'e', '3', '3', 5)},
         7,
         "??????",
         DateIn(14),
         DateIn(9),
         na},
        {"non-progressive window", {D('d', 0, '@')}, 7, "??????", DateIn(7), na, na},
        {"short window for every entry", {D('d', 0)}, 7, "!?????", DateIn(3), na, na},
        {"window above 14 held at 14", {D('d', 0, '@')}, 40, "??????", DateIn(14), na, na},
        {"window below 0 held at 0", {D('d', 0, '@')}, -5, "??????", na, na, na},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetHistory(c.cells);
        ws.site.NonProgDays = c.nonProgDays;
        Student().SetFlags(c.flags);
        DaysBackOnLevels d =
            ProjectDaysBackOnLevels(Student(), ws.store.extensions, ws.site, ws.settings, ws.dates, Today());
        EXPECT_EQ(d.DayBackOnLevel1, c.level1);
        EXPECT_EQ(d.DayBackOnLevel2, c.level2);
        EXPECT_EQ(d.DayBackOnLevel3, c.level3);
        EXPECT_EQ(
            ComputeDaysBackOnLevel(Student(), ws.store.extensions, ws.site, ws.settings, ws.dates, Today()),
            c.level1);
    }
    // Ties the DateIn helper, on which the rows above rely, to a literal date and its format.
    EXPECT_EQ(DateIn(14), "10-29-08");
}

TEST_F(VarsenRules, FadedEntriesGoUnlessFurtherCodesFollow) {
    ws.site.FadingMinorCodes = "pq";
    const std::vector<std::string> cells = {T('p', 5), T('p', 12), T('p', 20),
                                            Cell('m', "ab", 'q', ' ', '.', 20), D('a', 20)};
    SetHistory(cells);
    // No fading days: nothing fades.
    EXPECT_EQ(ExpireFadedEntries(Student(), ws.store.extensions, ws.site, ws.dates), 0);

    ws.site.FadingDays = 10;
    EXPECT_EQ(ExpireFadedEntries(Student(), ws.store.extensions, ws.site, ws.dates), 2);
    // Of the codes that may fade, cells[0] is only 5 days old and stays, while cells[1] at 12 days
    // goes. cells[2] is 20 days old but stays because the 'm' cell follows it, even though that
    // cell goes in the same call. The 'a' of cells[4] is not a fading code. The remaining cells
    // close up and '/' fills the freed tail.
    std::string expected = cells[0] + cells[2] + cells[4];
    expected.resize(kHistoryLength, '/');
    EXPECT_EQ(Student().History(), expected);
}

TEST_F(VarsenRules, CounselorMarker) {
    struct Case {
        const char* request;
        const char* kind;
        const char* demerits;
        int days;
        const char* flags;
        const char* after;
    };
    const Case cases[] = {
        {"x", "long", "50", 0, "ab????", "ab????"},    // option "c" off
        {"xc", "long", "0", 0, "ab????", "ab]???"},    // a long detention
        {"xc", "short", "10", 0, "ab????", "ab????"},  // level Two at most
        {"xc", "", "11", 0, "ab????", "ab]???"},       // above level Two
        {"xc", "long", "0", 14, "ab????", "ab????"},   // outside the window
        {"xc", "long", "0", 0, "a]b???", "a]b???"},    // already marked
        {"xc", "long", "0", 0, "abcdef", "abcdef"},    // no free slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + c.kind + c.demerits + c.flags);
        ws.settings.SpecialRequest = c.request;
        Student().SetDemerits(c.demerits);
        Student().SetFlags(c.flags);
        UpdateFlagMarker(Student(), CounselorMarkerOf(ws.site, ws.settings), c.kind, c.days);
        EXPECT_EQ(Student().Flags(), c.after);
    }
    // Adding entries hands its flag kind on.
    ws.settings.SpecialRequest = "c";
    // The last row left no free slot, so the flags must be emptied before the marker can be seen
    // to arrive.
    Student().SetFlags("??????");
    Student().SetDemerits("0");
    ASSERT_TRUE(AddHistoryEntries(CurrentStudentTarget(ws.store), ws.Timers(),
                                  CounselorMarkerOf(ws.site, ws.settings), "ab", ws.dates.dj, "long", "ab",
                                  'M')
                    .Ok());
    EXPECT_EQ(Student().Flags(), "]?????");
}

}  // namespace
}  // namespace varsen
