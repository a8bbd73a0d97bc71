/*
 * Checks how the infraction and minor code lists become rows for the page, and which edited lists
 * are turned down because they would not read back from the file. Rows come from the parallel
 * fields of SiteState, where position n in the codes, the demerits and the names describes one
 * item. The direct codes get the same kind of check, plus a proposal for the next free letter.
 */
#include "site/CodeLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/formats/SiteFile.h"
#include "store/formats/SiteState.h"

namespace varsen {
namespace {

// The loader keeps the items in demerit order; the page shows them by code,
// with the flag that wins and the 50th-place digit blanked.
TEST(CodeListItems, ShowsTheLoadedItemsByCodeWithTheirFlags) {
    SiteState site;
    // Code, demerit and name pair up by position: D has demerit 0 and the name Late. Code 0 with
    // the absence name does not appear in the expected rows.
    site.InfractionCodes = "0DBCA";
    site.InfractionDemerits = "00123";
    const std::string digitAt50 = std::string(49, 'x') + "7 tail";
    site.InfractionNames = {kAbsenceName, "Late", "Gum", "Fighting", std::string(49, 'y') + "5"};
    // C stands in both flag lists and comes out with '^', so the call-home mark wins over '+'.
    site.FadingInfractionCodes = "BC";
    site.CallHomeInfractionCodes = "C";
    site.MinorCodes = "NM";
    site.MinorDemerits = "12";
    site.MinorNames = {"Hall pass", digitAt50};

    EXPECT_EQ(
        CodeListItems(site, CodeList::Infractions),
        (std::vector<std::string>{"A 3 " + std::string(49, 'y'), "B 1+Gum", "C 2^Fighting", "D 0 Late"}));
    EXPECT_EQ(CodeListItems(site, CodeList::Minors),
              (std::vector<std::string>{"M 2 " + std::string(49, 'x') + "  tail", "N 1 Hall pass"}));
    EXPECT_EQ(CodeListLine("B 3 Tardy"), "B3 Tardy");
}

TEST(CodeListProblem, RefusesWhatWouldNotReadBack) {
    std::vector<std::string> full;
    // Holds 50 different codes, so the index below stays inside it while kMaxInfractions is at
    // most 50. ',' and '!' are left out because they are refused as codes further down.
    const std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789[]$%^&*(){}<>?~";
    for (std::size_t i = 0; i < kMaxInfractions; ++i)
        full.push_back(CodeListItem(codes[i], '1', ' ', "Item"));
    struct Case {
        const char* name;
        std::vector<std::string> items;
        bool refused;
    };
    std::vector<std::string> overFull = full;
    overFull.push_back(CodeListItem('~', '1', ' ', "One more"));
    const std::vector<Case> cases = {
        {"plain items", {"A 1 Tardy", "B 3^Fighting"}, false},
        {"a full list", full, false},
        {"one item past the capacity", overFull, true},
        {"the triggered detention's code", {"A 1 Tardy", ": 3 Triggered"}, false},
        {"a separator as code", {"A 1 Tardy", ", 3 Comma"}, true},
        {"a control character as code", {"A 1 Tardy", "\x01 3 Bell"}, true},
        {"a code that makes a comment line", {"! 3 Shout"}, true},
        {"the same code twice", {"A 1 Tardy", "A 2 Late"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodeListProblem(CodeList::Infractions, c.items).has_value(), c.refused)
            << c.name << ": " << CodeListProblem(CodeList::Infractions, c.items).value_or("");
}

TEST(DirectCodes, ProposeTheFirstFreeLetterAndRefuseWhatWouldNotReadBack) {
    EXPECT_EQ(ProposeDirectCode("abcdefghz"), 'i');
    EXPECT_EQ(ProposeDirectCode("abdefghz"), 'c');
    // With the whole alphabet in use there is no letter to propose, and the result is 0.
    EXPECT_EQ(ProposeDirectCode(kDirectAlphabet), 0);

    EXPECT_FALSE(DirectListProblem({"a fighting", "z << see student folder >>"}));
    EXPECT_TRUE(DirectListProblem({"a fighting", "done"}));
    EXPECT_TRUE(DirectListProblem({"a fighting", ", comma"}));
}

}  // namespace
}  // namespace varsen
