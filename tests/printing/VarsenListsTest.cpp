/*
 * Prints a hand-filled table with PrintVarsens and reads back what a recording surface caught: the
 * heading, the student lines and the grey rules. The fixture puts seven students in the store and
 * their record numbers in the table, so totals come from the table and each student's grade from
 * the store. Every test builds its own PagePrinter over the fixture's surface, which keeps its
 * items until they are cleared.
 */
#include <gtest/gtest.h>

#include "printing/PagePrinter.h"
#include "printing/VarsenLists.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class VarsenListsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        std::vector<StudentRecord> records;
        for (int i = 0; i < 7; ++i) {
            StudentRecord r = Student("Able" + std::string(1, static_cast<char>('a' + i)) + ", Al");
            // i starts at 0 and record numbers at 1, so the only 2nd grader is record 7.
            r.SetGradeCode(i == 6 ? "2" : "1");
            records.push_back(r);
        }
        records.push_back(Marker());
        OpenStudents(records, 7);
        ws.settings.GradeSpan = "12";
        ws.settings.VarsenTerm = "Varsen";
        ws.dates.dt = "10-15-08";
        ws.timers = &timers;
        for (auto& strip : table.counts)
            strip.assign(3, 0);
        // The columns are all grades, then one for each character of GradeSpan. 12 of 150 gives
        // the 8% of the heading, though the list has only six 1st graders: the heading reads the
        // counts, not the list.
        table.counts[1] = {13, 12, 1};
        table.counts[kTotalsStrip] = {200, 150, 50};
        table.lists[1] = {1, 2, 3, 4, 5, 6, 7};
    }

    std::vector<RecordingPrintSurface::Item> Texts() const {
        std::vector<RecordingPrintSurface::Item> out;
        for (const auto& item : printer.items)
            if (item.kind == "line" || item.kind == "text")
                out.push_back(item);
        return out;
    }

    VarsenTable table;
    RecordingPrintSurface printer;
};

TEST_F(VarsenListsTest, HeadingCountsTheChosenGradesOnly) {
    PagePrinter page(printer, ws.settings);
    PrintVarsens(ws, page, table, 1, {true, false}, true);
    bool heading = false;
    int lines = 0;
    for (const auto& item : Texts()) {
        heading = heading || item.text == " 12 1st Graders, 8% of  150";
        lines += item.x == 700 ? 1 : 0;
    }
    EXPECT_TRUE(heading);
    EXPECT_EQ(lines, 6);  // the 2nd grader is left out, and there is no grade column
    EXPECT_EQ(printer.documentsEnded, 1);
    EXPECT_EQ(timers.calls, "stop start ");
}

// Rules stand above lines 1, 4 and 7, counted over the whole list across the
// page break.
TEST_F(VarsenListsTest, GreyRulesFollowTheLineCountAcrossAPageBreak) {
    ws.settings.PageBottom = 2600;  // four lines a page under the heading
    PagePrinter page(printer, ws.settings);
    PrintVarsens(ws, page, table, 1, {true, true}, true);
    std::vector<int> rulePages;
    for (const auto& item : printer.items)
        if (item.kind == "rule" && item.x > 0 && item.x < 600)
            rulePages.push_back(item.page);
    EXPECT_EQ(rulePages, (std::vector<int>{1, 1, 2}));

    // Rules left from the first print would fail the loop below.
    printer.items.clear();
    PrintVarsens(ws, page, table, 1, {true, true}, false);
    for (const auto& item : printer.items)
        EXPECT_FALSE(item.kind == "rule" && item.x > 0 && item.x < 600);
}

TEST_F(VarsenListsTest, NoGradeTickedPrintsNothing) {
    PagePrinter page(printer, ws.settings);
    PrintVarsens(ws, page, table, 1, {false, false}, true);
    EXPECT_TRUE(printer.items.empty());
    EXPECT_EQ(VarsenListLevelWords("Varsen", 0), "Varsen All Stars");
}

}  // namespace
}  // namespace varsen::test
