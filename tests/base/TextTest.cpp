#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"

namespace varsen {
namespace {

// A box quotes what a file holds in a few readable lines, whatever the file
// holds: a line of megabytes, thousands of lines, control characters.
TEST(Text, AnExcerptOfWhatAFileHoldsIsBoundedAndReadable) {
    struct Case {
        std::string text;
        std::string excerpt;
    };
    const std::string longLine(16 << 20, 'x');
    std::string manyLines;
    for (int i = 0; i < 1000; ++i)
        manyLines += "line " + std::to_string(i) + "\r\n";
    const std::vector<Case> cases = {
        {"Done: a batch of 3 infractions", "Done: a batch of 3 infractions"},
        {"", ""},
        {longLine, std::string(kExcerptLength, 'x') + "..."},
        {std::string(kExcerptLength, 'y'), std::string(kExcerptLength, 'y')},
        {manyLines, "line 0\nline 1\nline 2..."},
        {"one\r\ntwo\nthree\r\n", "one\ntwo\nthree"},
        {"a\tb\x1b[2Jc\rd\x7f", "a?b?[2Jc?d?"},
        {"one\n\n\nfour", "one\n\n..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintableExcerpt(c.text), c.excerpt) << c.text.substr(0, 40);
    EXPECT_EQ(PrintableExcerpt("Adams Ann\nBaker Bob", 5, 1), "Adams...");
}

}  // namespace
}  // namespace varsen
