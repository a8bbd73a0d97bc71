// The demerit history chart and the 14-day roll-over calendar: both only
// look at the current student's history.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/EncoderFixture.h"
#include "student/DemeritChart.h"
#include "student/RollOverCalendar.h"

namespace varsen::test {
namespace {

// Today is Wednesday 15 October 2008.
class RecordChartsTest : public EncoderFixture {
protected:
    void Build(const std::vector<std::string>& cells) {
        students[0].SetHistory(History(cells));
        Open();
        ws.store.CurrentStudent = OnDisk(1);
        ws.store.CurrentRecordNumber = 1;
    }
    std::string Files() const { return dir.Read("maindata.dat") + dir.Read("extend.dat"); }
};

TEST_F(RecordChartsTest, BarsTakeTheColourOfTheLevelTheirDemeritsReach) {
    ws.site.VarsenOneMax = 5;
    ws.site.VarsenTwoMax = 10;
    ws.site.VarsenThreeMax = 15;
    const std::vector<std::pair<int, std::uint32_t>> cases = {
        {5, kChartGreen}, {6, kChartBlue}, {10, kChartBlue}, {15, kChartYellow}, {16, kChartRed}};
    for (const auto& [demerits, colour] : cases)
        EXPECT_EQ(BarColourBgr(ws.site, demerits), colour) << demerits;
    EXPECT_EQ(BarTextColourBgr(13), kChartBlack);
    EXPECT_EQ(BarTextColourBgr(14), kChartBlue);
    EXPECT_EQ(BarTextColourBgr(15), kChartGray);
}

TEST_F(RecordChartsTest, TheChartCountsEachDayAsOfThatDayAndWritesNothing) {
    // Fighting (5) three days ago; a fading minor infraction that fades
    // within the chart's days.
    ws.site.FadingDays = 2;
    ws.site.FadingMinorCodes = "Q";
    Build({"TabQ.-" + Day(1), "DabB1-" + Day(3)});
    const std::string before = Files();
    const std::string dj = ws.dates.dj;
    const StudentRecord current = ws.store.CurrentStudent;

    const DemeritChart chart = BuildDemeritChart(ws);
    EXPECT_EQ(chart.values[14 - 4], 0);   // before the fight
    EXPECT_EQ(chart.values[14 - 3], 5);   // the day of the fight
    EXPECT_EQ(chart.values[14 - 1], 7);   // and the minor one
    EXPECT_EQ(chart.values[14 + 1], 5);   // which has faded two days on
    EXPECT_EQ(chart.values[14 + 10], 5);  // its last day in the window
    EXPECT_EQ(chart.values[14 + 11], 0);
    EXPECT_EQ(chart.largest, *std::max_element(chart.values.begin(), chart.values.end()));
    EXPECT_EQ(chart.dayOfMonth[14], 15);
    EXPECT_EQ(chart.dayOfMonth[0], 1);
    EXPECT_EQ(chart.dayOfMonth[28], 29);

    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ws.dates.dj, dj);
    EXPECT_EQ(ws.store.CurrentStudent, current);
}

TEST_F(RecordChartsTest, TheCalendarPutsTodayUnderItsWeekday) {
    Build({});
    struct Case {
        unsigned day;  // of October 2008
        int todayCell, firstCell;
    };
    for (const Case& c : {Case{15, 17, 4}, Case{19, 14, 1}}) {  // a Wednesday, a Sunday
        SCOPED_TRACE(c.day);
        fakes.clock.Set(2008, 10, c.day);
        ws.dates.dj = Day(-static_cast<int>(c.day - 15));
        const RollOverCalendar calendar = BuildRollOverCalendar(ws);
        for (int cell = 0; cell < kCalendarCells; ++cell)
            EXPECT_EQ(calendar.cells[static_cast<std::size_t>(cell)].shown,
                      cell >= c.firstCell && cell <= c.todayCell)
                << cell;
        EXPECT_EQ(calendar.cells[static_cast<std::size_t>(c.todayCell)].day, std::to_string(c.day));
    }
}

TEST_F(RecordChartsTest, TheCalendarDrawsASquareAnEventAndSumsTheDay) {
    std::vector<std::string> cells;
    for (int i = 0; i < 9; ++i)
        cells.push_back("TabQ.-" + Day(1));
    cells.push_back("DabA@-" + Day(2));  // non-progressive, inside its 7 days
    cells.push_back("Aaba12" + Day(2));  // a direct assignment to level Two: 5
    cells.push_back("SabA.." + Day(2));
    cells.push_back("DabB@-" + Day(9));  // non-progressive, past its 7 days
    cells.push_back("DabA1-" + Day(10));
    cells.push_back("DabA1-" + Day(14));  // no cell shows this day
    Build(cells);
    const RollOverCalendar calendar = BuildRollOverCalendar(ws);
    auto cell = [&](int age) { return calendar.cells[static_cast<std::size_t>(17 - age)]; };

    const CalendarCell yesterday = cell(1);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(yesterday.squares[static_cast<std::size_t>(k)], kSquareMinor) << k;
    EXPECT_EQ(yesterday.squares[7], kSquareOverflow);
    EXPECT_EQ(yesterday.demerits, "18");

    const CalendarCell twoDaysAgo = cell(2);
    EXPECT_EQ(twoDaysAgo.squares[0], kSquareNonProgressive);
    EXPECT_EQ(twoDaysAgo.squares[1], kSquareAssignment);
    EXPECT_EQ(twoDaysAgo.squares[2], kSquareWhite);
    EXPECT_EQ(twoDaysAgo.demerits, "8");

    EXPECT_EQ(cell(9).squares[0], kSquareWhite);
    EXPECT_EQ(cell(9).demerits, "");
    EXPECT_EQ(cell(10).squares[0], kSquareInfraction);
    EXPECT_EQ(cell(0).demerits, "");
    EXPECT_TRUE(cell(7).shortWindow == false && cell(6).shortWindow);
}

}  // namespace
}  // namespace varsen::test
