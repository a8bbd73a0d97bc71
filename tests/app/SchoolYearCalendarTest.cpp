// The school year follows the calendar: a program started past the end of
// its school year offers the new year, and no entry is dated outside the
// school year its data belong to.
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "entry/EntryBatch.h"
#include "store/records/DayCode.h"
#include "years/SchoolYears.h"

namespace varsen::test {
namespace {

class SchoolYearCalendarTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        ws.yearServices = &years;
        WriteWorkingFolder(Home());
        PointTo({FolderText(Home())});
    }
    SchoolYears years;
};

// A year on, the start-up says that today lies past the school year and
// offers the new year's path for the year today falls in; No ends the
// program at once. Last year's data are never opened as this year's.
TEST_F(SchoolYearCalendarTest, AStartAYearOnOffersTheNewYearForTheYearTodayFallsIn) {
    const std::string students = dir.Read("vrs/vrs26/maindata.dat");
    fakes.clock.Set(2027, 8, 20);
    const struct {
        const char* why;
        MsgAnswer answer;
    } cases[] = {{"No", MsgAnswer::No}, {"Yes", MsgAnswer::Yes}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fakes.prompter.answers = {c.answer, MsgAnswer::Ok};
        fakes.prompter.messages.clear();
        windows.newYearCaptions.clear();
        EXPECT_EQ(Run().end, StartUpEnd::EndProgram);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(
            fakes.prompter.messages[0].text,
            "Today, 8/20/2027, lies past the end of the 2026-2027 school year that your data belong to: "
            "nothing can be entered into it with a date of today.\r\n\r\nWould you like to begin the "
            "2027-2028 school year now?");
        if (c.answer == MsgAnswer::Yes) {
            // The new year's path: its folder made, the installation choices
            // shown for it.
            EXPECT_TRUE(fs::is_directory(dir / "vrs" / "vrs27"));
            EXPECT_EQ(windows.newYearCaptions,
                      std::vector<std::string>{"A new school year (2027-2028) has begun: its data are not "
                                               "installed yet. Choose one of the following:"});
            // The choices left the program on last year's folder: it stops
            // rather than date today's entries into last year.
            EXPECT_TRUE(fakes.prompter.messages.back().text.starts_with(
                "Today lies past the end of the 2026-2027 school year"))
                << fakes.prompter.messages.back().text;
        } else {
            EXPECT_EQ(fakes.prompter.messages.size(), 1u);
            EXPECT_FALSE(fs::exists(dir / "vrs" / "vrs27"));
        }
        EXPECT_EQ(dir.Read("vrs/vrs26/maindata.dat"), students);
    }
}

// A program started in its school year and still running a year on enters
// nothing dated today: the day would be stored as the same day of the open
// year.
TEST_F(SchoolYearCalendarTest, AnEntryAYearOnIsRefused) {
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(ws.dates.OpenYear, 2026);
    const EntryBatch batch{{{"10-15", "Adams Ann", "abc ", "A", ""}}};
    EXPECT_EQ(BuildEntryLines(ws, batch).EntryLines.size(), 1u);

    fakes.clock.Set(2027, 8, 20);
    const BuiltBatch built = BuildEntryLines(ws, EntryBatch{{{"08-20", "Adams Ann", "abc ", "A", ""}}});
    EXPECT_TRUE(built.EntryLines.empty());
    ASSERT_EQ(built.refused.size(), 1u);
    EXPECT_EQ(built.refused[0].reason, kSchoolYearEndedReason);
    EXPECT_FALSE(TODAY(ws.dates, fakes.clock));
}

}  // namespace
}  // namespace varsen::test
