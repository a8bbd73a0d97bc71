/*
 * Reads typed date texts for three kinds of date box against one fixed day, 20 November 2026, and
 * checks which problem each reading reports and that a day code comes back exactly when there is
 * none.
 */
#include <gtest/gtest.h>

#include "store/StoreFilesFixture.h"
#include "store/WorkspaceRules.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

using DateBoxTest = StoreFilesFixture;

// The typed-date rules every window shares, against today (the fixture's
// clock) and the school year the day codes count in.
TEST_F(DateBoxTest, DateBoxRulesRefuseFutureDatesAndOtherYears) {
    fakes.clock.Set(2026, 11, 20);
    ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    struct Case {
        const char* text;
        DateBox box;
        DateBoxProblem problem;
    };
    // The box decides about days to come: 11/21 is one day ahead, which HistoryEditor refuses and
    // Entry takes. The open year binds all three boxes: RestartMarker takes 7/30/2027, still
    // inside it, and refuses 9/3/2027.
    const Case cases[] = {
        {"11/20", DateBox::HistoryEditor, DateBoxProblem::None},
        {"11/21", DateBox::HistoryEditor, DateBoxProblem::AfterToday},
        {"11/21", DateBox::Entry, DateBoxProblem::None},
        {"9/3/2026", DateBox::HistoryEditor, DateBoxProblem::None},
        {"9/3/2019", DateBox::HistoryEditor, DateBoxProblem::OutsideOpenYear},
        {"9/3/2019", DateBox::Entry, DateBoxProblem::OutsideOpenYear},
        {"9/3/2027", DateBox::RestartMarker, DateBoxProblem::OutsideOpenYear},
        {"7/30/2027", DateBox::RestartMarker, DateBoxProblem::None},
        {"13/40", DateBox::HistoryEditor, DateBoxProblem::NotADate},
    };
    for (const Case& c : cases) {
        const DateBoxReading reading = ReadDateBox(ws, c.box, c.text);
        EXPECT_EQ(reading.problem, c.problem) << c.text;
        EXPECT_EQ(reading.code.has_value(), c.problem == DateBoxProblem::None) << c.text;
    }
}

}  // namespace
}  // namespace varsen::test
