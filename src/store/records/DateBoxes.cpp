#include "store/records/DateBoxes.h"

#include <optional>
#include <string>
#include <utility>

#include "store/records/StoreState.h"

namespace varsen {

using namespace std::chrono;

DateBoxRules RulesOf(DateRule rule) {
    switch (rule) {
        case DateRule::OpenYear:
            return {};
        case DateRule::EntryGrid:
            return {.keptAsMonthDay = true};
        case DateRule::UpToToday:
            return {.notAfterToday = true};
        case DateRule::AnyDayOfYear:
            return {.monthDay = MonthDayMeans::DayOfOpenYear};
    }
    return {};
}

const DateBoxRow& RowOf(DateBox box) {
    return kDateBoxes.at(static_cast<std::size_t>(box));
}

DateBoxReading ReadDateBox(const DateState& dates, year_month_day today, DateBox box, std::string text) {
    return ReadDateBox(dates, today, std::move(text), RulesOf(RowOf(box).rule));
}

LeftDateBox LeaveDateBox(const DateState& dates, year_month_day today, DateBox box, std::string typed,
                         const std::optional<LeftDateBox>& before) {
    if (before && before->reading.code && typed == before->shown)
        return *before;
    LeftDateBox left;
    left.reading = ReadDateBox(dates, today, box, typed);
    left.shown = left.reading.code ? left.reading.monthDay : std::move(typed);
    return left;
}

DateBoxReading ReadLeftDateBox(const DateState& dates, year_month_day today, DateBox box, std::string text,
                               const std::optional<LeftDateBox>& left) {
    if (left && left->reading.code && left->reading.date && text == left->shown)
        return ReadDateBox(dates, today, box, DayText(*left->reading.date, dates.USA));
    return ReadDateBox(dates, today, box, std::move(text));
}

DateBoxStep StepDateBox(const DateState& dates, year_month_day today, DateBox box, std::string_view text,
                        int days) {
    DateBoxStep step;
    const DateBoxReading from = ReadDateBox(dates, today, box, std::string(text));
    if (!from.date) {
        step.refusal = from;
        return step;
    }
    const year_month_day to{sys_days{*from.date} + std::chrono::days{days}};
    const std::string shown =
        RowOf(box).form == DateForm::MonthDay ? MonthDayOf(to, dates.USA) : DayText(to, dates.USA);
    const DateBoxReading reading = ReadDateBox(dates, today, box, shown);
    // The box does not step from a day of the year out of it, and says so
    // in the words of the year's first or last day, also where the month
    // and day shown would be read as another day.
    if (from.code) {
        const DateBoxReading full =
            reading.date == to ? reading : ReadDateBox(dates, today, box, DayText(to, dates.USA));
        if (full.problem == DateBoxProblem::BeforeOpenYear ||
            full.problem == DateBoxProblem::OutsideOpenYear) {
            step.refusal = full;
            return step;
        }
    }
    if (reading.date != to) {
        step.refusal.problem = DateBoxProblem::TooFarAhead;
        step.refusal.reason = std::string(kTooFarFromTodayReason);
        return step;
    }
    // The box moves through days without a code: before the year begins the
    // entry window shows today, and is stepped into the year.
    step.text = shown;
    return step;
}

}  // namespace varsen
