#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "printing/ServeDates.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

using namespace std::chrono;

constexpr year_month_day Date(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

// The next serve day: 1 to 7 days ahead, on a weekday the field names.
TEST(ServeDateRuleTest, TheFirstNamedWeekdayAfterToday) {
    struct Case {
        year_month_day today;
        std::string days;
        std::optional<year_month_day> date;
        std::string caption;
        std::string pattern;
    };
    const std::vector<Case> cases = {
        // Saturday with Saturday and Sunday: tomorrow.
        {Date(2008, 10, 18), "71", Date(2008, 10, 19), "Sunday, Oct. 19", "S           S"},
        // Wednesday with Monday and Thursday, in either order: tomorrow.
        {Date(2008, 10, 15), "52", Date(2008, 10, 16), "Thursday, Oct. 16", "  M     T    "},
        {Date(2008, 10, 15), "25", Date(2008, 10, 16), "Thursday, Oct. 16", "  M     T    "},
        // Today's own weekday only: a week on.
        {Date(2008, 10, 14), "3", Date(2008, 10, 21), "Tuesday, Oct. 21", "    T        "},
        // Over the new year the date and its weekday go on together.
        {Date(2008, 12, 31), "2", Date(2009, 1, 5), "Monday, Jan. 5", "  M          "},
        {Date(2008, 10, 15), "X", std::nullopt, "No Date Reminder", ""},
        // No weekday digit: no date, and the search stops.
        {Date(2008, 10, 15), "89", std::nullopt, "No Date Reminder", ""},
        {Date(2008, 10, 15), "", std::nullopt, "No Date Reminder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(NextServeDate(c.today, c.days), c.date);
        ServeDateRow row;
        row.date = NextServeDate(c.today, c.days);
        EXPECT_EQ(row.Caption(), c.caption);
        if (c.date) {
            EXPECT_EQ(WeekDaysPattern(c.days), c.pattern);
        }
    }

    // "+ Date" and "- Date" move the date itself, across a month and a year.
    ServeDateRow row;
    row.date = Date(2008, 12, 31);
    row.MoveDate(1);
    EXPECT_EQ(row.Caption(), "Thursday, Jan. 1");
    row.MoveDate(-2);
    EXPECT_EQ(row.Caption(), "Tuesday, Dec. 30");
}

TEST(ServeDateRuleTest, DayBoxesOfTheEditFrame) {
    // [0] No Reminder, [1] Sundays ... [7] Saturdays.
    ServeDayBoxes boxes = DayBoxesFor("52");
    EXPECT_EQ(boxes, (ServeDayBoxes{false, false, true, false, false, true, false, false}));
    EXPECT_EQ(DaysField(boxes), "52");
    EXPECT_EQ(DayBoxesFor("X"), (ServeDayBoxes{true}));

    boxes[2] = false;  // Mondays cleared: Thursdays stay
    boxes = DayBoxesAfterClick(boxes, 2);
    EXPECT_FALSE(boxes[0]);
    boxes[5] = false;  // the last day cleared: No Reminder comes back
    boxes = DayBoxesAfterClick(boxes, 5);
    EXPECT_TRUE(boxes[0]);
    EXPECT_EQ(DaysField(boxes), "X");
    boxes[7] = true;  // a day ticked clears No Reminder
    boxes = DayBoxesAfterClick(boxes, 7);
    EXPECT_FALSE(boxes[0]);
    boxes[1] = true;
    boxes = DayBoxesAfterClick(boxes, 1);
    EXPECT_EQ(DaysField(boxes), "71");
    boxes[0] = true;  // No Reminder ticked clears the days
    boxes = DayBoxesAfterClick(boxes, 0);
    EXPECT_EQ(boxes, (ServeDayBoxes{true}));
}

class ServeDatesTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();  // today Wednesday 15 Oct 2008
        for (int stage = 1; stage <= 3; ++stage)
            ws.site.ConsequenceTable[static_cast<std::size_t>(stage)][0] = "Stage " + std::to_string(stage);
    }
    std::vector<std::string> Captions(const ServeDatesLoad& load) const {
        std::vector<std::string> captions;
        for (const ServeDateRow& row : load.rows)
            captions.push_back(std::to_string(row.stage) + " " + row.prefix + "|" + row.Caption() + "|" +
                               row.weekDays);
        return captions;
    }
    static constexpr const char* kEmptySettings =
        "X,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\n";
};

TEST_F(ServeDatesTest, TitledStagesTakeTheLinesInTurn) {
    dir.Write("dtbs.dat",
              "52,\"Serve this consequence on:\"\r\nX,\"\"\r\n8,\"Report on\"\r\n1,\"unused\"\r\n");
    fakes.prompter.answers = {MsgAnswer::Ok};  // the third stage's days name no weekday
    const ServeDatesLoad load = FillConsequences(ws);
    ASSERT_EQ(load.status, ServeDatesLoadStatus::Loaded);
    EXPECT_EQ(Captions(load),
              (std::vector<std::string>{"1 Serve this consequence on:|Thursday, Oct. 16|  M     T    ",
                                        "2 |No Date Reminder|", "3 Report on|No Date Reminder|"}));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(
        fakes.prompter.messages[0].text,
        "The Date To Be Served reminder of consequence #3 names no weekday, so it shows no date. Choose its "
        "days with Edit.");
}

TEST_F(ServeDatesTest, ADamagedFileIsRebuiltOnOkAndLeftOnCancel) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
    };
    const std::vector<Case> cases = {
        {"missing", std::nullopt},
        {"short", std::string("52,\"Serve on:\"\r\nX,\"\"\r\n")},  // three titled stages
        {"unreadable", std::string("52,\"Serve on:\"\r\nX\r\nX,\"\"\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "dtbs.dat");
        if (c.file)
            dir.Write("dtbs.dat", *c.file);
        fakes.prompter.messages.clear();

        fakes.prompter.answers = {MsgAnswer::Cancel};
        EXPECT_EQ(FillConsequences(ws).status, ServeDatesLoadStatus::Cancelled);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, kServeDatesErrorMessage);
        EXPECT_EQ(fakes.prompter.messages[0].title, "Dr. VRS");
        EXPECT_EQ(fakes.prompter.messages[0].buttons, MsgButtons::OkCancel);
        EXPECT_EQ(std::filesystem::exists(dir / "dtbs.dat"), c.file.has_value());
        if (c.file) {
            EXPECT_EQ(dir.Read("dtbs.dat"), *c.file);
        }

        fakes.prompter.answers = {MsgAnswer::Ok};
        const ServeDatesLoad load = FillConsequences(ws);
        EXPECT_EQ(load.status, ServeDatesLoadStatus::Loaded);
        EXPECT_EQ(Captions(load), (std::vector<std::string>{"1 |No Date Reminder|", "2 |No Date Reminder|",
                                                            "3 |No Date Reminder|"}));
        EXPECT_EQ(dir.Read("dtbs.dat"), kEmptySettings);
    }
}

TEST_F(ServeDatesTest, SavingAReminderRewritesItsLineOnly) {
    dir.Write("dtbs.dat", "X,\"\"\r\n3,\"Report to room 12 on\"\r\nX,\"\"\r\n");
    EXPECT_EQ(ReadServeDateSetting(ws.paths.WorkingDir, 2), (ServeDateSetting{"3", "Report to room 12 on"}));
    EXPECT_EQ(ReadServeDateSetting(ws.paths.WorkingDir, 6), ServeDateSetting{});  // past the short file

    // Monday and Thursday ticked for stage 1; the lines missing up to 7 are
    // written as empty settings.
    ServeDayBoxes boxes{};
    boxes[5] = boxes[2] = true;
    ASSERT_EQ(SaveServeDateSetting(ws.paths.WorkingDir, 1, {DaysField(boxes), "Serve \"this\" on:"}), 0);
    EXPECT_EQ(dir.Read("dtbs.dat"),
              "52,\"Serve \"this\" on:\"\r\n3,\"Report to room 12 "
              "on\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,\"\"\r\nX,"
              "\"\"\r\n");
    const ServeDatesLoad load = FillConsequences(ws);
    EXPECT_EQ(Captions(load)[0], "1 Serve \"this\" on:|Thursday, Oct. 16|  M     T    ");

    // A save that cannot be written leaves the file as it was.
    const std::string before = dir.Read("dtbs.dat");
    {
        FailWritesAfterForTesting fail(4);
        EXPECT_NE(SaveServeDateSetting(ws.paths.WorkingDir, 3, {"7", "Saturday School"}), 0);
    }
    EXPECT_EQ(dir.Read("dtbs.dat"), before);
}

}  // namespace
}  // namespace varsen::test
