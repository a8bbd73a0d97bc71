#include "store/records/DateBoxes.h"

#include <algorithm>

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

std::string_view RuleWords(DateRule rule) {
    switch (rule) {
        case DateRule::OpenYear:
            return "a day of the open year, a month and day the one nearest today";
        case DateRule::EntryGrid:
            return "a day of the open year its month and day name, the one nearest today";
        case DateRule::UpToToday:
            return "a day of the open year up to today, a month and day the one nearest today";
        case DateRule::AnyDayOfYear:
            return "any day of the open year, a month and day its day in the year";
    }
    return {};
}

const DateBoxRow& RowOf(DateBox box) {
    return *std::find_if(kDateBoxes.begin(), kDateBoxes.end(),
                         [box](const DateBoxRow& row) { return row.box == box; });
}

DateBoxReading ReadDateBox(const DateState& dates, year_month_day today, DateBox box, std::string text) {
    return ReadDateBox(dates, today, std::move(text), RulesOf(RowOf(box).rule));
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
    if (reading.date != to) {
        step.refusal.problem = DateBoxProblem::TooFarAhead;
        step.refusal.reason = std::string(kTooFarFromTodayReason);
        return step;
    }
    // The box moves through days without a code (before the year begins the
    // entry window shows today, and is stepped into the year), but does not
    // step from a day of the year out of it.
    const bool leavesTheYear = reading.problem == DateBoxProblem::BeforeOpenYear ||
                               reading.problem == DateBoxProblem::OutsideOpenYear;
    if (from.code && leavesTheYear) {
        step.refusal = reading;
        return step;
    }
    step.text = shown;
    return step;
}

}  // namespace varsen
