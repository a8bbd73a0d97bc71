/*
 * Checks what PagePrinter puts on paper by reading back what a recording print surface noted:
 * kind, text, position, page, boldness and size of the items. A test sets a position or a setting,
 * calls methods of the fixture's page, then compares the recorded items and the surface's final
 * state. Several tests clear the items between calls; page number, position and the count of ended
 * documents carry on from call to call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/PagePrinter.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

using Item = test::RecordingPrintSurface::Item;

struct PagePrinterTest : ::testing::Test {
    PagePrinterTest() {
        // The page is already built when this body runs, yet the tests expect these values, so
        // PagePrinter has to read the settings at print time through a reference.
        settings.SchoolName = "Lakeside";
        settings.PageWidth = 11400;
        settings.PageBottom = 14370;
    }
    // The items of one kind, in print order.
    std::vector<Item> Of(const std::string& kind) const {
        std::vector<Item> out;
        for (const auto& it : printer.items)
            if (it.kind == kind)
                out.push_back(it);
        return out;
    }
    test::RecordingPrintSurface printer;
    SettingsState settings;
    // Declared after printer and settings because members are built in declaration order and page
    // is given both.
    PagePrinter page{printer, settings};
};

TEST_F(PagePrinterTest, FooterOfANumberedPageAndOfTheLastUnnumberedOne) {
    printer.SetPosition(0, 9000);
    // Bold is switched on beforehand so that the check on the school name proves the footer prints
    // it without.
    printer.SetBold(true);
    page.PrintPageFooter(12, false);

    const auto rules = Of("rule");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].y, 14370 - 64);
    EXPECT_EQ(rules[0].x, 0);
    EXPECT_EQ(rules[0].text, "11400," + std::to_string(14370 - 64));
    const auto texts = Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Lakeside");
    EXPECT_EQ(texts[0].y, 14370 + 16);
    EXPECT_FALSE(texts[0].bold);
    const auto lines = Of("line");
    // The label on the name's line, ending at the right edge; then the next
    // page is begun with its six lines of one space.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].text, "page  12");
    EXPECT_EQ(lines[0].y, 14370 + 16);
    // Wherever the label starts, its start plus its width has to come to the page width.
    EXPECT_EQ(lines[0].x + printer.TextWidth("page  12"), 11400);
    EXPECT_EQ(lines[0].page, 1);
    EXPECT_EQ(lines[1].page, 2);
    EXPECT_FALSE(printer.ended);
    // The next line prints at the very top of the new page.
    EXPECT_EQ(printer.Page(), 2);
    EXPECT_EQ(printer.X(), 0);
    EXPECT_EQ(printer.Y(), 0);

    printer.items.clear();
    // Number 0 leaves out the page label, and true ends the document instead of beginning another
    // page, so the page stays 2.
    page.PrintPageFooter(0, true);
    EXPECT_EQ(Of("rule").size(), 1u);
    EXPECT_EQ(printer.TextsOnPage(2), std::vector<std::string>{"Lakeside"});
    EXPECT_TRUE(printer.ended);
    EXPECT_EQ(printer.Page(), 2);
}

TEST_F(PagePrinterTest, IfRoomFormsPrintOnlyAbovePageBottom) {
    // A position exactly at PageBottom already counts as no room.
    printer.SetPosition(300, 14370);
    page.PrintLineIfRoom("line");
    page.PrintTextIfRoom("text");
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(printer.X(), 300);

    // The centred and right forms set X even when there is no room and nothing is printed.
    page.PrintCenteredIfRoom("centred");
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(printer.X(), (11400 - printer.TextWidth("centred")) / 2);
    page.PrintRightIfRoom("right");
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(printer.X(), 11400 - printer.TextWidth("right"));

    // 14369 still counts as room, although the height of the line carries the position past 14370.
    printer.SetPosition(0, 14369);
    page.PrintRightIfRoom("right");
    ASSERT_EQ(printer.items.size(), 1u);
    EXPECT_EQ(printer.items[0].x + printer.TextWidth("right"), 11400);
    EXPECT_EQ(printer.Y(), 14369 + printer.TextHeight());
}

TEST_F(PagePrinterTest, EndPageOrDocBeginsTheNextPageAtItsTop) {
    printer.SetPosition(0, 5000);
    page.EndPageOrDoc(false);
    EXPECT_EQ(printer.Page(), 2);
    EXPECT_EQ(printer.TextsOnPage(2), std::vector<std::string>(6, " "));
    EXPECT_EQ(printer.Y(), 0);
    EXPECT_FALSE(printer.ended);
    page.PrintLine("first");
    EXPECT_EQ(printer.items.back().y, 0);
    page.EndPageOrDoc(true);
    EXPECT_TRUE(printer.ended);
    EXPECT_EQ(printer.Page(), 2);
}

TEST_F(PagePrinterTest, SlipPageSizesStayForLaterPrintouts) {
    // A size of 7 goes in first to show that BeginSlipPage overwrites the settings themselves, not
    // just the printer's state.
    settings.BodyFontSize = "7";
    page.BeginSlipPage();
    EXPECT_EQ(printer.font, "times new roman");
    EXPECT_EQ(printer.TextsOnPage(1), std::vector<std::string>(4, ""));
    EXPECT_EQ(settings.TitleFontSize, "14");
    EXPECT_EQ(settings.BodyFontSize, "12");
    EXPECT_EQ(printer.size, 10);  // the caller sets the size itself
    page.EndPageOrDoc(true);

    // A later printout on a fresh page printer still finds "12".
    PagePrinter later(printer, settings);
    later.PrintTopMargin();
    EXPECT_EQ(settings.BodyFontSize, "12");
    EXPECT_DOUBLE_EQ(later.BodySize(), 12);
    EXPECT_DOUBLE_EQ(later.TitleSize(), 14);
}

TEST_F(PagePrinterTest, RulesLeaveThePositionOnTheirLine) {
    printer.SetPosition(700, 2000);
    page.PrintRuleLine();
    // Starts at the given x of 400 and stands 18 above the current line, 2000 - 18 = 1982, without
    // moving Y.
    page.PrintHeavyRule(400);
    const auto rules = Of("rule");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].x, 700);
    EXPECT_EQ(rules[0].y, 2000);
    EXPECT_EQ(rules[0].text, "11400,2000");
    EXPECT_EQ(rules[1].x, 400);
    EXPECT_EQ(rules[1].y, 2000 - 18);
    EXPECT_EQ(rules[1].text, "10900,1982");
    EXPECT_EQ(printer.X(), 0);
    EXPECT_EQ(printer.Y(), 2000);
}

TEST_F(PagePrinterTest, BlocksOfTheModule) {
    page.PrintCallHomeListHeader("10/15/2026");
    EXPECT_EQ(printer.font, "Times New Roman");
    std::vector<std::string> heading(6, " ");
    heading.insert(heading.end(), {"VRS Call Home List", "printed on 10/15/2026", std::string(80, '_'), " "});
    EXPECT_EQ(printer.TextsOnPage(1), heading);
    // The title follows the top margin at the top of the page, centred in 14 points.
    const Item& title = printer.items[6];
    EXPECT_EQ(title.y, 0);
    EXPECT_EQ(title.size, 14);
    // The title has 18 characters: 18 * 14 * 20 * 0.6 = 3024, so it starts at (11400 - 3024) / 2 =
    // 4188.
    EXPECT_EQ(title.x, (11400 - static_cast<int>(18 * 14 * 20 * 0.6)) / 2);
    EXPECT_EQ(printer.items[7].size, 12);

    printer.items.clear();
    // The name keeps its trailing blanks, the number gets a leading one, and the document stays
    // open.
    page.PrintErrorReport("10/15/2026", "Baker, Ann                  ", 9001);
    EXPECT_EQ(printer.TextsOnPage(1),
              (std::vector<std::string>{"", "10/15/2026", "Lakeside", "", "Baker, Ann                  ",
                                        " 9001", "", "", ""}));
    EXPECT_FALSE(printer.ended);

    printer.items.clear();
    // Twenty characters are cut into eights with a last slice of four, and the document is ended
    // afterwards.
    page.PrintInSlices("DabA1-xxEcdB2-yy////");
    EXPECT_EQ(printer.TextsOnPage(1), (std::vector<std::string>{"DabA1-xx", "EcdB2-yy", "////"}));
    EXPECT_EQ(printer.documentsEnded, 1);

    test::FakePrompter prompter;
    printer.items.clear();
    page.PrintSearchHalt(prompter);
    EXPECT_EQ(printer.TextsOnPage(1), std::vector<std::string>{"Halted in FirstNameSearch:"});
    EXPECT_EQ(printer.documentsEnded, 2);
    EXPECT_EQ(prompter.beeps, 1);

    printer.items.clear();
    page.PrintBugReportForm();
    EXPECT_EQ(printer.TextsOnPage(1),
              (std::vector<std::string>{"Beta Test - Bug Allert", "An error has occured at Lakeside",
                                        std::string(90, '_'), ""}));
}

TEST_F(PagePrinterTest, FillToPageBottomStopsAtItsTarget) {
    // 240 below the position, capped at PageBottom; the lines are page wide.
    printer.SetPosition(0, 3000);
    // Filling starts at 2000 + 240 = 2240 and goes on to 3000 + 240 = 3240.
    page.FillToPageBottom(2000);
    const int line = printer.TextHeight();
    const auto lines = Of("line");
    // Rounded up, because a remainder smaller than one line still takes a whole line; Y may
    // therefore end below 3240.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>((3240 - 2240 + line - 1) / line));
    EXPECT_EQ(lines[0].y, 2240);
    EXPECT_GE(printer.TextWidth(lines[0].text), 11400);
    // One character less would no longer cover the page, so the line is as short as it can be.
    EXPECT_LT(printer.TextWidth(lines[0].text.substr(1)), 11400);
    EXPECT_GE(printer.Y(), 3240);

    printer.items.clear();
    printer.SetPosition(0, 14300);
    // 14300 + 240 would be 14540, so the cap of 14370 applies and 130 units are left to fill from
    // 14240.
    page.FillToPageBottom(14000);
    EXPECT_EQ(Of("line").size(), static_cast<std::size_t>((14370 - 14240 + line - 1) / line));

    // A blank without width or lines without height end the fill.
    printer.items.clear();
    printer.size = 0;
    printer.SetPosition(0, 3000);
    page.FillToPageBottom(2000);
    // An upper bound is enough here: what matters is that the call returns at size 0.
    EXPECT_LE(Of("line").size(), 1u);
}

}  // namespace
}  // namespace varsen
