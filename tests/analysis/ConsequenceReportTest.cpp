/*
 * Checks how many of the ticked consequences each student received within a range of days, and how
 * those counts become lines on screen. SetUp lays five students whose cells are chosen so that
 * each one tests a different limit. Counted runs the scan and turns its raw result into lines, and
 * Lines keeps only their text for comparison.
 */
#include <gtest/gtest.h>

#include "analysis/ConsequenceReport.h"
#include "analysis/StaffReport.h"
#include "store/StoreFilesFixture.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

class ConsequenceReportTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        today = DecodeDayNumber(ws.dates.dj);
        ws.settings.GradeSpan = "789";
        StudentRecord ames = Student("Ames Al"), bell = Student("Bell Bo"), abel = Student("abel Zed"),
                      cole = Student("Cole Cy"), dorn = Student("Dorn Di");
        for (StudentRecord* r : {&ames, &bell, &abel, &cole})
            r->SetGradeCode("7");
        dorn.SetGradeCode("9");   // not taken
        cole.SetFlags("W?????");  // withdrawn students count
        // "@" (no stage) counts as stage 1; the From and To days count; an
        // older entry does not end the walk.
        Fill(ames, {Cell("Dabb@x", today), Cell("Dabc2x", 60), Cell("AabfCx", 40), Cell("Dabb1x", 5)});
        // Day 3 lies before From and does not count, but the walk goes on to day 20, so Bell Bo
        // comes to 2.
        Fill(bell, {Cell("Dabb1x", 30), Cell("AabcCx", 3), Cell("Dabb@x", 20)});
        Fill(abel, {Cell("Dabb1x", 10), Cell("Dabb1x", 9)});
        Fill(cole, {Cell("AabfCx", 50), Cell("Dabb@x", 4)});
        Fill(dorn, {Cell("Dabb1x", 50)});
        OpenStudents({ames, bell, abel, cole, dorn, Marker()}, 5);
        // A record is made current beforehand so that the test can see it given back after the
        // scans.
        ws.store.CurrentRecordNumber = 2;
    }
    static void Fill(StudentRecord& r, const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i)
            r.SetCell(i, cells[i]);
    }
    std::vector<ConsequenceLine> Counted(ConsequenceCount count, bool split) {
        // Takes grades 7 and 8, consequences '1' and 'C', and days 5 to today. The fifth character
        // of a cell is the one compared: for Ames Al today's '@', the 'C' of day 40 and the '1' of
        // day 5 count, while the '2' of day 60 is not ticked, which makes 3.
        const ConsequenceScan scan{"78", "1C", count, 5, today};
        return ConsequenceResultLines(ScanConsequenceCounts(ws, scan, &fakes.progress), split);
    }
    std::vector<std::string> Lines(ConsequenceCount count, bool split) {
        std::vector<std::string> lines;
        for (const ConsequenceLine& line : Counted(count, split))
            lines.push_back(line.text);
        return lines;
    }
    int today = 0;
};

TEST_F(ConsequenceReportTest, CountsTheTickedConsequencesMostFirstAndEqualCountsByName) {
    struct Case {
        ConsequenceCount count;
        bool split;
        std::vector<std::string> lines;
    };
    // A blank line parts lines of different counts, so the last two cases have none even with
    // split on. Names sort without regard to case: "abel" comes before "Bell".
    const std::vector<Case> cases{
        {ConsequenceCount::Both,
         true,
         {"003 Ames, Al", " ", "002 abel, Zed", "002 Bell, Bo", " ", "001 Cole, Cy"}},
        {ConsequenceCount::Both, false, {"003 Ames, Al", "002 abel, Zed", "002 Bell, Bo", "001 Cole, Cy"}},
        // Infraction entries carrying the same code count nothing here.
        {ConsequenceCount::AdminOnly, true, {"001 Ames, Al", "001 Cole, Cy"}},
        {ConsequenceCount::InfractionsOnly, true, {"002 abel, Zed", "002 Ames, Al", "002 Bell, Bo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.count));
        EXPECT_EQ(Lines(c.count, c.split), c.lines);
    }
    EXPECT_EQ(ws.store.CurrentRecordNumber, 2);
}

TEST(ConsequenceReportLines, CountShownInThreeDigitsAndBoxCaptions) {
    // The raw text holds 7988 for a count of 12, that is 8000 - 7988. A larger count gives a
    // smaller number, so ascending text order puts it first.
    const std::vector<ConsequenceLine> lines =
        ConsequenceResultLines({{" 7988 Lane Ruth" + std::string(19, ' '), 7}}, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "012 Lane, Ruth");
    EXPECT_EQ(lines[0].recordNumber, 7);
    EXPECT_EQ(ConsequenceBoxCaption(std::string(20, 'a')), std::string(20, 'a'));
    // A cut caption is 27 characters and three dots, so one of 30 is cut although the result is no
    // shorter.
    EXPECT_EQ(ConsequenceBoxCaption(std::string(30, 'a')), std::string(27, 'a') + "...");
}

// Each line keeps the record it was counted from (a separator none), so a
// double click on "Ames, Al" cannot open a longer name that begins alike.
TEST_F(ConsequenceReportTest, LinesKeepTheirRecordsForTheDoubleClick) {
    std::vector<long> records;
    for (const ConsequenceLine& line : Counted(ConsequenceCount::Both, true))
        records.push_back(line.recordNumber);
    // Zeros are the separators; abel Zed is record 3 and comes before Bell Bo, record 2.
    EXPECT_EQ(records, (std::vector<long>{1, 0, 3, 2, 0, 4}));

    StudentRecord longer = Student("Ames Alma");
    longer.SetGradeCode("7");
    // The longer name stands first in the file, so a search by the beginning of the name alone
    // would stop at record 1.
    OpenStudents({longer, Student("Ames Al")}, 2);
    EXPECT_EQ(FindXrefStudent(ws, {2, "Ames, Al"}), 2);
}

}  // namespace
}  // namespace varsen::test
