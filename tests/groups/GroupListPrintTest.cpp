/*
 * Prints group lists onto a recording surface and checks where each text stands, on which page and
 * in which document. A test builds a printout from member rows and ticked columns, hands it to
 * PrintGroupList, and searches the recorded items by their text. The surface collects items across
 * calls, so a test that prints twice empties or replaces it in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "groups/GroupListPrint.h"
#include "printing/PagePrinter.h"
#include "support/Fakes.h"

namespace varsen::test {
namespace {

using Row = std::array<std::string, kMemberColumns>;

// Fills the cells in column order: the count, the name, then the nine optional columns. The
// default values all differ, so a search by text finds the one cell that is meant.
Row Member(std::string name, std::string roll = "ab", std::string advisor = "xy") {
    return Row{" 1",
               std::move(name),
               "555-0100      ",
               "1234      ",
               "two",
               std::move(roll),
               std::move(advisor),
               "9th",
               "10/20",
               " 4",
               "free"};
}

// The array has no values of its own until it is filled, so nothing may read it before that.
ListColumns AllTicked() {
    ListColumns ticked;
    ticked.fill(true);
    return ticked;
}

class GroupListPrintTest : public ::testing::Test {
protected:
    GroupListPrintTest() { settings.SchoolName = "Hill School"; }

    GroupListPrintout List(std::vector<Row> rows, ListColumns ticked = {}) {
        GroupListPrintout list;
        list.caption = "Roll Group: smit";
        list.today = "10/15/2026";
        list.rows = std::move(rows);
        list.ticked = ticked;
        list.rating = "Group rating: 06.00";
        return list;
    }

    // The x of the first text printed as `text` (-1 when never printed).
    int XOf(const std::string& text) const {
        for (const auto& item : printer.items) {
            if (item.text == text)
                return item.x;
        }
        return -1;
    }
    // Compares whole texts, so looking for " 1." does not also count " 11." or " 120.".
    long Count(const std::string& text) const {
        return std::count_if(printer.items.begin(), printer.items.end(),
                             [&](const auto& item) { return item.text == text; });
    }

    RecordingPrintSurface printer;
    SettingsState settings;
    // Declared after the surface and the settings, because members are built in this order and its
    // initialiser uses both.
    PagePrinter page{printer, settings};
};

TEST_F(GroupListPrintTest, EachTickedColumnMovesTheFollowingStopsRightByItsWidth) {
    const GroupListTabs all = GroupListTabStops(AllTicked());
    EXPECT_EQ(all.countTab, 1000);
    EXPECT_EQ(all.nameTab, 1100);
    // Each stop is the one before plus the width of the ticked column there: the phone column
    // takes 1350, from 3100 to 4450, and the next takes 1200, to 5650.
    EXPECT_EQ(all.columnTab,
              (std::array<int, kOptionalListColumns>{3100, 4450, 5650, 6400, 7150, 7900, 8500, 9500, 10500}));
    const GroupListTabs none = GroupListTabStops({});
    // An unticked column adds no width, so all nine stops stay at the first one, 3100.
    for (int tab : none.columnTab)
        EXPECT_EQ(tab, 3100);

    // Printed with every box ticked, each heading and each cell stands at its stop.
    PrintGroupList(page, List({Member("Doe, Jo")}, AllTicked()));
    const std::array<std::string, kOptionalListColumns> headings{
        "Phone", "Stu. ID", "VR", "Roll", "Adv", "Grade", "Day Back", "Total DM", "Current Status"};
    const Row row = Member("Doe, Jo");
    EXPECT_EQ(XOf("Name"), 1100);
    EXPECT_EQ(XOf("Doe, Jo"), 1100);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        EXPECT_EQ(XOf(headings[i]), all.columnTab[i]) << headings[i];
        // The optional cells start at index 2, after the count and the name.
        EXPECT_EQ(XOf(row[i + 2]), all.columnTab[i]) << row[i + 2];
    }
    // The count ends at its stop.
    EXPECT_EQ(XOf(" 1.") + printer.TextWidth(" 1."), 1000);

    // With nothing ticked only the count and the name are printed.
    printer.items.clear();
    PrintGroupList(page, List({Member("Doe, Jo")}));
    for (std::size_t i = 0; i < headings.size(); ++i) {
        EXPECT_EQ(XOf(headings[i]), -1) << headings[i];
        EXPECT_EQ(XOf(row[i + 2]), -1) << row[i + 2];
    }
    EXPECT_EQ(XOf("Doe, Jo"), 1100);
}

TEST_F(GroupListPrintTest, ANameWiderThanTheColumnIsCutToItsLongestFittingBeginning) {
    // The recorder's 10-point characters are 120 twips wide: 15 fill 1800.
    printer.SetFontSize(10);
    struct Case {
        std::string name, printed;
    };
    // Only the kept beginning is measured against 1800. For the 16 characters of "Abcdefghij,
    // Klmn", 15 would reach 1800 and 14 make 1680, so 14 are kept and the dots come after them.
    const Case cases[] = {
        {"Abcdefghij, Kl", "Abcdefghij, Kl"},
        {"Abcdefghij, Klm", "Abcdefghij, Klm"},     // exactly 1800: whole
        {"Abcdefghij, Klmn", "Abcdefghij, Kl..."},  // 14 characters stay below 1800
        {"Abcdefghijklmnopqrstuvw, X", "Abcdefghijklmn..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitListName(printer, c.name), c.printed) << c.name;

    PrintGroupList(page, List({Member("Abcdefghijklmnopqrstuvw, X")}));
    // The printed list goes through the same cut, so the shortened name is what reaches the paper.
    EXPECT_EQ(Count("Abcdefghijklmn..."), 1);
}

TEST_F(GroupListPrintTest, APageBreakRepeatsTheHeadingAndNumbersEveryPage) {
    std::vector<Row> rows;
    // The number at the end makes each name unique, so a lost or repeated row shows up in the
    // counts.
    for (int i = 0; i < 120; ++i)
        rows.push_back(Member("Doe, Jo" + std::to_string(i)));
    PrintGroupList(page, List(rows, AllTicked()));

    ASSERT_EQ(printer.page, 3);
    // A page break stays within the document: three pages, but one document ended.
    EXPECT_EQ(printer.documentsEnded, 1);
    for (int p = 1; p <= 3; ++p) {
        // Looks at one page at a time, since a heading found anywhere in the document would not
        // show that every page has its own.
        const std::vector<std::string> texts = printer.TextsOnPage(p);
        auto has = [&](const std::string& t) {
            return std::find(texts.begin(), texts.end(), t) != texts.end();
        };
        EXPECT_TRUE(has("Roll Group: smit")) << "page " << p;
        EXPECT_TRUE(has("printed on 10/15/2026")) << "page " << p;
        EXPECT_TRUE(has("Name") && has("Current Status")) << "page " << p;
        EXPECT_TRUE(has("page  " + std::to_string(p))) << "page " << p;
    }
    // Every member printed once, numbered in order; the rating closes the list.
    EXPECT_EQ(Count(" 120."), 1);
    EXPECT_EQ(Count("Doe, Jo119"), 1);
    EXPECT_EQ(Count("Group rating: 06.00"), 1);

    // A one-page list carries no page number.
    printer = RecordingPrintSurface{};
    PrintGroupList(page, List({Member("Doe, Jo")}));
    for (const auto& item : printer.items)
        EXPECT_EQ(item.text.find("page"), std::string::npos);
}

TEST_F(GroupListPrintTest, SeparateListsGiveEachRollItsOwnDocumentNumberedFromOne) {
    // Members of one roll stand next to each other here, two in ab and then one in cd, which makes
    // two lists.
    GroupListPrintout list =
        List({Member("Doe, Ann", "ab"), Member("Doe, Bob", "ab"), Member("Roe, Cy", "cd")}, AllTicked());
    list.caption = "All Roll Groups";
    list.split = ListSplit::ByRoll;
    std::vector<std::string> shown;
    // The callback receives the caption of each separate list, in the order of the lists.
    PrintGroupList(page, list, [&](const std::string& caption) { shown.push_back(caption); });

    EXPECT_EQ(shown, (std::vector<std::string>{"Roll list for: ab", "Roll list for: cd"}));
    EXPECT_EQ(printer.documentsEnded, 2);
    EXPECT_EQ(Count("Roll list for: ab"), 1);
    EXPECT_EQ(Count("Roll list for: cd"), 1);
    // The list's own caption gives way to one made for each roll, so it is not printed at all.
    EXPECT_EQ(Count("All Roll Groups"), 0);
    // The last roll's single member is number 1 of its own list; only the last list is rated.
    EXPECT_EQ(Count(" 1."), 2);
    // Numbering that ran on through both lists would give Roe the number 3.
    EXPECT_EQ(Count(" 3."), 0);
    EXPECT_EQ(Count("Group rating: 06.00"), 1);
    const auto roe = std::find_if(printer.items.begin(), printer.items.end(),
                                  [](const auto& item) { return item.text == "Roe, Cy"; });
    const auto rating = std::find_if(printer.items.begin(), printer.items.end(),
                                     [](const auto& item) { return item.text == "Group rating: 06.00"; });
    // Items are kept in printing order, so the smaller position was printed first: the rating
    // comes after the last member. The count above has already shown that the rating is there.
    EXPECT_LT(roe, rating);

    // Split by advisor, the advisor cell names the lists.
    printer = RecordingPrintSurface{};
    list.split = ListSplit::ByAdvisor;
    // Both members share the roll ab, so two lists can only come from the differing advisors.
    list.rows = {Member("Doe, Ann", "ab", "xy"), Member("Roe, Cy", "ab", "zz")};
    // The callback adds to this list, so the captions of the first print are cleared before the
    // second.
    shown.clear();
    PrintGroupList(page, list, [&](const std::string& caption) { shown.push_back(caption); });
    EXPECT_EQ(shown, (std::vector<std::string>{"Advisor list for: xy", "Advisor list for: zz"}));
}

}  // namespace
}  // namespace varsen::test
