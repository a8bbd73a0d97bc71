#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"
#include "entry/EncoderFixture.h"
#include "groups/GroupReports.h"
#include "printing/StudentReport.h"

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

}  // namespace
}  // namespace varsen::test
