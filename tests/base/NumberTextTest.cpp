/*
 * Checks, from tables of input and expected result, how numbers become text, how text is read as
 * numbers, and how a part of a whole becomes a percentage.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/NumberText.h"

namespace varsen {
namespace {

TEST(NumberText, LeadingBlankForNumbersThatAreNotNegative) {
    // LONG_MIN has no positive counterpart in a long, so formatting that negated it would
    // overflow.
    const std::vector<std::pair<long, std::string>> cases{
        {0, " 0"}, {12, " 12"}, {-3, "-3"}, {9000, " 9000"}, {LONG_MIN, std::to_string(LONG_MIN)}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(NumberText(n), text) << n;
}

TEST(NumberText, BoxesReadByTheirLeadingNumber) {
    // Reading skips leading blanks and stops at the first non-digit, so "3.9" gives 3. A sign must
    // touch its digits, and longer values are held at 999,999,999 in either direction.
    const std::vector<std::pair<std::string, long>> cases{
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"12", 12},
        {"12abc", 12},
        {"  7 days", 7},
        {"-5", -5},
        {"+5", 5},
        {"- 5", 0},
        {"1 2", 1},
        {"3.9", 3},
        {"x12", 0},
        {"007", 7},
        {"4:30", 4},
        {"99999999999999999999", 999'999'999},
        {"-99999999999999999999", -999'999'999},
    };
    for (const auto& [text, n] : cases)
        EXPECT_EQ(LeadingNumber(text), n) << '"' << text << '"';
}

TEST(NumberText, RatiosKeepTheirFraction) {
    const std::vector<std::pair<std::string, double>> cases{
        {"1.25", 1.25}, {" 0.75 wide", 0.75}, {".5", 0.5}, {"-1.5", -1.5},
        {"2.", 2.0},    {"none", 0.0},        {"3", 3.0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(LeadingDecimal(text), value) << '"' << text << '"';
}

TEST(NumberText, PercentagesRoundHalvesAwayFromZero) {
    struct Case {
        long part, whole;
        const char* text;
    };
    // 1 of 8 is 12.5, which becomes 13, and -1 of 8 becomes -13. -1 of 1000 rounds to zero and
    // shows no minus sign; a whole of zero gives empty text.
    const std::vector<Case> cases{
        {253, 1000, "25%"}, {1, 8, "13%"},    {1, 200, "1%"}, {1, 201, "0%"},  {3, 8, "38%"},
        {0, 7, "0%"},       {7, 7, "100%"},   {5, 4, "125%"}, {-1, 8, "-13%"}, {1, -8, "-13%"},
        {-1, -8, "13%"},    {-1, 1000, "0%"}, {2, 3, "67%"},  {1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentText(c.part, c.whole), c.text) << c.part << "/" << c.whole;
}

}  // namespace
}  // namespace varsen
