#pragma once
#include <chrono>

namespace varsen {

struct LocalDateTime {
    std::chrono::year_month_day date{};
    std::chrono::hh_mm_ss<std::chrono::seconds> time{std::chrono::seconds{0}};
};

// Today's date and time, and the order of the system's short dates.
class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
    // True when short dates put the month first (the US order).
    virtual bool MonthFirst() const = 0;
};

}  // namespace varsen
