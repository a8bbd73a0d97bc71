/*
 * Runs student names through the helpers that reorder, capitalise, tag and compare them, and typed
 * answers through the check that tells a student number from a name. Two tables share one row
 * shape: plain text goes in as written, accented text only after conversion to cp1252. No state
 * passes between the tests.
 */
#include <gtest/gtest.h>

#include "base/Cp1252.h"
#include "store/lookup/StudentLookup.h"
#include "store/records/Names.h"

namespace varsen {
namespace {

TEST(NamesTest, NameForms) {
    struct Case {
        const char* text;
        std::string firstLast, lastCommaFirst, capitalized;
    };
    // The first blank ends the surname, so a leading blank leaves it empty: " lane ruth" becomes
    // "lane ruth ". A bracketed number in front stops the reordering but not the comma.
    // Capitalising leaves a third word alone, as in "O'neil Mary ann".
    const Case cases[] = {
        {"Lane Ruth", "Ruth Lane", "Lane, Ruth", "Lane Ruth"},
        {"ruth lane", "lane ruth", "ruth, lane", "Ruth Lane"},
        {"Van Buren Martin", "Buren Martin Van", "Van, Buren Martin", "Van Buren Martin"},
        {"Lane", "Lane", "Lane", "Lane"},
        {"Lane  Ruth", "Lane", "Lane,  Ruth", "Lane  Ruth"},
        {"Lane Ruth                   ", "Ruth Lane", "Lane, Ruth", "Lane Ruth"},
        {"[1234] Ruth Lane", "[1234] Ruth Lane", "[1234], Ruth Lane", "[1234] Ruth Lane"},
        {"o'neil mary ann", "mary ann o'neil", "o'neil, mary ann", "O'neil Mary ann"},
        {" lane ruth", "lane ruth ", ", lane ruth", " lane ruth"},
        {"* lane", "lane *", "*, lane", "* Lane"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(NameToFirstLast(c.text), c.firstLast);
        EXPECT_EQ(NameToLastCommaFirst(c.text), c.lastCommaFirst);
        EXPECT_EQ(CapitalizeName(c.text), c.capitalized);
    }
    EXPECT_EQ(RemoveFirstComma("Lane, Ruth, Jr"), "Lane Ruth, Jr");

    // cp1252 letters are capitalised as ASCII ones are (texts written here in UTF-8).
    const Case accented[] = {
        {"élise abel", "abel élise", "élise, abel", "Élise Abel"},
        {"eve édouard", "édouard eve", "eve, édouard", "Eve Édouard"},
        {"šara ÿves", "ÿves šara", "šara, ÿves", "Šara Ÿves"},
        {"ßara öl", "öl ßara", "ßara, öl", "ßara Öl"},  // ß has no capital
    };
    for (const Case& c : accented) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // An accented letter here is one byte in cp1252 but two in UTF-8, so input and expected
        // text are both converted.
        const std::string text = Utf8ToCp1252(c.text);
        EXPECT_EQ(NameToFirstLast(text), Utf8ToCp1252(c.firstLast));
        EXPECT_EQ(NameToLastCommaFirst(text), Utf8ToCp1252(c.lastCommaFirst));
        EXPECT_EQ(CapitalizeName(text), Utf8ToCp1252(c.capitalized));
    }
}

TEST(NamesTest, TaggedNamesAndNumberAnswers) {
    EXPECT_EQ(TaggedName("1234      ", "Ruth Lane"), "[1234] Ruth Lane");
    const auto parts = ParseTaggedName("[1234] Ruth Lane");
    // Stops the test before an empty result is dereferenced.
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->number, "1234");
    EXPECT_EQ(parts->displayName, "Ruth Lane");
    EXPECT_FALSE(ParseTaggedName("Ruth Lane"));
    EXPECT_FALSE(ParseTaggedName("[1234 Ruth Lane"));

    // Letter case and trailing blanks don't count, but accents do: é matches É, not E.
    EXPECT_TRUE(SameStudentName("McDonald Ann   ", "Mcdonald Ann"));
    EXPECT_FALSE(SameStudentName("McDonald Ann", "McDonald Anne"));
    EXPECT_TRUE(SameStudentName(Utf8ToCp1252("Eve Édouard"), Utf8ToCp1252("EVE éDOUARD ")));
    EXPECT_FALSE(SameStudentName(Utf8ToCp1252("Eve Édouard"), "Eve Edouard"));

    // Value matters as well as form: 0.6 counts as a number, while 0.4 is refused along with 0 and
    // 000.
    for (const char* number : {"vrs12", "12345", "0045", "7b", "0.6", "-3", " 12"})
        EXPECT_TRUE(IsStudentNumberAnswer(number)) << number;
    // Case matters too: vrs12 is accepted above, VRS12 and Vrs12 are not.
    for (const char* name : {"VRS12", "000", "0", "0.4", "lane", "Vrs12", "e5", "inf lane"})
        EXPECT_FALSE(IsStudentNumberAnswer(name)) << name;
}

}  // namespace
}  // namespace varsen
