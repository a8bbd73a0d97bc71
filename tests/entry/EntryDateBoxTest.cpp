#include <gtest/gtest.h>

#include "entry/EntryWindow.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

// A fresh entry window's date box holds today, and the box takes it: on a
// January school whose start was written in 2008, and on any school once the
// clock has passed into a later school year than its start's.
TEST(EntryDateBox, TodayIsADateTheBoxTakes) {
    struct Case {
        const char* start;
        int y;
        unsigned m, d;
        bool usa;
        const char* box;
    };
    const Case cases[] = {
        {"01-01-08", 2026, 3, 1, true, "03-01"},     {"01-01-08", 2026, 3, 1, false, "01-03"},
        {"01-01-08", 2026, 3, 15, true, "03-15"},    {"01-01-08", 2026, 12, 31, true, "12-31"},
        {"AUG 1, 2026", 2028, 3, 15, true, "03-15"}, {"AUG 1, 2026", 2026, 10, 15, true, "10-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.box);
        test::FakePlatform fakes;
        Workspace ws;
        ws.platform = fakes.Wire();
        fakes.clock.Set(c.y, c.m, c.d);
        fakes.clock.monthFirst = c.usa;
        ws.dates.StartUpDate = c.start;
        ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        EXPECT_EQ(TodayDateBox(ws), c.box);
        EXPECT_EQ(GridDate(ws, TodayDateBox(ws)), c.box);
    }
}

}  // namespace
}  // namespace varsen
