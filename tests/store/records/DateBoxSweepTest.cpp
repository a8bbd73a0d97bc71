// Every box of every window that takes a typed date, driven through its own
// reading (its row of the date-box table) over every day of two school years
// of three schools: an August school, a southern January school and a March
// school whose first year ends on 29 February. Each day the program starts
// (or, past the year's last day, was left open), and each box is given days
// around today, the year's first and last days and the days of February's
// end, typed as a month and day and as a full date, and stepped with its
// arrows where it has them: the date taken is the one meant, or the refusal
// names the true reason; a box left with a date taken and read again as it
// then shows it gives the day read when it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "support/Fakes.h"

namespace varsen::test {
namespace {

using namespace std::chrono;

struct School {
    const char* name;
    const char* start;  // as the settings file writes it
    bool usa;           // month first
    std::array<int, 2> openYears;
};

constexpr std::array<const char*, 12> kMonthAbbreviations{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

long Days(year_month_day from, year_month_day to) {
    return (sys_days{to} - sys_days{from}).count();
}
year_month_day Add(year_month_day day, long days) {
    return year_month_day{sys_days{day} + std::chrono::days{days}};
}
std::string Text(year_month_day day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return buf;
}
// "Aug 1": how a reason names the year's first or last day.
std::string DayName(year_month_day day) {
    return std::string(kMonthAbbreviations[static_cast<unsigned>(day.month()) - 1]) + " " +
           std::to_string(static_cast<unsigned>(day.day()));
}

// A day typed into a box: as a month and day, or with its year.
struct Typed {
    std::string text;
    bool withYear;
};
Typed MonthDayTyped(year_month_day day, bool usa) {
    return {MonthDayOf(day, usa), false};
}
Typed FullTyped(year_month_day day, bool usa) {
    return {DayText(day, usa), true};
}
Typed NamedTyped(year_month_day day) {
    return {DayName(day) + ", " + std::to_string(static_cast<int>(day.year())), true};
}

// The open school year the program works in, and today.
struct Calendar {
    year_month_day first, last, today;
    bool Past() const { return Days(last, today) > 0; }
    bool Begun() const { return Days(first, today) >= 0; }
};

// The occurrence of `monthDay`'s month and day in the open year; none for
// 29 February of a year without one.
std::optional<year_month_day> InTheYear(const Calendar& c, year_month_day monthDay) {
    for (int y = static_cast<int>(c.first.year()); y <= static_cast<int>(c.last.year()); ++y) {
        const year_month_day day{year{y}, monthDay.month(), monthDay.day()};
        if (day.ok() && Days(c.first, day) >= 0 && Days(day, c.last) >= 0)
            return day;
    }
    return std::nullopt;
}

// The day a month and day typed without its year means today: its day in
// the open year when the box takes any day of it (once the year has begun);
// else the occurrence nearest today that does not lie after the open year
// (the later of two as near). A month and day the open year lacks means no
// day of it.
std::optional<year_month_day> MeantByMonthDay(const Calendar& c, year_month_day monthDay, DateRule rule) {
    const std::optional<year_month_day> inYear = InTheYear(c, monthDay);
    if (!inYear)
        return std::nullopt;
    if (rule == DateRule::AnyDayOfYear && c.Begun())
        return inYear;
    std::optional<year_month_day> nearest;
    for (int y = static_cast<int>(c.today.year()) - 2; y <= static_cast<int>(c.today.year()) + 2; ++y) {
        const year_month_day day{year{y}, monthDay.month(), monthDay.day()};
        if (!day.ok() || Days(c.last, day) > 0)
            continue;
        if (!nearest || std::labs(Days(c.today, day)) <= std::labs(Days(c.today, *nearest)))
            nearest = day;
    }
    return nearest;
}

struct Counts {
    long launches = 0, readings = 0, taken = 0, refused = 0, steps = 0;
};

// Checks one reading of `typed` (the day `day`) against what the box's rule
// says of it; a failure names the school, today, the box and the text.
template <typename Where>
void CheckReading(const Workspace& ws, const Calendar& c, const DateBoxRow& row, year_month_day day,
                  const Typed& typed, const DateBoxReading& reading, const Where& where, Counts& counts) {
    ++counts.readings;
    (reading.code ? counts.taken : counts.refused) += 1;
    const DateRule rule = row.rule;
    const DateBoxRules rules = RulesOf(rule);
    if (c.Past() && rules.monthDay == MonthDayMeans::NearestToToday) {
        // A month and day may name a day of the next year: the program is to begin it first.
        EXPECT_EQ(reading.problem, DateBoxProblem::YearEnded) << where();
        EXPECT_FALSE(reading.code) << where();
        EXPECT_EQ(reading.reason, kSchoolYearEndedReason) << where();
        return;
    }
    const std::optional<year_month_day> meant = typed.withYear ? day : MeantByMonthDay(c, day, rule);
    if (!meant) {
        EXPECT_EQ(reading.problem, DateBoxProblem::NotADate) << where();
        EXPECT_FALSE(reading.code) << where();
        return;
    }
    EXPECT_EQ(reading.date, meant) << where();
    const year_month_day latest = c.Begun() ? c.today : c.first;
    if (Days(c.first, *meant) < 0) {
        EXPECT_TRUE(reading.problem == DateBoxProblem::BeforeOpenYear ||
                    reading.problem == DateBoxProblem::OutsideOpenYear)
            << where();
        EXPECT_TRUE(reading.reason.ends_with(" school year begins on " + DayName(c.first)))
            << reading.reason << where();
    } else if (Days(*meant, c.last) < 0) {
        EXPECT_EQ(reading.problem, DateBoxProblem::OutsideOpenYear) << where();
        EXPECT_TRUE(reading.reason.ends_with(" school year ends on " + DayName(c.last)))
            << reading.reason << where();
    } else if (rules.notAfterToday && Days(latest, *meant) > 0) {
        EXPECT_EQ(reading.problem, DateBoxProblem::AfterToday) << where();
    } else if (rules.keptAsMonthDay && typed.withYear && MeantByMonthDay(c, *meant, rule) != meant) {
        // Its month and day, all the grid keeps, would name another day.
        EXPECT_EQ(reading.problem, DateBoxProblem::TooFarAhead) << where();
        EXPECT_GT(Days(c.today, *meant), 180) << where();
    } else {
        ASSERT_TRUE(reading.code) << where() << " refused: " << DateBoxWarning(reading, "(not a date)");
        EXPECT_EQ(*reading.code, EncodeDayNumber(static_cast<int>(Days(c.first, *meant)) + 1)) << where();
        EXPECT_EQ(reading.monthDay, MonthDayOf(*meant, ws.dates.USA)) << where();
        // A window that rewrites the box when it is left (as its month and
        // day) and reads it again at Print, the box left once more on the
        // way, takes the day read when the box was left, also where the
        // month and day alone would name another day (a date typed with its
        // year before the year begins).
        // (A month and day typed is shown as typed: only a year is dropped.)
        if (typed.withYear) {
            LeftDateBox left = LeaveDateBox(ws, row.box, typed.text);
            EXPECT_EQ(left.reading.code, reading.code) << where();
            left = LeaveDateBox(ws, row.box, left.shown, left);
            EXPECT_EQ(left.shown, reading.monthDay) << where();
            EXPECT_EQ(ReadLeftDateBox(ws, row.box, left.shown, left).code, reading.code) << where();
        }
        // The entry grid keeps the month and day alone, and its batch reads
        // them again: the same day.
        if (rules.keptAsMonthDay) {
            EXPECT_EQ(ReadDateBox(ws, row.box, reading.monthDay).code, reading.code) << where();
        }
        return;
    }
    EXPECT_FALSE(reading.code) << where();
    // Every refusal but "no date" is told in words of its own.
    EXPECT_NE(DateBoxWarning(reading, "(not a date)"), "(not a date)") << where();
}

// One step of a box's arrows from the day `day`, written in the box's form:
// the box shows the day stepped to, read as that day, or stays; it stays
// only where the next day would leave the open year or would be read as
// another day.
template <typename Where>
void CheckStep(const Workspace& ws, const Calendar& c, const DateBoxRow& row, year_month_day day, int by,
               const Where& where, Counts& counts) {
    ++counts.steps;
    const std::string from =
        row.form == DateForm::MonthDay ? MonthDayOf(day, ws.dates.USA) : DayText(day, ws.dates.USA);
    const DateBoxReading before = ReadDateBox(ws, row.box, from);
    const DateBoxStep step = StepDateBox(ws, row.box, from, by);
    const std::optional<std::string>& stepped = step.text;
    if (!before.date) {
        EXPECT_FALSE(stepped) << where();
        return;
    }
    const year_month_day to = Add(*before.date, by);
    const std::string toText =
        row.form == DateForm::MonthDay ? MonthDayOf(to, ws.dates.USA) : DayText(to, ws.dates.USA);
    const DateBoxReading after = ReadDateBox(ws, row.box, toText);
    const bool inYearBefore = Days(c.first, *before.date) >= 0 && Days(*before.date, c.last) >= 0;
    const bool inYearAfter = Days(c.first, to) >= 0 && Days(to, c.last) >= 0;
    const bool mayStep = after.date == to && !(before.code && !inYearAfter);
    if (mayStep) {
        EXPECT_EQ(stepped, toText) << where() << " from " << from;
    } else {
        EXPECT_FALSE(stepped) << where() << " from " << from << " to " << toText;
        // The box stays on a day, and says why in words of its own.
        EXPECT_NE(DateBoxWarning(step.refusal, "(not a date)"), "(not a date)")
            << where() << " from " << from;
        // A step from a day of the year out of it says where the year begins or ends.
        if (before.code && !inYearAfter) {
            EXPECT_TRUE(step.refusal.problem == DateBoxProblem::BeforeOpenYear ||
                        step.refusal.problem == DateBoxProblem::OutsideOpenYear)
                << where() << " from " << from << ": " << step.refusal.reason;
        }
    }
    if (inYearBefore && inYearAfter && before.code && after.code) {
        EXPECT_TRUE(stepped) << where() << " from " << from;
    }
}

// The days typed on `today`: around today and at the half year on either
// side (where a month and day turns to last year's, 182 to 184 days away as
// the year holds 365 or 366), the year's first and last days and their
// neighbours, the end of February in the year, and the 29 February of the
// next leap year (no day of a year that lacks one).
std::vector<year_month_day> DaysTyped(const Calendar& c) {
    std::set<sys_days> days;
    for (const long d : {0L, -1L, 1L, -7L, 7L, -100L, 100L, -182L, 182L, -183L, 183L, -184L, 184L})
        days.insert(sys_days{Add(c.today, d)});
    for (const year_month_day edge : {c.first, c.last})
        for (const long d : {-1L, 0L, 1L})
            days.insert(sys_days{Add(edge, d)});
    for (int y = static_cast<int>(c.first.year()); y <= static_cast<int>(c.last.year()); ++y) {
        days.insert(sys_days{year{y} / February / 28});
        days.insert(sys_days{year{y} / March / 1});
    }
    int leap = static_cast<int>(c.first.year());
    while (!year{leap}.is_leap())
        ++leap;
    days.insert(sys_days{year{leap} / February / 29});
    return {days.begin(), days.end()};
}

// The days a box's arrows step from on `today`: today and the year's first
// and last days; for the entry window, whose month and day turn to last
// year's half a year ahead, the days there too.
std::vector<year_month_day> DaysStepped(const Calendar& c, const DateBoxRow& row) {
    std::vector<year_month_day> days{c.today, c.first, c.last};
    if (row.form == DateForm::MonthDay) {
        for (const long d : {182L, 183L, 184L})
            days.push_back(Add(c.today, d));
    }
    return days;
}

// The rows of one rule read alike: each rule's reading is swept with every
// day typed, and every other box with today's own date, so that a box that
// read by another rule than its row's would show.
bool SweptInFull(const DateBoxRow& row) {
    for (const DateBoxRow& other : kDateBoxes) {
        if (other.rule == row.rule)
            return &other == &row;
    }
    return false;
}

void SweepSchool(const School& school) {
    Counts counts;
    for (const int openYear : school.openYears) {
        FakePlatform fakes;
        fakes.clock.monthFirst = school.usa;
        Workspace ws;
        ws.platform = fakes.Wire();
        ws.dates.StartUpDate = school.start;
        ws.dates.OpenYear = openYear;
        const std::optional<ParsedDate> start = ParseDateText(school.start, true);
        ASSERT_TRUE(start);
        Calendar c;
        c.first = year{openYear} / start->month / start->day;
        c.last = Add(year_month_day{year{openYear + 1} / start->month / start->day}, -1);
        // From three weeks before the year (a school prepares it) to two days
        // past its last (a program left open over the turn of the year).
        for (year_month_day today = Add(c.first, -21); Days(today, Add(c.last, 2)) >= 0;
             today = Add(today, 1)) {
            c.today = today;
            const year_month_day launched = c.Past() ? c.last : today;
            fakes.clock.Set(static_cast<int>(launched.year()), static_cast<unsigned>(launched.month()),
                            static_cast<unsigned>(launched.day()));
            ASSERT_TRUE(TODAY(ws.dates, fakes.clock)) << Text(launched);
            fakes.clock.Set(static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                            static_cast<unsigned>(today.day()));
            ++counts.launches;
            const std::string on =
                std::string(school.name) + " " + std::to_string(openYear) + ", today " + Text(today) + ", ";
            for (const DateBoxRow& row : kDateBoxes) {
                const std::vector<year_month_day> days =
                    SweptInFull(row) ? DaysTyped(c) : std::vector<year_month_day>{today};
                for (const year_month_day day : days) {
                    std::vector<Typed> forms{MonthDayTyped(day, school.usa), FullTyped(day, school.usa)};
                    if (day == today)
                        forms.push_back(NamedTyped(day));
                    for (const Typed& typed : forms) {
                        const DateBoxReading reading = ReadDateBox(ws, row.box, typed.text);
                        // Told only with a failure: built for every reading it would cost more than the
                        // reading.
                        const auto where = [&] {
                            return on + std::string(row.window) + " " + std::string(row.control) +
                                   ", typed " + typed.text;
                        };
                        CheckReading(ws, c, row, day, typed, reading, where, counts);
                    }
                }
                if (!row.arrows)
                    continue;
                const auto where = [&] { return on + std::string(row.window) + " arrow"; };
                for (const year_month_day day : DaysStepped(c, row))
                    for (const int by : {-1, 1})
                        CheckStep(ws, c, row, day, by, where, counts);
            }
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    std::printf(
        "[ sweep    ] %s: %zu boxes, %ld days launched, %ld readings (%ld taken, %ld refused), %ld arrow "
        "steps\n",
        school.name, kDateBoxes.size(), counts.launches, counts.readings, counts.taken, counts.refused,
        counts.steps);
}

TEST(DateBoxSweep, AnAugustSchool) {
    // Its second year holds 29 February 2028.
    SweepSchool({"an August school", "AUG 1, 2026", true, {2026, 2027}});
}

TEST(DateBoxSweep, ASouthernJanuarySchoolWritingTheDayFirst) {
    SweepSchool({"a southern January school", "JAN 15, 2027", false, {2027, 2028}});
}

TEST(DateBoxSweep, AMarchSchoolWhoseFirstYearEndsOnTheTwentyNinthOfFebruary) {
    SweepSchool({"a March school", "MAR 1, 2027", true, {2027, 2028}});
}

}  // namespace
}  // namespace varsen::test
