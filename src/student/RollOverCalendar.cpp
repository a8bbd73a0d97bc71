/*
 * Builds the calendar in two passes over the same cells. The first dates the days up to today and
 * marks them shown; the second walks the student's history and adds squares and demerits to those
 * cells. The second pass relies on the first, since it skips cells not marked shown, and on
 * entries coming newest first, since it stops at the first one that is too old.
 */
#include "student/RollOverCalendar.h"

#include <chrono>
#include <cstdio>

#include "base/Text.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/HistoryWalk.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

constexpr int kDaysShown = 14;

std::string TwoDigits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

// Reads the first character, so the cell must not be empty. The kind decides first: a minor entry
// holding the non-progressive mark stays yellow.
std::uint32_t SquareColour(std::string_view cell) {
    switch (cell[0]) {
        case kKindAssignment:
            return kSquareAssignment;
        case kKindMinor:
            return kSquareMinor;
        default:
            return Contains(cell, kNonProgressiveMark) ? kSquareNonProgressive : kSquareInfraction;
    }
}

}  // namespace

RollOverCalendar BuildRollOverCalendar(const Workspace& ws) {
    using namespace std::chrono;
    RollOverCalendar calendar;
    calendar.caption = std::string(kCalendarCaption) + NameWorkOf(ws) + " - " + ws.dates.dt;

    const year_month_day todayDate = Today(ws);
    // Cell dates come from the clock and entry ages from this number, so both must mean the same
    // day.
    const int today = DecodeDayNumber(ws.dates.dj);
    // Sunday is 1, Saturday 7.
    const int weekday = static_cast<int>(std::chrono::weekday(sys_days(todayDate)).c_encoding()) + 1;
    const int shortDays = ClampWindowDays(ws.site.ShortWindowDays);
    for (int i = kDaysShown, n = today; i >= 1; --i) {
        // Today always lands in the third week: on a Wednesday (4) it takes cell 17 and the oldest
        // day cell 4. The index runs from 1 to 20 at most.
        CalendarCell& cell = calendar.cells[static_cast<std::size_t>(weekday + i - 1)];
        const year_month_day date = sys_days(todayDate) - days(kDaysShown - i);
        cell.day = TwoDigits(static_cast<unsigned>(date.day()));
        // With 5 short days, i from 10 to 14 qualifies: today and the four days before.
        cell.shortWindow = i > kDaysShown - shortDays;
        cell.shown = true;
        // No day before the school year's first is shown.
        if (--n < 1)
            break;
    }

    const int nonProgDays = ClampWindowDays(ws.site.NonProgDays);
    int count = 0;
    int sum = 0;
    int lastDay = today;
    HistoryWalk walk(ws.store.CurrentStudent, ws.store.extensions, {.followLinks = false});
    while (walk.Next()) {
        const std::string_view entry = walk.Cell();
        const int day = DecodeDayNumber(entry.substr(6, 2));
        const int age = today - day;
        if (age > kDaysShown)
            break;
        if ((Contains(entry, kNonProgressiveMark) && age > nonProgDays) || age < 0)
            continue;
        if (entry[0] != kKindAssignment && entry[0] != kKindDetention && entry[0] != kKindMinor)
            continue;
        // The cell that shows the entry's day; an entry 14 days old has none.
        const int c = weekday + kDaysShown - 1 - age;
        // Mirrors the index of the first pass: on a Wednesday, an entry 3 days old goes to cell
        // 14.
        if (age >= kDaysShown || c < 0 || c >= kCalendarCells ||
            !calendar.cells[static_cast<std::size_t>(c)].shown)
            continue;
        CalendarCell& cell = calendar.cells[static_cast<std::size_t>(c)];
        // Count and sum belong to one day and restart when the walk reaches an earlier one.
        if (day < lastDay) {
            count = 0;
            sum = 0;
            lastDay = day;
        }
        // The ninth event turns the eighth square red, and count stays at 8 from then on; the
        // demerits are still added.
        if (count < kCalendarSquares) {
            cell.squares[static_cast<std::size_t>(count)] = SquareColour(entry);
        } else {
            count = kCalendarSquares - 1;
            cell.squares[kCalendarSquares - 1] = kSquareOverflow;
        }
        ++count;
        sum += DemeritsOfCell(ws.site, ws.settings, entry).demerits;
        cell.demerits = std::to_string(sum);
    }
    return calendar;
}

}  // namespace varsen
