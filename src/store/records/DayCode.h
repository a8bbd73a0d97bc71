#pragma once
// Day codes: every date stored in a record, a history entry, a marker line or
// a file name is two capital letters numbering the day within the school year
// (day 1 is the school-year start, day 0 the day before). The first letter is
// 'A' + n / 25 and the second 'A' + n % 25, so text order is date order.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

class Clock;
struct DateState;

// A date as typed or stored: month and day, and the year when the text has one.
struct ParsedDate {
    std::chrono::month month;
    std::chrono::day day;
    std::optional<std::chrono::year> year;
};

// Reads "AUG 1, 2026" / "Aug 1" (a month name of 3 or more letters, any case,
// optional comma and year), or two or three numbers joined by "/" or "-"
// ("3/5/2009", "03-05-09", "03-05"), month first when `usa`, else day first.
// A one- or two-digit year is 2000 + that number. nullopt when the text is not
// a date (Feb 29 is accepted without a year, refused with a non-leap year).
std::optional<ParsedDate> ParseDateText(std::string_view text, bool usa);

// A date written as the school-year start is kept: the month's first three
// letters in capitals, the day and the year ("AUG 1, 2026").
std::string StartDateText(const std::chrono::year_month_day& date);

// The two letters of day number n (0 = "AA", 1 = "AB", 25 = "BA").
std::string EncodeDayNumber(int n);

// The value of "AA": 65 * 25 + 65.
inline constexpr int kDayCodeBase = 65 * 25 + 65;

// The day number of the last two characters of `text`, so a whole history
// entry may be passed. The letters are not checked: readers rely on filler
// decoding far before the year ("--" = -520, "//" = -468). A text shorter
// than two characters holds no date and decodes like the empty-cell fill "//".
// Inline, since a scan decodes the date of nearly every cell it reads.
inline int DecodeDayNumber(std::string_view text) {
    if (text.size() < 2)
        text = "//";
    const auto* letters = reinterpret_cast<const unsigned char*>(text.data() + text.size() - 2);
    return 25 * letters[0] + letters[1] - kDayCodeBase;
}

// Drops one trailing "-" from the caller's text (in place), then gives its
// month and day as "MM-DD" (usa) or "DD-MM", zero-padded, without the year.
// nullopt when the text is not a date.
std::optional<std::string> FormatMonthDay(std::string& dateText, bool usa);

// Both directions between date texts and day codes, counted from the school
// year that begins on StartUpDate's month and day (empty StartUpDate: the
// release's default start) and contains `today`, or in archive mode the
// archived school year, or once the start-up has set it the open school
// year (before it begins and after it has ended alike); the year
// StartUpDate is written with plays no part:
// - fewer than 4 characters: a day code, or a non-zero day number in digits
//   ("45" is the start + 44 days); gives "MM-DD-YY" (USA) or "DD-MM-YY",
//   the day the code names in that year;
// - 4 or more: a date text (its year is ignored; a trailing "-" is dropped);
//   gives its two-letter code, the month-day read as the entry window's
//   date box reads it (ReadDateBox, NearestToToday). Past the open school
//   year no code is made: a month and day then may name a day of the next.
// nullopt when the input, StartUpDate or the archive label cannot be read, or
// the month-day is no day of the open school year (29 Feb of a common year,
// a day before the year begins).
std::optional<std::string> TryConvertDateCode(const DateState& dates, std::string_view input,
                                              std::chrono::year_month_day today);
// As TryConvertDateCode, with an empty text for an input that cannot be read;
// callers holding text typed by a user use TryConvertDateCode and say why.
std::string ConvertDateCode(const DateState& dates, std::string_view input,
                            std::chrono::year_month_day today);

// The day number of the last day of the school year the codes count in (the
// day before the next start): 365, or 366 when the year holds 29 February.
// nullopt when StartUpDate or the archive label cannot be read.
std::optional<int> LastDayNumber(const DateState& dates, std::chrono::year_month_day today);

// A day as the entry grid holds it: "MM-DD" (usa) or "DD-MM".
std::string MonthDayOf(std::chrono::year_month_day date, bool usa);
// A day as a decoded day code reads: "MM-DD-YY" (usa) or "DD-MM-YY".
std::string DayText(std::chrono::year_month_day date, bool usa);
// The calendar day a stored day code names, counted in the school year the
// codes count in (TryConvertDateCode); nullopt when `code` is not two
// characters or no school year can be read.
std::optional<std::chrono::year_month_day> DayOfCode(const DateState& dates, std::string_view code,
                                                     std::chrono::year_month_day today);

// Why no day before the open school year can be entered: "The 2026-2027
// school year begins on Aug 1".
std::string OpenYearBeginsText(const DateState& dates);

// How a date box reads a month and day typed without a year. A year typed
// with the date always says which day is meant.
enum class MonthDayMeans {
    // The day nearest today: its date in the open school year when that is
    // today or past; a date still to come stands for the same month and day
    // just before the open year when that lies nearer today (in July "07-15"
    // is the day just past, "08-15" the one ahead; on August 1 "07-31" is
    // yesterday, no day of the year). The reading of a day something
    // happened on.
    NearestToToday,
    // Its date in the open school year, once the year has begun (before, as
    // NearestToToday): a period of the year ends on its own last days, in
    // January as in June.
    DayOfOpenYear,
};
// What a window asks of a date typed into its date box, beyond being a day
// of the open school year.
struct DateBoxRules {
    MonthDayMeans monthDay = MonthDayMeans::NearestToToday;
    bool notAfterToday = false;   // a date later than today (before the year: its first day) is refused
    bool keptAsMonthDay = false;  // the box keeps the month and day alone (the entry grid), so a
                                  // date typed with its year must be the day they name
};
inline constexpr std::string_view kOutsideOpenYearWarning =
    "Please enter a date inside the current school year.";
// The warning of a box without its own words for a date later than today.
inline constexpr std::string_view kAfterTodayWarning = "Please enter a date that is not later than today.";
enum class DateBoxProblem {
    None,
    NotADate,         // no date, or no day of the open year (29 February of a year without one)
    AfterToday,       // later than today in a box that takes no such day
    OutsideOpenYear,  // typed with a year that puts it outside the open year, or after its last day
    BeforeOpenYear,   // a day before the open year
    YearEnded,        // today lies past the open year: a month and day may name a day of the next
    TooFarAhead,      // further from today than its month and day can name, in a box that keeps them
};
inline constexpr std::string_view kTooFarFromTodayReason =
    "A day more than half a year from today cannot be entered here";
struct DateBoxReading {
    std::optional<std::string> code;                  // the day code; nullopt when refused
    std::optional<std::chrono::year_month_day> date;  // the day meant, also when refused for where it
                                                      // lies; nullopt when the text names no day
    std::string monthDay;                             // the day meant as the entry grid holds it
    DateBoxProblem problem = DateBoxProblem::None;
    std::string reason;  // the reason in words of every refusal but NotADate and AfterToday
};
// Reads a date typed into a window's date box: a day of the open school
// year (the archived year in an archive) as the box's rules read and take
// it, or the true reason it is refused. Every window reads its typed dates
// here, through its row of the date-box table (DateBoxes.h).
DateBoxReading ReadDateBox(const DateState& dates, std::chrono::year_month_day today, std::string dateBox,
                           DateBoxRules rules);
// The warning a window shows for a refused date box: the window's own text
// for the problem where it has one, else the reason in words; `notADate`
// for a text that names no day.
std::string DateBoxWarning(const DateBoxReading& reading, std::string_view notADate,
                           std::string_view afterToday = {}, std::string_view outsideOpenYear = {});

// The school year a day belongs to, by the first calendar year of its names:
// the school year (from StartUpDate's month and day, the release's default
// when empty) that holds the day is named for the calendar year in which
// its October falls ("vrs26" runs from AUG 1, 2026, a January year of 2026
// from JAN 1, 2026, a December one from DEC 1, 2025). nullopt when
// StartUpDate cannot be read.
std::optional<int> SchoolYearOf(const DateState& dates, std::chrono::year_month_day day);
// Where `day` lies against the open school year (dates.OpenYear): any day
// lies inside it before the start-up has set it, and in an archive, whose
// year the codes count in. Past it no day code is made or read: an entry
// dated then would land on the same day of the open year. Before it (a
// school prepares its year in the summer) the codes count in the open year,
// no day before its first has a code, and its first day stands for today
// where a code of today is needed (TODAY).
enum class DayInOpenYear { Before, Inside, Past };
DayInOpenYear PlaceInOpenYear(const DateState& dates, std::chrono::year_month_day day);
// Whether `day` lies inside the open school year (PlaceInOpenYear).
bool OpenSchoolYearHolds(const DateState& dates, std::chrono::year_month_day day);
// Why an entry is refused once today lies past the open school year.
inline constexpr std::string_view kSchoolYearEndedReason =
    "the school year has ended: please relaunch the program to begin the new one";

// Days from `dayCode` to today's code (dj).
int DaysSince(const DateState& dates, std::string_view dayCode);

// Takes the date order and today's date from the clock: sets USA, dj (today's
// code, the open year's first day's before that year begins; in an archive
// whose year has no 29 February, the 28th's on that day) and dt (dj
// decoded, two-digit year form; before the open year begins, today's own
// date, which every message and printout names). Returns false, leaving dj
// and dt as they were, when StartUpDate or the archive label cannot be read.
bool TODAY(DateState& dates, const Clock& clock);
// The day a box that takes only days of the open year up to today offers
// (the day a student's data are collected since, a report's or an
// analysis's last day): today's text, or before the open year begins the
// text of its first day.
std::string OpenYearDayText(const DateState& dates, std::chrono::year_month_day today);

}  // namespace varsen
