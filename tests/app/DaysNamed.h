#pragma once
// What a day's messages may name: only days that happened.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace varsen::test {

// Every day a text names ("07-14-26", "7/14/2026") is one that happened,
// and none lies a year or more back.
inline void ExpectOnlyDaysThatHappened(const std::vector<std::string>& texts,
                                       std::chrono::year_month_day today) {
    using namespace std::chrono;
    static const std::regex dayText(R"((\d{1,2})[-/](\d{1,2})[-/](\d{4}|\d{2})\b)");
    for (const std::string& text : texts) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), dayText); it != std::sregex_iterator();
             ++it) {
            const int y = std::stoi((*it)[3]);
            const year_month_day named{year{y < 100 ? 2000 + y : y},
                                       month{static_cast<unsigned>(std::stoi((*it)[1]))},
                                       day{static_cast<unsigned>(std::stoi((*it)[2]))}};
            EXPECT_LE(sys_days{named}, sys_days{today}) << text;
            EXPECT_GT(sys_days{named}, sys_days{today} - days{365}) << text;
        }
    }
}

}  // namespace varsen::test
