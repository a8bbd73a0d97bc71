#include <gtest/gtest.h>

#include <cstdio>

#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/StoreState.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

using namespace std::chrono;

year_month_day CalendarDay(int y, unsigned m, unsigned d) {
    return year{y} / month{m} / day{d};
}

constexpr std::array<const char*, 12> kTypedMonthWords{"January",   "February", "March",    "April",
                                                       "May",       "June",     "July",     "August",
                                                       "September", "October",  "November", "December"};

// A day typed in one of the forms a date box takes, and whether the form
// holds the year.
struct TypedForm {
    std::string text;
    bool withYear;
};
std::vector<TypedForm> TypedFormsOf(year_month_day date, bool usa) {
    const unsigned m = static_cast<unsigned>(date.month());
    const unsigned d = static_cast<unsigned>(date.day());
    const int y = static_cast<int>(date.year());
    const unsigned first = usa ? m : d;
    const unsigned second = usa ? d : m;
    char buf[64];
    std::vector<TypedForm> forms;
    const auto add = [&](bool withYear) { forms.push_back({buf, withYear}); };
    std::snprintf(buf, sizeof buf, "%02u-%02u", first, second);
    add(false);
    std::snprintf(buf, sizeof buf, "%02u-%02u-", first, second);
    add(false);
    std::snprintf(buf, sizeof buf, "%u/%u", first, second);
    add(false);
    std::snprintf(buf, sizeof buf, "%02u-%02u-%02d", first, second, y % 100);
    add(true);
    std::snprintf(buf, sizeof buf, "%u/%u/%d-", first, second, y);
    add(true);
    std::snprintf(buf, sizeof buf, "%.3s %u", kTypedMonthWords[m - 1], d);
    add(false);
    std::snprintf(buf, sizeof buf, "%s %u, %d", kTypedMonthWords[m - 1], d, y);
    add(true);
    return forms;
}

long DaysFromTo(year_month_day a, year_month_day b) {
    return (sys_days{b} - sys_days{a}).count();
}

// Every day from eight weeks before a school year to its last, typed in
// every form a date box takes, on days before the year begins, on its first
// day, inside it and on its last: a date gets a code only of the day the
// user means, and a day before the year is refused with its reason. The
// user means the day nearest to today (in July "07-15" is the day just past,
// "08-15" the one ahead; on August 1 "07-31" is yesterday, not the year's
// last day). A year typed with the date is the one meant.
TEST(TypedDateCalendar, EveryDayTypedIsTheDayMeantOrRefusedWithItsReason) {
    struct School {
        const char* name;
        const char* start;
        int openYear;
        year_month_day first;  // the open year's first day
        year_month_day last;   // and its last
        std::vector<year_month_day> todays;
        const char* reasonEnd;  // how the reason for a day before the year ends
    };
    const std::vector<School> schools = {
        {"an August year",
         "AUG 1, 2026",
         2026,
         CalendarDay(2026, 8, 1),
         CalendarDay(2027, 7, 31),
         {CalendarDay(2026, 3, 20), CalendarDay(2026, 7, 20), CalendarDay(2026, 7, 31),
          CalendarDay(2026, 8, 1), CalendarDay(2026, 12, 15), CalendarDay(2027, 7, 31)},
         "2026-2027 school year begins on Aug 1"},
        {"an August year with a leap day",
         "AUG 1, 2026",
         2027,
         CalendarDay(2027, 8, 1),
         CalendarDay(2028, 7, 31),
         {CalendarDay(2027, 7, 20), CalendarDay(2028, 2, 29), CalendarDay(2028, 7, 31)},
         "2027-2028 school year begins on Aug 1"},
        {"a September year",
         "SEP 1, 2026",
         2026,
         CalendarDay(2026, 9, 1),
         CalendarDay(2027, 8, 31),
         {CalendarDay(2026, 8, 25)},
         "2026-2027 school year begins on Sep 1"},
        {"a January year of the south",
         "JAN 1, 2026",
         2026,
         CalendarDay(2026, 1, 1),
         CalendarDay(2026, 12, 31),
         {CalendarDay(2025, 12, 10), CalendarDay(2026, 1, 1), CalendarDay(2026, 6, 30)},
         "The 2026 school year begins on Jan 1"},
        {"a January year with a leap day",
         "JAN 1, 2026",
         2028,
         CalendarDay(2028, 1, 1),
         CalendarDay(2028, 12, 31),
         {CalendarDay(2027, 12, 20), CalendarDay(2028, 2, 29)},
         "The 2028 school year begins on Jan 1"},
    };
    const DateBoxRules strict = RulesOf(DateRule::UpToToday);
    for (const School& school : schools) {
        // The day-first order is read the same way; one school shows it.
        for (const bool usa : {true, false}) {
            if (!usa && &school != &schools.front())
                continue;
            DateState dates;
            dates.StartUpDate = school.start;
            dates.USA = usa;
            dates.OpenYear = school.openYear;
            for (const year_month_day today : school.todays) {
                const bool todayInside = DaysFromTo(school.first, today) >= 0;
                // Before the year its first day stands for today in a box up to today.
                const year_month_day latest = todayInside ? today : school.first;
                for (sys_days day = sys_days{school.first} - days{56}; day <= sys_days{school.last};
                     day += days{1}) {
                    const year_month_day typedDay{day};
                    const bool inYear = DaysFromTo(school.first, typedDay) >= 0;
                    const bool afterToday = DaysFromTo(latest, typedDay) > 0;
                    // The day the month and day alone stand for.
                    const long distance = std::abs(DaysFromTo(today, typedDay));
                    const bool monthDayMeans = distance <= 180;
                    const bool monthDayUnclear = distance > 180 && distance < 186;
                    for (const TypedForm& form : TypedFormsOf(typedDay, usa)) {
                        for (const bool strictBox : {false, true}) {
                            // Told only with a failure: a trace built for every case takes longer than the
                            // case.
                            const auto where = [&] {
                                return std::string(school.name) + (usa ? " usa" : " day first") + ", today " +
                                       DayText(today, true) + ", typed " + form.text +
                                       (strictBox ? " (up to today)" : "");
                            };
                            const DateBoxReading reading = ReadDateBox(
                                dates, today, form.text, strictBox ? strict : RulesOf(DateRule::OpenYear));
                            if (reading.code) {
                                // A code always names a day of the open year with the typed month and day.
                                const std::optional<year_month_day> coded =
                                    DayOfCode(dates, *reading.code, today);
                                ASSERT_TRUE(coded) << where();
                                EXPECT_GE(DaysFromTo(school.first, *coded), 0) << where();
                                EXPECT_GE(DaysFromTo(*coded, school.last), 0) << where();
                                EXPECT_EQ(coded->month(), typedDay.month()) << where();
                                EXPECT_EQ(coded->day(), typedDay.day()) << where();
                                if (form.withYear || monthDayMeans) {
                                    EXPECT_EQ(*coded, typedDay) << where();
                                }
                                if (strictBox) {
                                    EXPECT_LE(DaysFromTo(latest, *coded), 0) << where();
                                }
                            } else if (reading.problem == DateBoxProblem::BeforeOpenYear) {
                                EXPECT_TRUE(reading.reason.starts_with("The ")) << where();
                                EXPECT_TRUE(reading.reason.ends_with(school.reasonEnd))
                                    << reading.reason << where();
                                EXPECT_EQ(DateBoxWarning(reading, "not a date"), reading.reason + ".")
                                    << where();
                            }
                            // The entry grid's cell and its batch line read the text the same way
                            // (a shorter text is a day code to them).
                            if (!strictBox && !form.withYear && form.text.size() >= 4) {
                                EXPECT_EQ(TryConvertDateCode(dates, form.text, today), reading.code)
                                    << where();
                            }
                            const bool meant = form.withYear || monthDayMeans;
                            if (!meant || monthDayUnclear)
                                continue;
                            if (!inYear) {
                                EXPECT_EQ(reading.problem, todayInside && form.withYear
                                                               ? DateBoxProblem::OutsideOpenYear
                                                               : DateBoxProblem::BeforeOpenYear)
                                    << where();
                            } else if (strictBox && afterToday) {
                                EXPECT_EQ(reading.problem, DateBoxProblem::AfterToday) << where();
                            } else {
                                EXPECT_TRUE(reading.code) << where();
                            }
                        }
                    }
                }
            }
        }
    }
}

// The issue's own days: on July 20, 2026, before the year that begins on
// August 1, today and a day of last week are no days of the year.
TEST(TypedDateCalendar, TodayAndLastWeekAreRefusedBeforeTheYearBegins) {
    DateState dates;
    dates.StartUpDate = "AUG 1, 2026";
    dates.OpenYear = 2026;
    const year_month_day today = CalendarDay(2026, 7, 20);
    for (const char* typed : {"07-20", "07-15", "7/20/2026", "Jul 15"}) {
        SCOPED_TRACE(typed);
        EXPECT_FALSE(TryConvertDateCode(dates, typed, today));
        const DateBoxReading reading = ReadDateBox(dates, today, typed, DateBoxRules{});
        EXPECT_FALSE(reading.code);
        EXPECT_EQ(reading.problem, DateBoxProblem::BeforeOpenYear);
        EXPECT_EQ(reading.reason, "The 2026-2027 school year begins on Aug 1");
    }
    EXPECT_EQ(TryConvertDateCode(dates, "08-15", today), "AP");
}

// The turn of the year, typed as the entry grid holds dates: on the first
// day last week's dates are no days of the year, with the year's start as
// the reason; a day of the year already past is the day meant, also the
// year's first days typed at its end (a late entry, a report of the year). Before the year
// begins, today's text is today's own, and a box that takes a day of the
// open year offers its first day.
TEST(TypedDateCalendar, AroundTheTurnOfTheYearAMonthAndDayIsTheDayMeant) {
    DateState dates;
    dates.StartUpDate = "AUG 1, 2026";
    dates.OpenYear = 2026;
    const struct {
        year_month_day today;
        const char* typed;
        std::optional<year_month_day> meant;  // nullopt: refused
        DateBoxProblem problem;
        const char* reason;
    } cases[] = {
        {CalendarDay(2026, 8, 1), "07-31", std::nullopt, DateBoxProblem::BeforeOpenYear,
         "The 2026-2027 school year begins on Aug 1"},
        {CalendarDay(2026, 8, 3), "07-27", std::nullopt, DateBoxProblem::BeforeOpenYear,
         "The 2026-2027 school year begins on Aug 1"},
        {CalendarDay(2026, 8, 3), "08-01", CalendarDay(2026, 8, 1), DateBoxProblem::None, ""},
        {CalendarDay(2026, 8, 3), "08-05", CalendarDay(2026, 8, 5), DateBoxProblem::None, ""},
        {CalendarDay(2027, 7, 31), "08-01", CalendarDay(2026, 8, 1), DateBoxProblem::None, ""},
        {CalendarDay(2027, 6, 15), "08-20", CalendarDay(2026, 8, 20), DateBoxProblem::None, ""},
        {CalendarDay(2027, 1, 15), "07-20", std::nullopt, DateBoxProblem::BeforeOpenYear,
         "The 2026-2027 school year begins on Aug 1"},
        {CalendarDay(2027, 3, 1), "07-20", CalendarDay(2027, 7, 20), DateBoxProblem::None, ""},
        {CalendarDay(2027, 7, 31), "07-31", CalendarDay(2027, 7, 31), DateBoxProblem::None, ""},
        {CalendarDay(2027, 2, 1), "08-15", CalendarDay(2026, 8, 15), DateBoxProblem::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DayText(c.today, true) + ": " + c.typed);
        const DateBoxReading reading = ReadDateBox(dates, c.today, c.typed, DateBoxRules{});
        EXPECT_EQ(reading.problem, c.problem);
        EXPECT_EQ(reading.reason, c.reason);
        EXPECT_EQ(TryConvertDateCode(dates, c.typed, c.today), reading.code);
        if (!c.meant) {
            EXPECT_FALSE(reading.code);
            continue;
        }
        ASSERT_TRUE(reading.code);
        EXPECT_EQ(DayOfCode(dates, *reading.code, c.today), c.meant);
    }

    test::FakeClock clock(2026, 7, 20);
    ASSERT_TRUE(TODAY(dates, clock));
    EXPECT_EQ(dates.dt, "07-20-26");
    EXPECT_EQ(dates.dj, "AB");
    EXPECT_EQ(OpenYearDayText(dates, CalendarDay(2026, 7, 20)), "08-01-26");
    clock.Set(2026, 8, 3);
    ASSERT_TRUE(TODAY(dates, clock));
    EXPECT_EQ(dates.dt, "08-03-26");
    EXPECT_EQ(OpenYearDayText(dates, CalendarDay(2026, 8, 3)), "08-03-26");
}

// A 29 February typed into a school year that holds none is no date of
// it, whatever lies nearer today: not a day before the year.
TEST(TypedDateCalendar, TheTwentyNinthOfFebruaryOfAYearWithoutOneIsNoDate) {
    struct Case {
        const char* start;
        int openYear;
        year_month_day today;
    };
    for (const Case& c : {Case{"AUG 1, 2008", 2008, CalendarDay(2008, 10, 15)},
                          Case{"AUG 1, 2008", 2008, CalendarDay(2008, 8, 20)},
                          Case{"JAN 15, 2009", 2009, CalendarDay(2009, 3, 1)}}) {
        DateState dates;
        dates.StartUpDate = c.start;
        dates.OpenYear = c.openYear;
        for (const char* typed : {"02-29", "Feb 29", "2/29-"}) {
            SCOPED_TRACE(std::string(c.start) + " on " + DayText(c.today, true) + ": " + typed);
            const DateBoxReading reading = ReadDateBox(dates, c.today, typed, DateBoxRules{});
            EXPECT_EQ(reading.problem, DateBoxProblem::NotADate);
            EXPECT_EQ(DateBoxWarning(reading, "not a date"), "not a date");
        }
    }
}

// A program left open past the year's last day: a day code still names its
// own day of the open year, not the same day of the next.
TEST(TypedDateCalendar, PastTheYearsLastDayACodeNamesItsOwnDay) {
    DateState dates;
    dates.StartUpDate = "AUG 1, 2008";
    dates.OpenYear = 2008;
    const year_month_day today = CalendarDay(2009, 8, 1);
    EXPECT_EQ(TryConvertDateCode(dates, EncodeDayNumber(1), today), "08-01-08");
    EXPECT_EQ(TryConvertDateCode(dates, EncodeDayNumber(365), today), "07-31-09");
    EXPECT_EQ(DayOfCode(dates, EncodeDayNumber(1), today), CalendarDay(2008, 8, 1));
}

}  // namespace
}  // namespace varsen
