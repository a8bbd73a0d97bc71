/*
 * Lays out the pieces of a log line: columns, rules, dates and times, each returned as a new
 * string.
 */
#include "base/LogFormat.h"

#include <cstdio>

namespace varsen {

std::string PrintZoneLine(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // The division finds the zone the cursor stands in and the + 1 moves to the next. A
            // line of 10 characters is padded to 14, one of exactly 14 to 28, so at least one
            // blank separates two items.
            std::size_t next = (line.size() / kPrintZoneWidth + 1) * kPrintZoneWidth;
            line.resize(next, ' ');
        }
        line += items[i];
    }
    return line;
}

std::string RuleLine(std::size_t n, char c) {
    return std::string(n, c);
}

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

std::string ShortDateText(const std::chrono::year_month_day& date, bool monthFirst) {
    char buf[32];
    unsigned m = static_cast<unsigned>(date.month());
    unsigned d = static_cast<unsigned>(date.day());
    int y = static_cast<int>(date.year());
    if (monthFirst) {
        std::snprintf(buf, sizeof buf, "%u/%u/%d", m, d, y);
    } else {
        std::snprintf(buf, sizeof buf, "%u/%u/%d", d, m, y);
    }
    return buf;
}

std::string LongTimeText(const std::chrono::hh_mm_ss<std::chrono::seconds>& time, bool monthFirst) {
    char buf[32];
    long h = time.hours().count();
    long m = time.minutes().count();
    long s = time.seconds().count();
    if (monthFirst) {
        // Hours 0 and 12 both leave 0 and must show as 12: hour 0 is 12 AM, 12 is 12 PM, 13 is 1
        // PM.
        long h12 = h % 12 == 0 ? 12 : h % 12;
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld %s", h12, m, s, h < 12 ? "AM" : "PM");
    } else {
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", h, m, s);
    }
    return buf;
}

std::string DateTimeText(const LocalDateTime& now, bool monthFirst) {
    return ShortDateText(now.date, monthFirst) + " " + LongTimeText(now.time, monthFirst);
}

}  // namespace varsen
