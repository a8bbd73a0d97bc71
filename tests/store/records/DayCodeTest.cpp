#include <gtest/gtest.h>

#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/StoreState.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

using namespace std::chrono;

DateState Dates(const std::string& start, bool usa = true, const std::string& archive = "current") {
    DateState d;
    d.StartUpDate = start;
    d.USA = usa;
    d.Archive = archive;
    return d;
}

year_month_day Ymd(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / day{d};
}

TEST(DayCode, LettersAndDayNumbers) {
    EXPECT_EQ(EncodeDayNumber(0), "AA");
    EXPECT_EQ(EncodeDayNumber(1), "AB");
    EXPECT_EQ(EncodeDayNumber(24), "AY");
    EXPECT_EQ(EncodeDayNumber(25), "BA");
    EXPECT_EQ(EncodeDayNumber(366), "OQ");
    EXPECT_EQ(DecodeDayNumber("AB"), 1);
    EXPECT_EQ(DecodeDayNumber("D12A..GD"), 153);  // a whole history entry: its date
    EXPECT_EQ(DecodeDayNumber("OQ"), 366);        // no cap at 365
    EXPECT_EQ(DecodeDayNumber("--"), -520);
    EXPECT_EQ(DecodeDayNumber("//"), -468);
    EXPECT_EQ(DecodeDayNumber("/"), -468);  // too short to hold a date: as old as filler
}

// Each date encodes to its code, and the code decodes to the date of that
// school year (the input's own year plays no part).
TEST(DayCode, ConvertsBothWays) {
    struct Case {
        const char* start;
        year_month_day today;
        bool usa;
        const char* date;
        const char* code;
        const char* decoded;
    };
    const Case cases[] = {
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "Aug 1, 2008", "AB", "08-01-08"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "08-02-08", "AC", "08-02-08"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "aug 25, 2008", "BA", "08-25-08"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "12/31/2008", "GD", "12-31-08"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "01-01-09", "GE", "01-01-09"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "MARCH 15, 2009", "JC", "03-15-09"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "3/15/2011", "JC", "03-15-09"},
        {"AUG 1, 2008", Ymd(2008, 10, 15), true, "07-31-", "OP", "07-31-09"},
        {"AUG 1, 2008", Ymd(2009, 5, 1), true, "Oct 1", "CM", "10-01-08"},
        {"AUG 1, 2008", Ymd(2009, 5, 1), false, "15/03/2009", "JC", "15-03-09"},
        {"AUG 1, 2008", Ymd(2009, 5, 1), false, "01-10", "CM", "01-10-08"},
        // A school year that holds 29 February: consecutive days, 31 July is day 366.
        {"AUG 1, 2027", Ymd(2027, 9, 1), true, "02-28-28", "IM", "02-28-28"},
        {"AUG 1, 2027", Ymd(2027, 9, 1), true, "Feb 29, 2028", "IN", "02-29-28"},
        {"AUG 1, 2027", Ymd(2028, 3, 1), true, "03-01", "IO", "03-01-28"},
        {"AUG 1, 2027", Ymd(2028, 3, 1), true, "07-31-2028", "OQ", "07-31-28"},
        // A January year: 2008 is a leap year, so 31 December is day 366.
        {"01-01-08", Ymd(2008, 6, 1), true, "Jan 1", "AB", "01-01-08"},
        {"01-01-08", Ymd(2008, 6, 1), true, "12-31", "OQ", "12-31-08"},
        // No start set: the release's own school year.
        {"", Ymd(2026, 10, 15), true, "08-01", "AB", "08-01-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.date);
        DateState dates = Dates(c.start, c.usa);
        EXPECT_EQ(TryConvertDateCode(dates, c.date, c.today), c.code);
        EXPECT_EQ(TryConvertDateCode(dates, c.code, c.today), c.decoded);
    }
}

TEST(DayCode, DecodesCodesAndDayNumbersFromTheStart) {
    DateState dates = Dates("AUG 1, 2008");
    auto today = Ymd(2008, 10, 15);
    EXPECT_EQ(ConvertDateCode(dates, "AA", today), "07-31-08");  // the day before the start
    EXPECT_EQ(ConvertDateCode(dates, "45", today), "09-14-08");  // a day number: start + 44 days
    EXPECT_EQ(ConvertDateCode(dates, "OQ", today), "08-01-09");  // day 366 is not capped
    EXPECT_EQ(ConvertDateCode(dates, "//", today), "04-20-07");  // filler lies long before the year
}

TEST(DayCode, ArchiveTakesItsSchoolYearAndYearDigitsFromTheLabel) {
    const std::string label = "Archived Data 2007-2008";
    auto today = Ymd(2026, 10, 15);
    // The start-up puts the archive's first year into the start; the codes of
    // the archived year then hold its 29 February.
    DateState dates = Dates("AUG 1, 2007", true, label);
    EXPECT_EQ(ConvertDateCode(dates, "Sep 15, 2026", today), "BV");
    EXPECT_EQ(ConvertDateCode(dates, "BV", today), "09-15-07");
    EXPECT_EQ(ConvertDateCode(dates, "02-29", today), "IN");
    EXPECT_EQ(ConvertDateCode(dates, "03-15", today), "JD");
    EXPECT_EQ(ConvertDateCode(dates, "JD", today), "03-15-08");
    // A start without a year counts in the archived year as well.
    EXPECT_EQ(ConvertDateCode(Dates("Aug 1", true, label), "JD", today), "03-15-08");
}

TEST(DayCode, TextOrderIsDateOrderOverAWholeYear) {
    for (bool usa : {true, false}) {
        DateState dates = Dates("AUG 1, 2027", usa);
        auto today = Ymd(2027, 8, 1);
        sys_days first = sys_days{Ymd(2027, 8, 1)};
        std::string previous = "AA";
        for (sys_days d = first; d < sys_days{Ymd(2028, 8, 1)}; d += days{1}) {
            year_month_day ymd{d};
            char text[16];
            unsigned m{ymd.month()}, dd{ymd.day()};
            std::snprintf(text, sizeof text, "%u/%u/%d", usa ? m : dd, usa ? dd : m, int{ymd.year()});
            SCOPED_TRACE(text);
            std::string code = ConvertDateCode(dates, text, today);
            EXPECT_LT(previous, code);
            EXPECT_EQ(DecodeDayNumber(code), (d - first).count() + 1);
            std::string back = ConvertDateCode(dates, code, today);
            EXPECT_EQ(ConvertDateCode(dates, back, today), code);
            previous = code;
        }
        EXPECT_EQ(previous, "OQ");
    }
}

TEST(DayCode, FormatMonthDayDropsOneTrailingDashAndTheYear) {
    std::string typed = "3/5/2009-";
    EXPECT_EQ(FormatMonthDay(typed, true), "03-05");
    EXPECT_EQ(typed, "3/5/2009");
    // Day-first order reads and writes the day first: 5 March is "5/3/2009".
    std::string dayFirst = "5/3/2009-";
    EXPECT_EQ(FormatMonthDay(dayFirst, false), "05-03");
    EXPECT_EQ(dayFirst, "5/3/2009");
    std::string named = "aug 1, 2026";
    EXPECT_EQ(FormatMonthDay(named, false), "01-08");
}

TEST(DayCode, TodaySetsDateOrderCodeAndText) {
    test::FakeClock clock(2008, 10, 1);
    DateState dates = Dates("AUG 1, 2008");
    ASSERT_TRUE(TODAY(dates, clock));
    EXPECT_TRUE(dates.USA);
    EXPECT_EQ(dates.dj, "CM");
    EXPECT_EQ(dates.dt, "10-01-08");

    clock.monthFirst = false;
    clock.Set(2009, 7, 31);
    ASSERT_TRUE(TODAY(dates, clock));
    EXPECT_FALSE(dates.USA);
    EXPECT_EQ(dates.dj, "OP");
    EXPECT_EQ(dates.dt, "31-07-09");

    dates.StartUpDate = "no date";
    EXPECT_FALSE(TODAY(dates, clock));
    EXPECT_EQ(dates.dj, "OP");
}

// Today's code decodes to today's text in the school year the encoder counts
// in, whatever year StartUpDate was written with: a January school keeps the
// "01-01-08" its conversion wrote, and any start is last year's date once
// the next school year begins. The text is then a date the date box takes.
TEST(DayCode, TodaysTextIsTodayInTheSchoolYearTheCodesCountIn) {
    struct Case {
        const char* start;
        year_month_day today;
        bool usa;
        const char* dj;
        const char* dt;
    };
    const Case cases[] = {
        {"01-01-08", Ymd(2026, 3, 1), true, "CK", "03-01-26"},  // day 60: 2008 had a 29 February
        {"01-01-08", Ymd(2026, 3, 1), false, "CK", "01-03-26"},
        {"01-01-08", Ymd(2026, 3, 15), true, "CY", "03-15-26"},
        {"01-01-08", Ymd(2026, 12, 31), true, "OP", "12-31-26"},
        {"01-01-08", Ymd(2028, 12, 31), true, "OQ", "12-31-28"},  // a leap year has 366 days
        {"AUG 1, 2026", Ymd(2028, 3, 15), true, "JD", "03-15-28"},
        {"AUG 1, 2026", Ymd(2027, 7, 31), false, "OP", "31-07-27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.dt);
        test::FakeClock clock(static_cast<int>(c.today.year()), static_cast<unsigned>(c.today.month()),
                              static_cast<unsigned>(c.today.day()));
        clock.monthFirst = c.usa;
        DateState dates = Dates(c.start, c.usa);
        ASSERT_TRUE(TODAY(dates, clock));
        EXPECT_EQ(dates.dj, c.dj);
        EXPECT_EQ(dates.dt, c.dt);
        EXPECT_EQ(TryConvertDateCode(dates, dates.dj, c.today), c.dt);
        const DateBoxReading typed = ReadDateBox(dates, c.today, DateBox::Entry, dates.dt);
        EXPECT_EQ(typed.code, c.dj);
        EXPECT_EQ(typed.monthDay, std::string(c.dt).substr(0, 5));
        EXPECT_EQ(typed.date, c.today);
    }
}

// A typed date is its month and day placed in the school year of today's
// codes; a year typed with it says which day is meant.
TEST(DayCode, TypedDatesArePlacedInTheSchoolYear) {
    struct Case {
        const char* start;
        year_month_day today;
        bool usa;
        const char* typed;
        std::optional<year_month_day> date;  // nullopt: refused
        const char* monthDay;
    };
    const Case cases[] = {
        {"AUG 1, 2026", Ymd(2027, 1, 5), true, "12-28", Ymd(2026, 12, 28), "12-28"},
        {"AUG 1, 2026", Ymd(2027, 1, 5), false, "28-12", Ymd(2026, 12, 28), "28-12"},
        {"AUG 1, 2026", Ymd(2027, 1, 5), true, "12/28/2026-", Ymd(2026, 12, 28), "12-28"},
        {"AUG 1, 2026", Ymd(2027, 1, 5), true, "12/28/2019-", std::nullopt, ""},
        {"AUG 1, 2026", Ymd(2027, 1, 5), true, "jan 5", Ymd(2027, 1, 5), "01-05"},
        {"AUG 1, 2026", Ymd(2026, 8, 3), true, "07-30", Ymd(2027, 7, 30), "07-30"},
        {"01-01-08", Ymd(2027, 1, 5), true, "12-28", Ymd(2027, 12, 28), "12-28"},
        {"01-01-08", Ymd(2028, 6, 1), true, "02-29", Ymd(2028, 2, 29), "02-29"},
        {"01-01-08", Ymd(2027, 6, 1), true, "02-29", std::nullopt, ""},
        {"AUG 1, 2026", Ymd(2027, 1, 5), true, "13-45", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.typed);
        const DateBoxReading typed = ReadDateBox(Dates(c.start, c.usa), c.today, DateBox::Entry, c.typed);
        ASSERT_EQ(typed.code.has_value(), c.date.has_value());
        if (!typed.code)
            continue;
        EXPECT_EQ(typed.date, *c.date);
        EXPECT_EQ(typed.monthDay, c.monthDay);
        EXPECT_EQ(typed.code, TryConvertDateCode(Dates(c.start, c.usa), c.typed, c.today));
    }
}

TEST(DayCode, TextsThatAreNoDateGiveNothing) {
    auto today = Ymd(2008, 10, 15);
    DateState dates = Dates("AUG 1, 2008");
    for (const char* text : {"", "hello", "Au 1, 2008", "Feb 30, 2009", "2/29/2009", "13/01/2009", "1/2/3/4",
                             "3/5/123", "Aug 1, 2008 x"}) {
        SCOPED_TRACE(text);
        std::string copy = text;
        EXPECT_FALSE(FormatMonthDay(copy, true));
        EXPECT_FALSE(TryConvertDateCode(dates, text, today));
    }
    // 29 February is a month-day, but no day of the 2008-2009 school year.
    std::string leapDay = "02-29";
    EXPECT_EQ(FormatMonthDay(leapDay, true), "02-29");
    EXPECT_FALSE(TryConvertDateCode(dates, leapDay, today));
    EXPECT_EQ(ConvertDateCode(dates, "Feb 30, 2009", today), "");
    EXPECT_FALSE(TryConvertDateCode(dates, "A", today));
    EXPECT_FALSE(TryConvertDateCode(Dates("soon"), "AB", today));
    EXPECT_FALSE(TryConvertDateCode(Dates("AUG 1, 2008", true, "Archived"), "AB", today));
}

}  // namespace
}  // namespace varsen
