#include <gtest/gtest.h>

#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

using DateBoxTest = StoreFilesFixture;

// The typed-date rules every window shares, against today (the fixture's
// clock) and the school year the day codes count in.
TEST_F(DateBoxTest, DateBoxRulesRefuseFutureDatesAndOtherYears) {
    fakes.clock.Set(2026, 11, 20);
    ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    const DateBoxRules strict{true, true};
    struct Case {
        const char* text;
        DateBoxRules rules;
        DateBoxProblem problem;
    };
    const Case cases[] = {
        {"11/20", strict, DateBoxProblem::None},
        {"11/21", strict, DateBoxProblem::AfterToday},
        {"11/21", {}, DateBoxProblem::None},
        {"9/3/2026", strict, DateBoxProblem::None},
        {"9/3/2019", strict, DateBoxProblem::OutsideOpenYear},
        {"9/3/2019", {}, DateBoxProblem::None},
        {"13/40", strict, DateBoxProblem::NotADate},
    };
    for (const Case& c : cases) {
        const DateBoxReading reading = ReadDateBox(ws, c.text, c.rules);
        EXPECT_EQ(reading.problem, c.problem) << c.text;
        EXPECT_EQ(reading.code.has_value(), c.problem == DateBoxProblem::None) << c.text;
    }
}

}  // namespace
}  // namespace varsen::test
