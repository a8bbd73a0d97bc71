#include <gtest/gtest.h>

#include "store/formats/CsvFields.h"

namespace varsen {
namespace {

TEST(CsvFields, EachFieldIsWrittenAsItMustBeAndReadsBackEqual) {
    struct Case {
        std::string text, written;
    };
    const std::vector<Case> cases{
        {"Lane Ruth", "Lane Ruth"},
        {"Lane, Ruth", "\"Lane, Ruth\""},
        {"O\"Neil", "\"O\"\"Neil\""},
        {"\"Moss\", Tom", "\"\"\"Moss\"\", Tom\""},
        {"", ""},
    };
    std::vector<std::string> all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.written);
        EXPECT_EQ(ReadCsvLine(c.written), std::vector<std::string>{c.text});
        all.push_back(c.text);
    }
    // One line of them all keeps every field in its column.
    EXPECT_EQ(ReadCsvLine(CsvLine(all)), all);
}

TEST(CsvFields, LinesOfOtherWritersRead) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases{
        // Blanks around an unquoted field are no part of it; quoted, they are.
        {" pub , /srv/shared ", {"pub", "/srv/shared"}},
        {"\" a \",b", {" a ", "b"}},
        // Text after a closing quote is dropped; a quote never closed runs on.
        {"\"a\"x,b", {"a", "b"}},
        {"a,\"b, c", {"a", "b, c"}},
        {"a,", {"a", ""}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCsvLine(c.line), c.fields) << c.line;
}

}  // namespace
}  // namespace varsen
