#include "store/records/DayCode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "platform/Clock.h"
#include "store/records/SchoolYear.h"
#include "store/records/StoreState.h"
#include "store/records/StudentRecord.h"

namespace varsen {

using namespace std::chrono;

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                          "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                          "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A run of 1..maxLength digits making up all of `s`.
std::optional<unsigned> Digits(std::string_view s, std::size_t maxLength) {
    if (s.empty() || s.size() > maxLength)
        return std::nullopt;
    unsigned value = 0;
    for (char c : s) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// Four digits are the year itself; one or two digits a year of this century.
std::optional<year> YearOf(std::string_view s) {
    if (s.size() == 4) {
        if (auto v = Digits(s, 4))
            return year{static_cast<int>(*v)};
        return std::nullopt;
    }
    if (auto v = Digits(s, 2))
        return year{2000 + static_cast<int>(*v)};
    return std::nullopt;
}

std::optional<ParsedDate> Checked(unsigned m, unsigned d, std::optional<year> y) {
    // Without a year, 29 February is a possible date: check it in a leap year.
    year_month_day ymd{y.value_or(year{2000}), month{m}, day{d}};
    if (!ymd.ok())
        return std::nullopt;
    return ParsedDate{month{m}, day{d}, y};
}

// "AUG 1, 2026", "August 1 2026", "aug 1".
std::optional<ParsedDate> ParseNamedMonth(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsLetter(s[i]))
        ++i;
    std::string word = UpperAscii(s.substr(0, i));
    if (word.size() < 3)
        return std::nullopt;
    unsigned m = 0;
    for (unsigned k = 0; k < kMonthNames.size(); ++k) {
        if (kMonthNames[k].starts_with(word))
            m = k + 1;
    }
    if (m == 0)
        return std::nullopt;
    if (i < s.size() && s[i] == '.')
        ++i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    std::size_t dayStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    auto d = Digits(s.substr(dayStart, i - dayStart), 2);
    if (!d)
        return std::nullopt;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i < s.size() && s[i] == ',')
        ++i;
    while (i < s.size() && s[i] == ' ')
        ++i;
    if (i == s.size())
        return Checked(m, *d, std::nullopt);
    auto y = YearOf(s.substr(i));
    if (!y)
        return std::nullopt;
    return Checked(m, *d, y);
}

// "3/5/2009", "03-05-09", "03-05".
std::optional<ParsedDate> ParseNumeric(std::string_view s, bool usa) {
    std::size_t sep = s.find_first_of("/-");
    if (sep == std::string_view::npos)
        return std::nullopt;
    char separator = s[sep];
    // Every date box is read through here: the parts are views, no copies.
    std::array<std::string_view, 3> parts;
    std::size_t count = 0;
    std::size_t from = 0;
    while (true) {
        std::size_t at = s.find(separator, from);
        if (count == parts.size())
            return std::nullopt;
        parts[count++] = s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (at == std::string_view::npos)
            break;
        from = at + 1;
    }
    if (count < 2)
        return std::nullopt;
    auto first = Digits(parts[0], 2);
    auto second = Digits(parts[1], 2);
    if (!first || !second)
        return std::nullopt;
    std::optional<year> y;
    if (count == 3) {
        y = YearOf(parts[2]);
        if (!y)
            return std::nullopt;
    }
    return usa ? Checked(*first, *second, y) : Checked(*second, *first, y);
}

std::string MonthDayText(month m, day d, bool usa) {
    unsigned first = usa ? unsigned{m} : unsigned{d};
    unsigned second = usa ? unsigned{d} : unsigned{m};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u-%02u", first % 100, second % 100);
    return buf;
}

bool Before(month m1, day d1, month m2, day d2) {
    return m1 < m2 || (m1 == m2 && d1 < d2);
}

bool ArchiveMode(const DateState& dates) {
    return dates.Archive != "current";
}

// The two year digits of an archive label "Archived Data 2007-2008" at the
// 1-based position `pos` (17 for the first year, 22 for the second).
std::optional<std::string> LabelYear(std::string_view label, std::size_t pos) {
    if (label.size() < pos + 1)
        return std::nullopt;
    std::string_view digits = label.substr(pos - 1, 2);
    if (!Digits(digits, 2))
        return std::nullopt;
    return std::string(digits);
}

std::optional<ParsedDate> StartOf(const DateState& dates) {
    if (dates.StartUpDate.empty())
        return ParseDateText(NamesForSchoolYear().StartUpDate, dates.USA);
    return ParseDateText(dates.StartUpDate, dates.USA);
}

// The first calendar year of the names of a school year that begins on
// `start` in `first`: the year its October falls in, which names an August
// or September year by its start and a December one by the year after.
bool OctoberInFirstYear(const ParsedDate& start) {
    return !Before(October, day{1}, start.month, start.day);
}
int NamesYear(const ParsedDate& start, year first) {
    return static_cast<int>(first) + (OctoberInFirstYear(start) ? 0 : 1);
}

// The school year that began on the start's month and day on or before `day`.
year CalendarYearBegun(const ParsedDate& start, year_month_day day) {
    year y = day.year();
    if (Before(day.month(), day.day(), start.month, start.day))
        --y;
    return y;
}

// The first calendar year of the school year the codes count in: the archived
// year in archive mode, else the open year once the start-up has set it
// (before it begins a school prepares its year; a program left open past its
// last day still holds its data), else the one that began on the start's
// month and day on or before today.
std::optional<year> SchoolYearFirst(const DateState& dates, const ParsedDate& start, year_month_day today) {
    if (ArchiveMode(dates)) {
        auto yy = LabelYear(dates.Archive, 17);
        if (!yy)
            return std::nullopt;
        return YearOf(*yy);
    }
    const year y = CalendarYearBegun(start, today);
    if (dates.OpenYear != 0 && NamesYear(start, y) != dates.OpenYear)
        return year{dates.OpenYear - (OctoberInFirstYear(start) ? 0 : 1)};
    return y;
}

// The school year the codes count in: its start's month and day, its first
// calendar year and its first day (day number 1).
struct CountingYear {
    ParsedDate start;
    year first;
    sys_days firstDay;
};

std::optional<CountingYear> CountingYearOf(const DateState& dates, year_month_day today) {
    auto start = StartOf(dates);
    if (!start)
        return std::nullopt;
    auto first = SchoolYearFirst(dates, *start, today);
    if (!first)
        return std::nullopt;
    return CountingYear{*start, *first, sys_days{*first / start->month / start->day}};
}

// The day after the counting year's last.
sys_days NextFirstDay(const CountingYear& counting) {
    return sys_days{(counting.first + years{1}) / counting.start.month / counting.start.day};
}

// The day number of a day of the counting year.
int DayNumberIn(const CountingYear& counting, year_month_day date) {
    return static_cast<int>((sys_days{date} - counting.firstDay).count()) + 1;
}

// A month and day in the school year that began on `start` in `first`;
// nullopt for 29 February of a year without one.
std::optional<year_month_day> DateInYearBegun(const ParsedDate& start, year first, month m, day d) {
    const year_month_day date{Before(m, d, start.month, start.day) ? first + years{1} : first, m, d};
    if (!date.ok())
        return std::nullopt;
    return date;
}

// A month and day typed without a year as `means` reads it on `today`
// (MonthDayMeans): in an archive, and before the start-up has set the open
// year, its date in the year the codes count in. nullopt when the month and
// day is no day of that year (29 February of a year without one), whatever
// lies nearer today. The day may lie before the counting year, never after.
std::optional<year_month_day> ReadMonthDay(const DateState& dates, const CountingYear& counting, month m,
                                           day d, year_month_day today, MonthDayMeans means) {
    const std::optional<year_month_day> inYear = DateInYearBegun(counting.start, counting.first, m, d);
    if (!inYear)
        return std::nullopt;
    const bool yearBegun = sys_days{today} >= counting.firstDay;
    if (ArchiveMode(dates) || dates.OpenYear == 0 || (means == MonthDayMeans::DayOfOpenYear && yearBegun) ||
        sys_days{*inYear} <= sys_days{today})
        return inYear;
    const auto distance = [&](year_month_day date) {
        const auto days = (sys_days{date} - sys_days{today}).count();
        return days < 0 ? -days : days;
    };
    const std::optional<year_month_day> before =
        DateInYearBegun(counting.start, counting.first - years{1}, m, d);
    if (before && distance(*before) < distance(*inYear))
        return before;
    return inYear;
}

// The code of a month and day, read as the entry window reads it; none past
// the open year, nor for a day before it.
std::optional<std::string> EncodeDate(const DateState& dates, month m, day d, year_month_day today) {
    if (PlaceInOpenYear(dates, today) == DayInOpenYear::Past)
        return std::nullopt;
    const std::optional<CountingYear> counting = CountingYearOf(dates, today);
    if (!counting)
        return std::nullopt;
    const std::optional<year_month_day> date =
        ReadMonthDay(dates, *counting, m, d, today, MonthDayMeans::NearestToToday);
    if (!date || sys_days{*date} < counting->firstDay)
        return std::nullopt;
    return EncodeDayNumber(DayNumberIn(*counting, *date));
}

std::optional<std::string> DecodeDate(const DateState& dates, std::string_view input, year_month_day today) {
    auto start = StartOf(dates);
    if (!start)
        return std::nullopt;

    // A day number written in digits counts as it stands; anything else is a code.
    std::string trimmed = TrimBlanks(input);
    int number = 0;
    auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
    if (ec != std::errc{} || end != trimmed.data() + trimmed.size())
        number = 0;
    int n = number;
    if (n == 0) {
        if (input.size() < 2)
            return std::nullopt;
        n = DecodeDayNumber(input);
    }

    // The codes count in the school year the encoder places dates in, whatever
    // year StartUpDate was written with: a January school keeps "01-01-08",
    // and any start names last year's date once the next school year begins.
    std::optional<year> first = SchoolYearFirst(dates, *start, today);
    if (!first)
        return std::nullopt;
    year_month_day date{sys_days{*first / start->month / start->day} + days{n - 1}};

    if (ArchiveMode(dates)) {
        auto label = LabelYear(dates.Archive, date.month() >= start->month ? 17 : 22);
        if (!label)
            return std::nullopt;
        return MonthDayText(date.month(), date.day(), dates.USA) + "-" + *label;
    }
    return DayText(date, dates.USA);
}

// Drops one trailing "-" from the text, in place, and reads what is left.
std::optional<ParsedDate> ReadDroppingDash(std::string& text, bool usa) {
    if (!text.empty() && text.back() == '-')
        text.pop_back();
    return ParseDateText(text, usa);
}

}  // namespace

std::optional<ParsedDate> ParseDateText(std::string_view text, bool usa) {
    std::string s = TrimBlanks(text);
    if (s.empty())
        return std::nullopt;
    if (IsLetter(s.front()))
        return ParseNamedMonth(s);
    return ParseNumeric(s, usa);
}

std::string EncodeDayNumber(int n) {
    return {static_cast<char>('A' + n / 25), static_cast<char>('A' + n % 25)};
}

std::optional<std::string> FormatMonthDay(std::string& dateText, bool usa) {
    auto date = ReadDroppingDash(dateText, usa);
    if (!date)
        return std::nullopt;
    return MonthDayText(date->month, date->day, usa);
}

std::string MonthDayOf(year_month_day date, bool usa) {
    return MonthDayText(date.month(), date.day(), usa);
}

std::string DayText(year_month_day date, bool usa) {
    char yy[4];
    std::snprintf(yy, sizeof yy, "%02d", (static_cast<int>(date.year()) % 100 + 100) % 100);
    return MonthDayText(date.month(), date.day(), usa) + "-" + yy;
}

std::optional<year_month_day> DayOfCode(const DateState& dates, std::string_view code, year_month_day today) {
    if (code.size() != 2)
        return std::nullopt;
    const std::optional<ParsedDate> start = StartOf(dates);
    if (!start)
        return std::nullopt;
    const std::optional<year> first = SchoolYearFirst(dates, *start, today);
    if (!first)
        return std::nullopt;
    return year_month_day{sys_days{*first / start->month / start->day} + days{DecodeDayNumber(code) - 1}};
}

namespace {

// "Aug 1": how the year's first and last days are named.
std::string ShortDayName(month m, day d) {
    std::string name(kMonthNames[static_cast<unsigned>(m) - 1].substr(0, 3));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name + " " + std::to_string(static_cast<unsigned>(d));
}

// The first calendar year of the school year a reason names: an archive's,
// or the open one (the release's before the start-up has set it).
year NamedFirstYear(const DateState& dates, const ParsedDate& start) {
    if (ArchiveMode(dates)) {
        if (const std::optional<std::string> yy = LabelYear(dates.Archive, 17))
            return *YearOf(*yy);
    }
    const int names = dates.OpenYear != 0 ? dates.OpenYear : kReleaseFirstYear;
    return year{names - (OctoberInFirstYear(start) ? 0 : 1)};
}

// "The 2026-2027 school year"; "The 2028 school year" for a year that
// begins on 1 January and so lies in one calendar year.
std::string SchoolYearWords(const DateState& dates, const std::optional<ParsedDate>& start) {
    const int names = start ? NamesYear(*start, NamedFirstYear(dates, *start))
                            : (dates.OpenYear != 0 ? dates.OpenYear : kReleaseFirstYear);
    if (start && start->month == January && start->day == day{1})
        return "The " + std::to_string(names) + " school year";
    return "The " + NamesForSchoolYear(names).YearText + " school year";
}

std::string BeginsText(const DateState& dates, const std::optional<ParsedDate>& start) {
    const std::string text = SchoolYearWords(dates, start) + " begins";
    return start ? text + " on " + ShortDayName(start->month, start->day) : text;
}

std::string EndsText(const DateState& dates, const std::optional<ParsedDate>& start) {
    const std::string text = SchoolYearWords(dates, start) + " ends";
    if (!start)
        return text;
    // The day before the next start: 28 or 29 February for a year that begins on 1 March.
    const year_month_day last{
        sys_days{(NamedFirstYear(dates, *start) + years{1}) / start->month / start->day} - days{1}};
    return text + " on " + ShortDayName(last.month(), last.day());
}

// The reason a day outside the counting year is refused.
std::string OutsideReason(const DateState& dates, const CountingYear& counting, year_month_day date) {
    return sys_days{date} < counting.firstDay ? BeginsText(dates, counting.start)
                                              : EndsText(dates, counting.start);
}

// Where `today` lies against the year the codes count in, as PlaceInOpenYear
// tells, without reading the start again.
DayInOpenYear TodayIn(const DateState& dates, const CountingYear& counting, year_month_day today) {
    if (ArchiveMode(dates) || dates.OpenYear == 0)
        return DayInOpenYear::Inside;
    if (sys_days{today} < counting.firstDay)
        return DayInOpenYear::Before;
    return sys_days{today} < NextFirstDay(counting) ? DayInOpenYear::Inside : DayInOpenYear::Past;
}

}  // namespace

std::string OpenYearBeginsText(const DateState& dates) {
    return BeginsText(dates, StartOf(dates));
}

DateBoxReading ReadDateBox(const DateState& dates, year_month_day today, std::string dateBox,
                           DateBoxRules rules) {
    DateBoxReading reading;
    const auto refuse = [&](DateBoxProblem problem, std::string reason = {}) {
        reading.problem = problem;
        reading.reason = std::move(reason);
        return reading;
    };
    const std::optional<ParsedDate> parsed = ReadDroppingDash(dateBox, dates.USA);
    const std::optional<CountingYear> counting = CountingYearOf(dates, today);
    if (!parsed || !counting)
        return refuse(DateBoxProblem::NotADate);
    const DayInOpenYear todayLies = TodayIn(dates, *counting, today);
    // Past the open year a month and day may name a day of the next, which
    // has no code here: the program is to begin the new year first.
    if (todayLies == DayInOpenYear::Past && rules.monthDay == MonthDayMeans::NearestToToday)
        return refuse(DateBoxProblem::YearEnded, std::string(kSchoolYearEndedReason));
    // A year typed with the date says which day is meant: "3/5/2019" must
    // not silently stand for this year's 5 March.
    std::optional<year_month_day> meant;
    if (parsed->year) {
        const year_month_day date{*parsed->year, parsed->month, parsed->day};
        if (date.ok())
            meant = date;
    } else {
        meant = ReadMonthDay(dates, *counting, parsed->month, parsed->day, today, rules.monthDay);
    }
    if (!meant)
        return refuse(DateBoxProblem::NotADate);
    reading.date = meant;
    reading.monthDay = MonthDayText(meant->month(), meant->day(), dates.USA);
    // A day before the open year has no code of it: an entry of that day
    // would stand on a day of the year still to come.
    if (sys_days{*meant} < counting->firstDay) {
        return refuse(parsed->year && todayLies != DayInOpenYear::Before ? DateBoxProblem::OutsideOpenYear
                                                                         : DateBoxProblem::BeforeOpenYear,
                      OutsideReason(dates, *counting, *meant));
    }
    if (sys_days{*meant} >= NextFirstDay(*counting))
        return refuse(DateBoxProblem::OutsideOpenYear, OutsideReason(dates, *counting, *meant));
    // Before the year begins its first day stands for today, as the day code
    // of today does (TODAY).
    if (rules.notAfterToday && sys_days{*meant} > std::max(sys_days{today}, counting->firstDay))
        return refuse(DateBoxProblem::AfterToday);
    // A box that keeps the month and day alone reads them again later: they
    // must name the day typed.
    if (rules.keptAsMonthDay && parsed->year &&
        ReadMonthDay(dates, *counting, meant->month(), meant->day(), today, rules.monthDay) != meant)
        return refuse(DateBoxProblem::TooFarAhead, std::string(kTooFarFromTodayReason));
    reading.code = EncodeDayNumber(DayNumberIn(*counting, *meant));
    return reading;
}

std::string DateBoxWarning(const DateBoxReading& reading, std::string_view notADate,
                           std::string_view afterToday, std::string_view outsideOpenYear) {
    const auto inWords = [&] {
        std::string text = reading.reason + ".";
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text;
    };
    switch (reading.problem) {
        case DateBoxProblem::AfterToday:
            return std::string(afterToday.empty() ? kAfterTodayWarning : afterToday);
        case DateBoxProblem::OutsideOpenYear:
            return outsideOpenYear.empty() ? inWords() : std::string(outsideOpenYear);
        case DateBoxProblem::BeforeOpenYear:
        case DateBoxProblem::YearEnded:
        case DateBoxProblem::TooFarAhead:
            return inWords();
        case DateBoxProblem::None:
        case DateBoxProblem::NotADate:
            break;
    }
    return std::string(notADate);
}

std::optional<int> SchoolYearOf(const DateState& dates, year_month_day day) {
    auto start = StartOf(dates);
    if (!start)
        return std::nullopt;
    return NamesYear(*start, CalendarYearBegun(*start, day));
}

DayInOpenYear PlaceInOpenYear(const DateState& dates, year_month_day day) {
    if (ArchiveMode(dates) || dates.OpenYear == 0)
        return DayInOpenYear::Inside;
    const std::optional<int> year = SchoolYearOf(dates, day);
    if (!year || *year == dates.OpenYear)
        return DayInOpenYear::Inside;
    return *year < dates.OpenYear ? DayInOpenYear::Before : DayInOpenYear::Past;
}

bool OpenSchoolYearHolds(const DateState& dates, year_month_day day) {
    return PlaceInOpenYear(dates, day) == DayInOpenYear::Inside;
}

int DaysSince(const DateState& dates, std::string_view dayCode) {
    return DecodeDayNumber(dates.dj) - DecodeDayNumber(dayCode);
}

std::optional<std::string> TryConvertDateCode(const DateState& dates, std::string_view input,
                                              year_month_day today) {
    if (input.size() < 4)
        return DecodeDate(dates, input, today);
    if (input.back() == '-')
        input.remove_suffix(1);
    auto date = ParseDateText(input, dates.USA);
    if (!date)
        return std::nullopt;
    return EncodeDate(dates, date->month, date->day, today);
}

std::string ConvertDateCode(const DateState& dates, std::string_view input, year_month_day today) {
    return TryConvertDateCode(dates, input, today).value_or(std::string{});
}

std::optional<int> LastDayNumber(const DateState& dates, year_month_day today) {
    auto counting = CountingYearOf(dates, today);
    if (!counting)
        return std::nullopt;
    return static_cast<int>((NextFirstDay(*counting) - counting->firstDay).count());
}

std::string StartDateText(const year_month_day& date) {
    const unsigned m = static_cast<unsigned>(date.month());
    std::string text(kMonthNames[(m >= 1 && m <= 12 ? m : 1) - 1].substr(0, 3));
    return text + " " + std::to_string(static_cast<unsigned>(date.day())) + ", " +
           std::to_string(static_cast<int>(date.year()));
}

bool TODAY(DateState& dates, const Clock& clock) {
    dates.USA = clock.MonthFirst();
    const year_month_day calendarDay = clock.Now().date;
    year_month_day today = calendarDay;
    // Before the open year begins, the first of its days stands for today
    // where a record needs a code of today: no day code names a day before
    // it. Today's text stays today's own.
    const bool beforeTheYear = PlaceInOpenYear(dates, today) == DayInOpenYear::Before;
    if (beforeTheYear) {
        const auto counting = CountingYearOf(dates, today);
        if (!counting)
            return false;
        today = year_month_day{counting->firstDay};
    }
    auto code = EncodeDate(dates, today.month(), today.day(), today);
    // An archive's year without 29 February reads that day as its nearest,
    // the 28th: the archive opens on every day of the calendar.
    if (!code && ArchiveMode(dates) && today.month() == February && today.day() == day{29})
        code = EncodeDate(dates, February, day{28}, today);
    if (!code)
        return false;
    auto text = DecodeDate(dates, *code, today);
    if (!text)
        return false;
    dates.dj = *code;
    dates.dt = beforeTheYear ? DayText(calendarDay, dates.USA) : *text;
    return true;
}

std::string OpenYearDayText(const DateState& dates, year_month_day today) {
    if (PlaceInOpenYear(dates, today) != DayInOpenYear::Before)
        return dates.dt;
    return DecodeDate(dates, dates.dj, today).value_or(dates.dt);
}

}  // namespace varsen
