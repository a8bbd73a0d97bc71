/*
 * Checks the exact text of print-zone lines, numbers, booleans, times and dates by comparing each
 * result with a literal.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "base/LogFormat.h"

namespace varsen {
namespace {

TEST(LogFormat, PrintZonesNumbersAndTimes) {
    EXPECT_EQ(PrintZoneLine({"", "x"}), std::string(14, ' ') + "x");
    // Each ten-character item is padded with four blanks to fill its 14-column zone.
    EXPECT_EQ(PrintZoneLine({"12/14/2026", "1:05:09 PM", "text"}), "12/14/2026    1:05:09 PM    text");
    // An item that fills its zone pushes the next one a zone further.
    EXPECT_EQ(PrintZoneLine({std::string(14, 'a'), "b"}), std::string(14, 'a') + std::string(14, ' ') + "b");
    EXPECT_EQ(NumberText(57), " 57");
    EXPECT_EQ(NumberText(-3), "-3");
    EXPECT_EQ(BoolText(false), "False");
    using namespace std::chrono;
    EXPECT_EQ(LongTimeText(hh_mm_ss<seconds>{hours{0} + minutes{7}}, true), "12:07:00 AM");
    EXPECT_EQ(LongTimeText(hh_mm_ss<seconds>{hours{13} + minutes{7}}, false), "13:07:00");
    // The date is March 5, so with false the day comes before the month.
    EXPECT_EQ(ShortDateText(year{2026} / 3 / 5, false), "5/3/2026");
}

}  // namespace
}  // namespace varsen
