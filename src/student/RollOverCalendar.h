#pragma once
// The 14-day roll-over calendar: the current student's last 14 days in three
// weeks of day cells (Sunday first), each with its day of the month, up to
// eight coloured squares for the infractions, minor infractions and direct
// assignments of that day, and the demerits they earned. Read from the 22
// cells of the student record's history; nothing is changed.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr int kCalendarCells = 21;
inline constexpr int kCalendarSquares = 8;
inline constexpr std::string_view kCalendarCaption = "14 Day Roll Over Window for ";

// Colours as blue-green-red numbers.
inline constexpr std::uint32_t kSquareWhite = 0xFFFFFF;
inline constexpr std::uint32_t kSquareInfraction = 12648384;      // light green
inline constexpr std::uint32_t kSquareNonProgressive = 16711680;  // blue
inline constexpr std::uint32_t kSquareMinor = 65535;              // yellow
inline constexpr std::uint32_t kSquareAssignment = 0;             // black
inline constexpr std::uint32_t kSquareOverflow = 255;             // red
inline constexpr std::uint32_t kShortWindowDayBgr = 16711680;     // blue

struct CalendarCell {
    bool shown = false;
    std::string day = "00";    // the day of the month, two digits
    bool shortWindow = false;  // the day lies in the short window: its number is blue
    std::array<std::uint32_t, kCalendarSquares> squares{kSquareWhite, kSquareWhite, kSquareWhite,
                                                        kSquareWhite, kSquareWhite, kSquareWhite,
                                                        kSquareWhite, kSquareWhite};
    std::string demerits;  // the day's sum; empty while no event is drawn
};

struct RollOverCalendar {
    std::string caption;
    std::array<CalendarCell, kCalendarCells> cells;
};

// The calendar of the current student for today (dates.dj and the clock's date).
RollOverCalendar BuildRollOverCalendar(const Workspace& ws);

}  // namespace varsen
