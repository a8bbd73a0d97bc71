/*
 * Checks how PlaceSlips spreads a list of slip lines over pages and documents: four slots to a
 * page, five pages to a document. The fixture hands it a callback that notes document, page and
 * height of a slip and then prints it. Helpers turn these notes and the recorded rules into slips
 * per page, rule heights and pages left without a rule. Tests that loop over cases assign a fresh
 * surface to printer and empty places, because both collect across calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "printing/SlipPages.h"
#include "support/Fakes.h"

namespace varsen {
namespace {

struct SlipPagesTest : ::testing::Test {
    SlipPagesTest() {
        settings.PageWidth = printer.pageWidth;
        settings.PageBottom = printer.pageHeight - 1440;
    }
    // Where each slip began: its document and page, and its slot's top.
    struct Place {
        // document is the number of documents ended before the slip was placed, so the first
        // document is 0.
        int document, page, y;
        bool operator==(const Place&) const = default;
    };
    SlipPlacement Place_(const std::vector<std::string>& lines, bool saveTime,
                         const std::string& repeatLine = "") {
        return PlaceSlips(page, lines, saveTime, [&](const std::string& line) {
            // False tells PlaceSlips that nothing was printed; the slot then counts as empty, and
            // no place is noted.
            if (line == repeatLine)
                return false;
            // Noted before PrintLine, which moves y down.
            places.push_back({printer.documentsEnded, printer.page, printer.y});
            page.PrintLine(line);
            return true;
        });
    }
    // Slips on each page, in order of pages across documents.
    std::vector<int> SlipsPerPage() const {
        std::vector<int> counts;
        // Matches no real document and page, so the first slip opens a new count.
        std::pair<int, int> at{-1, -1};
        for (const Place& p : places) {
            if (std::pair{p.document, p.page} != at)
                counts.push_back(0), at = {p.document, p.page};
            ++counts.back();
        }
        return counts;
    }
    // Pages that carry no printed text: the rule of an empty slot still counts as printing.
    int PagesWithoutSlips() const {
        int maxPage = 0;
        // The highest page comes from the recorded items, so a last page with nothing printed on
        // it is not seen here.
        for (const auto& it : printer.items)
            maxPage = std::max(maxPage, it.page);
        int empty = 0;
        for (int p = 1; p <= maxPage; ++p) {
            bool any = false;
            for (const auto& it : printer.items)
                any = any || (it.page == p && it.kind == "rule");
            empty += any ? 0 : 1;
        }
        return empty;
    }
    static std::vector<std::string> Lines(const std::string& code, int count, int first = 1) {
        std::vector<std::string> lines;
        // Lines("smit", 3, 50) gives smita1050, smita1051 and smita1052.
        for (int i = 0; i < count; ++i)
            lines.push_back(code + "a" + std::to_string(1000 + first + i));
        return lines;
    }
    std::vector<int> RuleYs() const {
        std::vector<int> ys;
        for (const auto& it : printer.items)
            if (it.kind == "rule")
                ys.push_back(it.y);
        return ys;
    }

    test::RecordingPrintSurface printer;
    SettingsState settings;
    PagePrinter page{printer, settings};
    std::vector<Place> places;
};

TEST_F(SlipPagesTest, NineSlipsFillTwoPagesAndPutOneOnTheThirdUnderQuarterRules) {
    const SlipPlacement placed = Place_(Lines("smit", 9), false);

    EXPECT_EQ(SlipsPerPage(), (std::vector<int>{4, 4, 1}));
    EXPECT_EQ(placed.slipsPrinted, 9);
    EXPECT_EQ(placed.documents, 1);
    EXPECT_EQ(printer.documentsEnded, 1);
    // The rules stand at the quarters of the page height less 1600, one below each slot that was
    // dealt with, so the lone ninth slip has a single rule at h / 4.
    const int h = printer.pageHeight - 1600;
    const std::vector<int> rules = RuleYs();
    ASSERT_EQ(rules.size(), 9u);
    EXPECT_EQ(std::vector<int>(rules.begin(), rules.begin() + 4),
              (std::vector<int>{h / 4, h / 2, h * 3 / 4, h}));
    EXPECT_EQ(rules[8], h / 4);
    // Each slip after the first of a page begins where the rule above it stands.
    EXPECT_EQ(places[1].y, h / 4);
    EXPECT_EQ(PagesWithoutSlips(), 0);
}

TEST_F(SlipPagesTest, TwentyOneSlipsMakeADocumentOfFivePagesAndOneOfASingleSlip) {
    const SlipPlacement placed = Place_(Lines("smit", 21), false);

    EXPECT_EQ(SlipsPerPage(), (std::vector<int>{4, 4, 4, 4, 4, 1}));
    EXPECT_EQ(placed.documents, 2);
    EXPECT_EQ(printer.documentsEnded, 2);
    // Places count from 0: place 19 is the twentieth slip, the last that fits into 5 pages of 4.
    EXPECT_EQ(places[20].document, 1);
    EXPECT_EQ(places[19].document, 0);
}

TEST_F(SlipPagesTest, ExactlyFullPagesEndWithoutAnEmptyPageOrDocument) {
    for (const int count : {4, 20}) {
        test::RecordingPrintSurface fresh;
        // Assigned in place, since page is bound to this printer object.
        printer = fresh;
        places.clear();
        const SlipPlacement placed = Place_(Lines("smit", count), false);
        EXPECT_EQ(placed.documents, 1) << count;
        // Catches a further page that was begun but left without any item, which PagesWithoutSlips
        // cannot see.
        EXPECT_EQ(printer.page, count / 4) << count;
        EXPECT_EQ(PagesWithoutSlips(), 0) << count;
    }
}

TEST_F(SlipPagesTest, SaveTimeBeginsEachStaffCodeOnAPageOfItsOwnWithoutAnEmptyPage) {
    struct Case {
        int firstCode;
        std::vector<int> perPage;
    };
    // Two slips leave the first page half used, and the change of code still starts page two; four
    // slips fill it, and the change must not add another page.
    for (const Case& c : {Case{2, {2, 3}}, Case{4, {4, 3}}}) {
        test::RecordingPrintSurface fresh;
        printer = fresh;
        places.clear();
        std::vector<std::string> lines = Lines("abel", c.firstCode);
        for (const std::string& l : Lines("smit", 3, 50))
            lines.push_back(l);
        Place_(lines, true);
        EXPECT_EQ(SlipsPerPage(), c.perPage) << c.firstCode;
        // With places counted from 0, this is the first slip of the second code.
        EXPECT_EQ(places[c.firstCode].y, 0) << "the next code starts in the first slot";
        EXPECT_EQ(PagesWithoutSlips(), 0) << c.firstCode;
    }
}

TEST_F(SlipPagesTest, ARepeatMarkedLineLeavesItsSlotEmptyAndRuled) {
    std::vector<std::string> lines = Lines("smit", 3);
    const SlipPlacement placed = Place_(lines, false, lines[1]);

    EXPECT_EQ(placed.slipsPrinted, 2);
    EXPECT_EQ(placed.emptySlots, 1);
    const int h = printer.pageHeight - 1600;
    // The refused line has no entry in places, so index 1 is the third line.
    EXPECT_EQ(places[1].y, h / 2) << "the third slip keeps the third slot";
    EXPECT_EQ(RuleYs().size(), 3u);
}

TEST_F(SlipPagesTest, AnEmptyListPrintsNothing) {
    const SlipPlacement placed = Place_({}, false);
    EXPECT_EQ(placed.documents, 0);
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(printer.documentsEnded, 0);
}

}  // namespace
}  // namespace varsen
