/*
 * Checks how infractions, minors, direct assignments and home contacts are counted per staff
 * member and per item, and how the result is sorted, placed and printed. The fixture writes three
 * students with known history cells to the store files, and Scan turns the default date range into
 * day numbers before it runs the count. Tests that need another history close both store files and
 * open a new set of students, while the code and staff tables from SetUp stay in force. The tests
 * of line text, block places and the printed page use no store and work on plain values.
 */
#include <gtest/gtest.h>

#include "analysis/AnalysisRules.h"
#include "analysis/EventReports.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class EventReportsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        // Codes and names run in parallel by position: "b" is the second code, so its name is
        // "Bus". The first code, "0", is the absence, which raises the totals but gets no item
        // line.
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionNames = {"Absent", "Bus", "Cheating"};
        ws.site.MinorCodes = "xy";
        ws.site.MinorNames = {"Gum", "Hat"};
        // Both tables are filled from index 1, so an entry with the digit 3 finds "cons3" or
        // "contact3". The sixteen and nine names are also the numbers of item lines the reports
        // must return.
        for (std::size_t i = 1; i <= 16; ++i)
            ws.site.ConsequenceTable[i][0] = "cons" + std::to_string(i);
        for (std::size_t i = 1; i <= 9; ++i)
            ws.settings.ContactTypes[i] = "contact" + std::to_string(i);
        ws.settings.GradeSpan = "789";
        // A row pairs the two-character key held in a history cell with the staff code that the
        // report shows, so "Dcdc@." counts for "def*". No row has the key "qq", which is what
        // makes "Dqqb@." an entry of unknown staff.
        ws.staff.rows = {{"ab", "abc"}, {"cd", "def*"}, {"ef", "ghi"}};
        const int today = DecodeDayNumber(ws.dates.dj);
        StudentRecord a = Student("Ames Al"), b = Student("Bell Bo"), c = Student("Cole Cy");
        a.SetGradeCode("7");
        b.SetGradeCode("8");
        c.SetGradeCode("9");
        a.SetFlags("W?????");  // withdrawn students are counted
        // The text starts with the kind letter and the staff key, then the item: "Dabb@." is
        // infraction "b" by "ab". A direct assignment holds its consequence one place further on,
        // so "Aab.3." leads to "cons3". Dates run from newest to oldest, because a scan stops at
        // the first entry of its kind before the range.
        std::vector<std::string> ha{Cell("Dabb@.", today), Cell("Mabc@.", today), Cell("Dcdc@.", 40),
                                    Cell("Tabx@.", 30),    Cell("Aab.3.", 30),    Cell("Cab3..", 20),
                                    Cell("Xabb@.", 20),    Cell("Dqqb@.", 20)};
        std::vector<std::string> hb{Cell("Dab0@.", 50), Cell("Dcdb@.", 45), Cell("Tcdy@.", 44),
                                    Cell("AcdaC.", 44), Cell("Ccd9..", 10), Cell("Ccd0..", 10)};
        std::vector<std::string> hc{Cell("Defc@.", 60), Cell("Tefx@.", 60)};
        for (std::size_t i = 0; i < ha.size(); ++i)
            a.SetCell(i, ha[i]);
        for (std::size_t i = 0; i < hb.size(); ++i)
            b.SetCell(i, hb[i]);
        for (std::size_t i = 0; i < hc.size(); ++i)
            c.SetCell(i, hc[i]);
        // The count is 3 although four records are written: the end marker is not a student.
        OpenStudents({a, b, c, Marker()}, 3);
    }
    // Hands back the report alone, so a test that needs the cancelled flag has to call
    // ScanEventCounts itself. The scan takes day numbers, not the date texts of the default range,
    // so the texts go through CheckAnalysisDates first.
    EventReport Scan(EventKind kind, std::string grades = "789") {
        const DefaultRange whole = DefaultDateRange(ws);
        const DateCheckResult range = CheckAnalysisDates(ws, whole.from, whole.to);
        EXPECT_EQ(range.check, DateCheck::Run);
        return ScanEventCounts(ws, kind, grades, range.fromDay, range.toDay).report;
    }
};

TEST_F(EventReportsTest, EachKindCountedPerStaffAndItemOverTheWholeYearToToday) {
    struct Case {
        EventKind kind;
        std::vector<std::string> staff, items;
        int total;
    };
    // For infractions, Ames gives "Dabb@." and "Dcdc@.", Bell "Dab0@." and "Dcdb@.", and Cole
    // "Defc@.", which makes 5. The item lines add up to 4, because the absence "Dab0@." has no
    // line there, yet it does raise "abc" to 2.
    const std::vector<Case> cases{
        // Today's entry of Ames counts; the absence counts in the totals only; an
        // unknown staff key not at all; the deleted twin and the further item never.
        {EventKind::Infractions, {"   2 def*", "   2 abc", "   1 ghi"}, {"   2 Cheating", "   2 Bus"}, 5},
        {EventKind::Minors, {"   1 ghi", "   1 def*", "   1 abc"}, {"   2 Gum", "   1 Hat"}, 3},
        {EventKind::DirectAssign, {"   1 def*", "   1 abc", "   0 ghi"}, {}, 2},
        // Contact "0" counts in the totals only.
        {EventKind::HomeContact, {"   2 def*", "   1 abc", "   0 ghi"}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TextsOf(c.kind).tabCaption);
        const EventReport report = Scan(c.kind);
        EXPECT_EQ(report.StaffLines(), c.staff);
        EXPECT_EQ(report.Total(), c.total);
        // An empty list means that the items are checked after the loop. Those two kinds list
        // their whole table, zero counts included, so the full list would be long.
        if (!c.items.empty()) {
            EXPECT_EQ(report.ItemLines(), c.items);
        }
    }
    const std::vector<std::string> assigned = Scan(EventKind::DirectAssign).ItemLines();
    ASSERT_EQ(assigned.size(), 16u);
    // Equal counts stand in descending text order, so "cons3" comes before "cons10": "3" sorts
    // after "1".
    EXPECT_EQ(assigned[0], "   1 cons3");
    EXPECT_EQ(assigned[1], "   1 cons10");  // consequence "C"
    const std::vector<std::string> contacts = Scan(EventKind::HomeContact).ItemLines();
    ASSERT_EQ(contacts.size(), 9u);
    EXPECT_EQ(contacts[0], "   1 contact9");
    EXPECT_EQ(contacts[1], "   1 contact3");
    // The scans pass through the student records but must leave no student current.
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(EventReportsTest, GradesAndDrillDowns) {
    // Bell alone is in grade 8, with "Dab0@." for "abc" and "Dcdb@." for "def*".
    const EventReport report = Scan(EventKind::Infractions, "8");
    EXPECT_EQ(report.StaffLines(), (std::vector<std::string>{"   1 def*", "   1 abc", "   0 ghi"}));
    EXPECT_EQ(report.Total(), 2);  // the absence counts in the total

    const EventReport all = Scan(EventKind::Infractions);
    EXPECT_EQ(all.ItemLinesOf("def*"), (std::vector<std::string>{"   1 Cheating", "   1 Bus"}));
    EXPECT_EQ(all.StaffTotal("def*"), 2);
    // "abc" stays at 0 here because its one "c" entry, "Mabc@.", is a further item of a slip and
    // not an entry of its own.
    EXPECT_EQ(all.StaffLinesOf("Cheating"), (std::vector<std::string>{"   1 ghi", "   1 def*", "   0 abc"}));
}

// Only "/" ends a student's walk: a cell that begins with a blank is passed
// over and the events behind it count.
TEST_F(EventReportsTest, ACellBeginningWithABlankIsPassedOver) {
    const int today = DecodeDayNumber(ws.dates.dj);
    StudentRecord a = Student("Ames Al");
    a.SetGradeCode("7");
    const std::vector<std::string> cells{Cell("Dabb@.", today - 1), Cell(" abb@.", today - 2),
                                         Cell("Dabc@.", today - 3)};
    for (std::size_t i = 0; i < cells.size(); ++i)
        a.SetCell(i, cells[i]);
    // SetUp has already opened its three students, so both files are closed before a different
    // school is opened.
    ws.store.students.Close();
    ws.store.extensions.Close();
    OpenStudents({a, Marker()}, 1);
    const EventReport report = Scan(EventKind::Infractions);
    // The entries one and three days old count. If the blank cell ended the walk, the total would
    // be 1.
    EXPECT_EQ(report.Total(), 2);
    EXPECT_EQ(report.ItemLines(), (std::vector<std::string>{"   1 Cheating", "   1 Bus"}));
}

// One pass counting every kind gives each kind the report a scan of that
// kind alone gives: each kind ends a student at its own first entry before
// the range (the history is newest first), even when entries of another kind
// stand out of date order around it.
TEST_F(EventReportsTest, OnePassOfEveryKindMatchesEachKindScannedAlone) {
    // Both ends belong to the range: entries on days 10 and 50 count, those on 9 and 51 do not.
    const int from = 10, to = 50;
    StudentRecord a = Student("Ames Al"), b = Student("Bell Bo"), c = Student("Cole Cy");
    a.SetGradeCode("7");
    b.SetGradeCode("8");
    c.SetGradeCode("9");  // a grade not selected
    // Traced for Ames: infractions count on days 50 and 10, then day 9 ends them, so the later
    // "Dabb@." on 30 is lost. The contacts on 30 and 10 and the assignments on 50 and 10 still
    // count, since the stop of one kind must not touch another.
    const std::vector<std::string> ha{
        Cell("Dabb@.", to + 1),  // after the range: passed over, ends nothing
        Cell("Dabc@.", to),       Cell("Tabx@.", to),       Cell("Aab.3.", to),
        Cell("Cab3..", 30),       Cell("Tcdy@.", from - 1),  // ends the minors of this student only
        Cell("Dcdb@.", from),     Cell("Tcdx@.", 20),        // a minor after the end: not counted
        Cell("Dab0@.", from - 1),                            // ends the infractions
        Cell("Dabb@.", 30),       Cell("Cab5..", from),     Cell("Acd.C.", from)};
    // The assignment on day 9 ends Bell's assignments before the one on day 20 is reached. The
    // contact on 10 and the infraction on 11 count.
    const std::vector<std::string> hb{Cell("Cef2..", from), Cell("Aef.1.", from - 1), Cell("Aef.2.", 20),
                                      Cell("Defc@.", from + 1)};
    for (std::size_t i = 0; i < ha.size(); ++i)
        a.SetCell(i, ha[i]);
    for (std::size_t i = 0; i < hb.size(); ++i)
        b.SetCell(i, hb[i]);
    // Both entries lie inside the range, so counting this student by mistake would raise the
    // infractions to 4 and the minors to 2.
    c.SetCell(0, Cell("Dabb@.", 30));
    c.SetCell(1, Cell("Tabx@.", 30));
    ws.store.students.Close();
    ws.store.extensions.Close();
    OpenStudents({a, b, c, Marker()}, 3);

    const std::vector<EventKind> kinds{EventKind::Infractions, EventKind::Minors, EventKind::DirectAssign,
                                       EventKind::HomeContact};
    const EventScans all = ScanEventKinds(ws, kinds, "78", from, to);
    ASSERT_FALSE(all.cancelled);
    ASSERT_EQ(all.reports.size(), kinds.size());
    // Worked out by hand, in the order of kinds. Comparing the two scans with each other would not
    // show an error that both share; these numbers do.
    const std::vector<int> totals{3, 1, 2, 3};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(TextsOf(kinds[i]).tabCaption);
        const EventReport alone = ScanEventCounts(ws, kinds[i], "78", from, to).report;
        const EventReport& shared = all.reports[i];
        EXPECT_EQ(shared.kind, kinds[i]);
        EXPECT_EQ(alone.Total(), totals[i]);
        // Sizes are asserted first because the loops below use the bounds of one tally to index
        // both.
        ASSERT_EQ(shared.tally.Items(), alone.tally.Items());
        ASSERT_EQ(shared.tally.Staff(), alone.tally.Staff());
        // The bounds are inclusive, so the table has one more row and one more column than Items()
        // and Staff() say.
        for (std::size_t k = 0; k <= alone.tally.Items(); ++k) {
            for (std::size_t s = 0; s <= alone.tally.Staff(); ++s)
                EXPECT_EQ(shared.tally.At(k, s), alone.tally.At(k, s)) << k << "," << s;
        }
        EXPECT_EQ(shared.StaffLines(), alone.StaffLines());
        EXPECT_EQ(shared.ItemLines(), alone.ItemLines());
    }

    // Any choice of kinds, in any order, gives the reports in that order.
    const std::vector<EventKind> two{EventKind::HomeContact, EventKind::Infractions};
    const EventScans some = ScanEventKinds(ws, two, "78", from, to);
    ASSERT_EQ(some.reports.size(), 2u);
    EXPECT_EQ(some.reports[0].kind, EventKind::HomeContact);
    EXPECT_EQ(some.reports[0].Total(), 3);
    EXPECT_EQ(some.reports[1].Total(), 3);
}

TEST(EventReportLines, CountsAndOrderWithTies) {
    EXPECT_EQ(CountLine(7, "Bus"), "   7 Bus");
    // The count takes four places, and a longer one keeps its last four digits so that the names
    // stay aligned.
    EXPECT_EQ(CountLine(12345, "Bus"), "2345 Bus");
    // Sorting ignores case: "Beta" stands between "gamma" and "alpha". By plain character codes it
    // would come last, since capitals sort before small letters.
    EXPECT_EQ(SortedDescending({"   2 alpha", "  10 zed", "   2 Beta", "   2 gamma"}),
              (std::vector<std::string>{"  10 zed", "   2 gamma", "   2 Beta", "   2 alpha"}));
}

TEST_F(EventReportsTest, ADamagedChainAsksAndNoLeavesTheRestUncounted) {
    StudentRecord d = Student("Dorn Di");
    d.SetGradeCode("7");
    d.SetCell(0, Cell("Dabb@.", 30));
    // The link to extension record 9 is what breaks the chain. It stands behind one good entry, so
    // the test can see whether entries read before the break are kept.
    d.SetCell(1, ExtensionLinkCell(9));
    StudentRecord e = Student("Eton Ed");
    e.SetGradeCode("7");
    e.SetCell(0, Cell("Dcdc@.", 30));
    ws.store.students.Close();
    ws.store.extensions.Close();
    OpenStudents({d, e, Marker()}, 2);
    fakes.prompter.answers = {MsgAnswer::No};
    EventReport report = Scan(EventKind::Infractions);
    // Dorn's "Dabb@." was counted before the broken link, and No lets the scan go on to Eton's
    // "Dcdc@.".
    EXPECT_EQ(report.Total(), 2);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kCorruptedRecordPrompt));
    EXPECT_EQ(TrimBlanks(fakes.prompter.messages[0].title), "Dorn Di");

    // Yes on a workstation that keeps its changes removes the record through
    // the verification code and the one removal; the next student is counted.
    fakes.prompter.answers = {MsgAnswer::Yes};
    // The typed text has to match the site's verification code, which is set on the next line, for
    // the removal to go ahead.
    fakes.prompter.inputs = {std::string("617")};
    ws.site.VerificationCode = "617";
    EXPECT_EQ(Scan(EventKind::Infractions).StaffLines()[0], "   1 def*");
    // Removal closes the gap: Eton moves from record 2 to record 1 and the end marker follows to
    // record 2.
    EXPECT_EQ(ws.store.RecordCount, 1);
    EXPECT_EQ(TrimBlanks(OnDisk(1).StudentName()), "Eton Ed");
    EXPECT_TRUE(OnDisk(2).IsEndMarker());
    EXPECT_EQ(Lines("exceptions.tmp").size(), 1u);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);

    // Cancel ends the scan at once.
    ws.store.students.Close();
    ws.store.extensions.Close();
    // The Yes above removed Dorn from the files, so both students are written again.
    OpenStudents({d, e, Marker()}, 2);
    fakes.prompter.answers = {MsgAnswer::Cancel};
    const DefaultRange whole = DefaultDateRange(ws);
    const DateCheckResult range = CheckAnalysisDates(ws, whole.from, whole.to);
    const EventScan cancelled =
        ScanEventCounts(ws, EventKind::Infractions, "789", range.fromDay, range.toDay);
    EXPECT_TRUE(cancelled.cancelled);
    // Dorn's entry before the break stays in the report, and Eton is not reached.
    EXPECT_EQ(cancelled.report.Total(), 1);
}

TEST(EventStaffBlock, EveryLineHasAPlaceInsideSevenColumns) {
    struct Case {
        std::size_t lines;
        int rows;     // rows of the first column
        int columns;  // columns used
    };
    // The figures fit rows of lines / 7 rounded up, and then as many columns as those rows need.
    // For 30 lines that is 5 rows and 30 / 5 = 6 columns; for 8 lines it is 2 rows and 4 columns.
    for (const Case& c : {Case{1, 1, 1}, Case{5, 1, 5}, Case{6, 1, 6}, Case{8, 2, 4}, Case{30, 5, 6}}) {
        const std::vector<BlockPlace> places = StaffBlockPlaces(c.lines, 40);
        ASSERT_EQ(places.size(), c.lines) << c.lines;
        int rows = 0, columns = 0;
        for (const BlockPlace& p : places) {
            // Rows and columns count from 0, so the highest index plus one is the number used.
            rows = std::max(rows, p.row + 1);
            columns = std::max(columns, p.column + 1);
        }
        EXPECT_EQ(rows, c.rows) << c.lines;
        EXPECT_EQ(columns, c.columns) << c.lines;
    }
    // A page too short for them all: no place below the rows that fit.
    const std::vector<BlockPlace> cut = StaffBlockPlaces(30, 3);
    // Three rows of seven columns hold 21 of the 30 lines, and the other nine get no place.
    EXPECT_EQ(cut.size(), 21u);
}

TEST(EventPrintoutPage, BlocksTotalAndFooterOnOnePage) {
    RecordingPrintSurface printer;
    SettingsState settings;
    settings.SchoolName = "Lincoln";
    PagePrinter page(printer, settings);
    EventPrintout p;
    p.title = "Infractions for All Staff";
    p.today = "10-15-08";
    p.rangeLine = "From beginning of school to 10-15-08";
    p.gradeLine = "Whole School";
    p.staffBlock = p.itemBlock = true;
    for (int i = 0; i < 8; ++i)
        p.staffLines.push_back(CountLine(i, "s" + std::to_string(i)));
    p.itemLines = {"   3 Bus"};
    p.totalCaption = " 3 entries";
    PrintEventReport(page, p);
    EXPECT_EQ(printer.documentsEnded, 1);
    const std::vector<std::string> texts = printer.TextsOnPage(1);
    // A staff line is printed as one text, but an item line is split, so "   3 Bus" is looked for
    // as "   3" and "Bus".
    for (const std::string& expected : {p.title, std::string("Report printed 10-15-08"), p.rangeLine,
                                        p.gradeLine, p.staffLines[7], std::string("   3"), std::string("Bus"),
                                        std::string(" (number of events, actual number of items checked on "
                                                    "slips may be greater.)")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    // Checks that what was drawn stays within the page width and does not run far below the bottom
    // margin.
    for (const auto& item : printer.items) {
        EXPECT_LE(item.x, 10000);
        EXPECT_LT(item.y, settings.PageBottom + 400);
    }
}

}  // namespace
}  // namespace varsen::test
