#include "maintenance/ImportFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varsen::test {
namespace {

TEST(ImportFileTest, CommaAndTabFilesSplitAlike) {
    struct Case {
        std::string line;
        char delimiter;
    };
    const std::vector<std::string> expected = {"1001", "Baker, Ann", "say \"hi\"", "", "x y"};
    for (const Case& c : {Case{"1001, \"Baker, Ann\",\"say \"\"hi\"\"\",, x y ", ','},
                          Case{"1001\t\"Baker, Ann\"\t\"say \"\"hi\"\"\"\t\t x y ", '\t'}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ImportDelimiter(c.line), c.delimiter);
        EXPECT_EQ(ImportFields(c.line, c.delimiter), expected);
    }
    // Once the first line holds a tab, a comma is part of a field.
    EXPECT_EQ(ImportFields("Lane, Mary\t1002", '\t'), (std::vector<std::string>{"Lane, Mary", "1002"}));
}

TEST(ImportFileTest, NumbersMeetAsNumbersOnlyWhenBothAreDigits) {
    struct Case {
        const char* file;
        const char* stored;
        bool match;
    };
    for (const Case& c : {Case{"00457", "457       ", true}, Case{" 457 ", "457", true},
                          Case{"000", "0", true}, Case{"457A", "457B", false}, Case{"A457", "A457", true},
                          Case{"0457A", "457A", false}, Case{"457", "457A", false}}) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.stored);
        EXPECT_EQ(ImportNumberKey(c.file) == ImportNumberKey(c.stored), c.match);
    }
    EXPECT_EQ(ImportNumberKey("   "), "");
}

TEST(ImportFileTest, GradeFieldsGiveTheirCode) {
    struct Case {
        const char* value;
        std::optional<char> code;
    };
    for (const Case& c : {Case{"3.6", '4'}, Case{"10", 'A'}, Case{"12", 'C'}, Case{"13", ' '}, Case{"0", 'K'},
                          Case{"K", 'K'}, Case{"2.5", '2'}, Case{"3.5", '4'}, Case{"-1", ' '},
                          Case{"", std::nullopt}, Case{"senior", std::nullopt}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ImportGradeCode(c.value), c.code);
    }
}

}  // namespace
}  // namespace varsen::test
