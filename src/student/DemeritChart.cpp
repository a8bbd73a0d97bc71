/*
 * Works out the demerit chart by evaluating the current student once for each charted day, and
 * picks the colours for its bars and their text.
 */
#include "student/DemeritChart.h"

#include <algorithm>
#include <chrono>

#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/DayCode.h"
#include "store/rules/Validation.h"

namespace varsen {

DemeritChart BuildDemeritChart(const Workspace& ws) {
    using namespace std::chrono;
    DemeritChart chart;
    chart.name = NameWorkOf(ws);
    const year_month_day today = Today(ws);
    const int todayNumber = DecodeDayNumber(ws.dates.dj);
    for (int i = 0; i < kChartDays; ++i) {
        // Calendar arithmetic carries over month ends: on 5 March of a common year, bar 0 is 19
        // February.
        chart.dayOfMonth[static_cast<std::size_t>(i)] = static_cast<int>(
            static_cast<unsigned>(year_month_day(sys_days(today) + days(i - kChartToday)).day()));
        // If today is day 10, bar 0 is day -4 and bar 5 is day 1, the first one evaluated.
        const int day = todayNumber + i - kChartToday;
        int value = 0;
        // Before the first day of the school year no entry counts.
        if (day >= 1) {
            // A fresh copy for each bar keeps one day's evaluation out of the next.
            StudentRecord copy = ws.store.CurrentStudent;
            EvaluateStudentRecordAsOf(copy, ws.store.extensions, ws.site, ws.settings, ws.dates,
                                      EncodeDayNumber(day));
            value = std::atoi(copy.Demerits().c_str());
        }
        chart.values[static_cast<std::size_t>(i)] = value;
        chart.largest = std::max(chart.largest, value);
    }
    return chart;
}

// Each limit is inclusive, and the first that fits decides, so the order of the tests matters.
std::uint32_t BarColourBgr(const SiteState& site, int demerits) {
    if (demerits <= site.VarsenOneMax)
        return kChartGreen;
    if (demerits <= site.VarsenTwoMax)
        return kChartBlue;
    if (demerits <= site.VarsenThreeMax)
        return kChartYellow;
    return kChartRed;
}

std::uint32_t BarTextColourBgr(int bar) {
    if (bar < kChartToday)
        return kChartBlack;
    return bar == kChartToday ? kChartBlue : kChartGray;
}

}  // namespace varsen
