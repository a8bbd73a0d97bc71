#pragma once
// The demerit history chart: the current student's demerits on each of the
// 29 days from 14 days before today to 14 days after, each worked out on a
// copy of the record as of that day, against the site's level thresholds.
// Nothing is written and today's code stays as it is.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;
struct SiteState;

inline constexpr int kChartDays = 29;
inline constexpr int kChartToday = 14;  // the bar of today
inline constexpr std::string_view kChartCaption = "History of Demerits";
inline constexpr std::string_view kChartPastText = "Past Dates and Demerits are shown in black.";
inline constexpr std::string_view kChartProjectedText = "Projected Dates and Demerits are shown in gray.";
inline constexpr std::string_view kChartDemeritsLegend = "[Demerits]";
inline constexpr std::string_view kChartDemeritsLegendMax = "[Demerits - Maximum shown 99 per day]";

// Colours as blue-green-red numbers.
inline constexpr std::uint32_t kChartGreen = 65280;
inline constexpr std::uint32_t kChartBlue = 16711680;
inline constexpr std::uint32_t kChartYellow = 65535;
inline constexpr std::uint32_t kChartRed = 255;
inline constexpr std::uint32_t kChartGray = 8421504;
inline constexpr std::uint32_t kChartBlack = 0;
inline constexpr std::uint32_t kChartSilver = 12632256;

struct DemeritChart {
    std::array<int, kChartDays> values{};      // bar i: the day today - 14 + i
    std::array<int, kChartDays> dayOfMonth{};  // the day of the month of bar i
    int largest = 0;
    std::string name;  // the student's name, given names first
};

// The values of the current student's chart.
DemeritChart BuildDemeritChart(const Workspace& ws);

// The bar's colour for `demerits`: green up to the highest of level One, blue
// up to that of Two, yellow up to that of Three, red above.
std::uint32_t BarColourBgr(const SiteState& site, int demerits);
// The colour of bar i's value and day number: black before today, blue
// today, gray after.
std::uint32_t BarTextColourBgr(int bar);

}  // namespace varsen
