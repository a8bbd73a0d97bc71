#pragma once
// How the logs write dates, times, numbers and print zones, so that their
// lines keep the layout the stored logs have always had.
#include <string>
#include <vector>

#include "base/NumberText.h"
#include "platform/Clock.h"

namespace varsen {

constexpr std::size_t kPrintZoneWidth = 14;

// Items in print zones 14 columns wide: each item after the first starts at
// the first zone start after the cursor, so an empty first item leaves 14
// blanks and an item that fills its zone pushes the next one a zone further.
std::string PrintZoneLine(const std::vector<std::string>& items);
// A line of `n` copies of `c` ("=======").
std::string RuleLine(std::size_t n, char c = '=');
std::string BoolText(bool value);  // "True" / "False"
// The system's short date (M/D/YYYY month-first, else D/M/YYYY), its long
// time (h:mm:ss AM/PM month-first, else HH:mm:ss) and the two joined by a blank.
std::string ShortDateText(const std::chrono::year_month_day& date, bool monthFirst);
std::string LongTimeText(const std::chrono::hh_mm_ss<std::chrono::seconds>& time, bool monthFirst);
std::string DateTimeText(const LocalDateTime& now, bool monthFirst);

}  // namespace varsen
