#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "groups/GroupReports.h"
#include "printing/StudentReport.h"
#include "store/WorkspaceRules.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

// Four students; "Lane Ruth" twice, only the earlier one with entries. An
// all-rolls list runs through the file once per roll, so its rows are not
// in record order.
class GroupReportsTest : public EncoderFixture {
protected:
    void SetUp() override {
        EncoderFixture::SetUp();
        ws.settings.PageWidth = fakes.printer.pageWidth;
        students = {Member("Adams Ann", "555-0001", {}), Member("Lane Ruth", "555-0002", {Infraction(3)}),
                    Member("Chen Cy", "555-0003", {Infraction(5)}), Member("Lane Ruth", "555-0004", {})};
        Open();
        items = {{3, "Chen, Cy"}, {1, "Adams, Ann"}, {4, "Lane, Ruth"}, {2, "Lane, Ruth"}};
    }
    StudentRecord Member(const std::string& name, const std::string& phone,
                         const std::vector<std::string>& cells) const {
        StudentRecord s = Student(name, phone.substr(4));
        s.SetPhone(phone);
        s.SetHistory(History(cells));
        return s;
    }
    std::string Infraction(int age) const { return "DabA1." + Day(age); }
    // The phone lines of the printed report headings, in print order.
    std::vector<std::string> PrintedPhones() const {
        std::vector<std::string> phones;
        for (const auto& it : fakes.printer.items)
            if (it.text.starts_with("555-"))
                phones.push_back(TrimRight(it.text));
        return phones;
    }
    std::vector<ReportListItem> items;
};

TEST_F(GroupReportsTest, SkipAndPrintFindEachMarkedStudentByTheRecordOfItsRow) {
    EXPECT_EQ(UnmarkEmptyHistories(ws, items), 2);
    std::vector<bool> marks;
    for (const ReportListItem& item : items)
        marks.push_back(item.marked);
    EXPECT_EQ(marks, (std::vector<bool>{true, false, false, true}));

    const ReportPeriod full = ReadReportPeriod(ws, ReportChoice::Full, "", "");
    const GroupReportsResult printed = PrintGroupReports(ws, items, full, false);
    EXPECT_EQ(printed.printed, 2);
    EXPECT_EQ(printed.lastPrinted, 3);
    EXPECT_EQ(PrintedPhones(), (std::vector<std::string>{"555-0003", "555-0002"}));

    // A row whose record now holds someone else is found by its name.
    std::vector<ReportListItem> stale = {{1, "Chen, Cy"}, {2, "Nobody, Here"}};
    EXPECT_EQ(ReportItemRecord(ws, stale[0]), 3);
    EXPECT_EQ(ReportItemRecord(ws, stale[1]), 0);
}

TEST_F(GroupReportsTest, TheQuestionBeforePrintingFollowsTheMarks) {
    struct Case {
        std::vector<bool> marks;
        std::string text, title;
        bool asked;
    };
    const std::vector<Case> cases = {
        {{false, false, false, false}, "No names marked for printing.", "Please note:", false},
        {{false, false, true, false}, "Print only one report on Ruth Lane.", "Are you sure?", true},
        {{true, false, true, true}, "Print a total of 3 reports?", "Are you sure?", true},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].marked = c.marks[i];
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {c.asked ? MsgAnswer::Cancel : MsgAnswer::Ok};
        EXPECT_FALSE(ConfirmGroupReports(ws, items)) << c.text;
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, c.text);
        EXPECT_EQ(fakes.prompter.messages[0].title, c.title);
    }
    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(ConfirmGroupReports(ws, items));
}

// The window's boxes as the user leaves them (each left twice, as tabbing
// through them does) and Print reads them.
struct LeftBoxes {
    LeftDateBox start, end;
};
LeftBoxes Leave(const Workspace& ws, const std::string& start, const std::string& end) {
    LeftBoxes boxes{LeaveDateBox(ws, DateBox::GroupReportFrom, start),
                    LeaveDateBox(ws, DateBox::GroupReportTo, end)};
    boxes.start = LeaveDateBox(ws, DateBox::GroupReportFrom, boxes.start.shown, boxes.start);
    boxes.end = LeaveDateBox(ws, DateBox::GroupReportTo, boxes.end.shown, boxes.end);
    return boxes;
}
ReportPeriod PrintPeriod(const Workspace& ws, const LeftBoxes& boxes) {
    return ReadReportPeriod(ws, ReportChoice::FromTo, boxes.start.shown, boxes.end.shown,
                            DateBox::GroupReportFrom, DateBox::GroupReportTo, boxes.start, boxes.end);
}

// An August school whose year runs from 1 August 2027 to 31 July 2028, on
// days around the year's edges: the dates typed into the boxes at the
// year's edges, with their year and as a month and day, are printed for
// the day read when each box was left; a date refused there prints nothing.
TEST_F(GroupReportsTest, PrintTakesTheDaysReadWhenTheBoxesWereLeftAtTheYearsEdges) {
    using namespace std::chrono;
    const year_month_day first = 2027y / August / 1, last = 2028y / July / 31;
    ws.dates.OpenYear = 2027;
    const std::vector<year_month_day> todays = {
        2027y / July / 11, 2027y / July / 20, 2027y / July / 31, first, 2028y / February / 1, last};
    std::vector<std::string> typed;
    for (const year_month_day day :
         {2027y / July / 31, first, 2027y / August / 2, 2028y / July / 30, last, 2028y / August / 1}) {
        typed.push_back(DayText(day, true));
        typed.push_back(MonthDayOf(day, true));
        typed.push_back(std::to_string(static_cast<unsigned>(day.month())) + "/" +
                        std::to_string(static_cast<unsigned>(day.day())) + "/" +
                        std::to_string(static_cast<int>(day.year())));
    }
    int printedPeriods = 0;
    for (const year_month_day today : todays) {
        fakes.clock.Set(static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                        static_cast<unsigned>(today.day()));
        ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
        for (const std::string& start : typed) {
            for (const std::string& end : typed) {
                const DateBoxReading from = ReadDateBox(ws, DateBox::GroupReportFrom, start);
                const DateBoxReading to = ReadDateBox(ws, DateBox::GroupReportTo, end);
                if (!from.code || !to.code)
                    continue;
                SCOPED_TRACE("today " + DayText(today, true) + ", typed " + start + " to " + end);
                const ReportPeriod period = PrintPeriod(ws, Leave(ws, start, end));
                ASSERT_EQ(period.refusedBox, 0) << period.problem;
                EXPECT_EQ(period.fromCode, *from.code);
                EXPECT_EQ(period.toCode, *to.code);
                ++printedPeriods;
            }
        }
    }
    EXPECT_GT(printedPeriods, 0);

    // On 20 July 2027 the year's last day typed with its year prints.
    fakes.clock.Set(2027, 7, 20);
    ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    const ReportPeriod period = PrintPeriod(ws, Leave(ws, "8/1/2027", "7/31/2028"));
    ASSERT_EQ(period.refusedBox, 0) << period.problem;
    EXPECT_EQ(PrintGroupReports(ws, items, period, false).printed, 4);
    EXPECT_TRUE(std::any_of(fakes.printer.items.begin(), fakes.printer.items.end(),
                            [](const auto& item) { return item.text.find("From: 08-01 to 07-31") == 0; }));
}

}  // namespace
}  // namespace varsen::test
