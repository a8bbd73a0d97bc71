/*
 * Checks how student records become the Varsen table: which histories make an all-star, how widths
 * and labels vary, and how BuildVarsenTable counts, rounds and writes records back. The first
 * tests call free functions on plain values. The fixture tests open a student file and set
 * GradeSpan before the build, because the span decides the columns. The build changes the student
 * file, so the write-back test opens the records afresh for each run.
 */
#include <gtest/gtest.h>

#include "printing/PagePrinter.h"
#include "printing/VarsenTable.h"
#include "store/ChangeJournal.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

// Pads a history to 176 characters. The entries used here take eight each, so 22 fit; a longer
// argument would wrap the unsigned subtraction and make the string constructor throw.
std::string Filled(const std::string& entries) {
    return entries + std::string(176 - entries.size(), '/');
}

TEST(VarsenTableAllStarTest, EntriesThatDoNotCountAgainstAStudent) {
    SiteState site;
    site.MinorCodes = "pq";
    site.MinorDemerits = "02";  // p weighs nothing, q two
    struct Case {
        const char* name;
        std::string history;
        const char* options;
        bool allStar;
    };
    // Histories run newest first. A leading R hides the two D entries behind it, but a C ahead of
    // the R is still seen and costs the star. The fourth character of a minor is its code: q is
    // second in MinorCodes and so takes the second digit, 2, while z has no place there and counts
    // against the student.
    const Case cases[] = {
        {"empty history", Filled(""), "x", true},
        {"a restart first, older events after it", Filled("R0011-..Dabb1-..Dabc2-.."), "x", true},
        {"a contact newer than the restart", Filled("Cab ....R0011-..Dabb1-.."), "x", false},
        {"bonus and a weight-0 minor", Filled("Bab ....Tabp1-.."), "x", true},
        {"a weight-2 minor", Filled("Tabq1-..Bab ...."), "x", false},
        {"a weight-2 minor with the t option", Filled("Tabq1-..mabq1-..Bab ...."), "xt", true},
        {"the t option keeps later minors", Filled("Bab ....Tabq1-.."), "t", false},
        {"a minor code the site no longer has", Filled("Tabz1-.."), "x", false},
        {"an infraction", Filled("Fab ....Dabb1-.."), "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsVarsenTableAllStar(c.history, site, c.options), c.allStar);
    }
}

TEST(VarsenTableLayoutTest, WidthsFollowTheNumberOfGrades) {
    // The two sizes move in opposite directions: fewer grades raise w and lower formWidth.
    EXPECT_EQ(VarsenTableLayoutFor(13).w, 272);
    EXPECT_EQ(VarsenTableLayoutFor(13).formWidth, 9304);
    EXPECT_EQ(VarsenTableLayoutFor(1).w, 944);
    EXPECT_EQ(VarsenTableLayoutFor(1).formWidth, 6520);
    SettingsState settings;
    settings.VarsenTerm = "Varsenne";
    EXPECT_EQ(VarsenLevelLabel(settings, 6, 1), "Varsenne  1");
    EXPECT_EQ(VarsenLevelLabel(settings, 7, 3), "Level  3");
    // The word grade is added to the ordinal, while the two names below come back unchanged.
    EXPECT_EQ(VarsenGradeHeading("1st"), "1st grade");
    EXPECT_EQ(VarsenGradeHeading("Kindergarten"), "Kindergarten");
    EXPECT_EQ(VarsenGradeHeading("grade unknown"), "grade unknown");
}

class VarsenTableTest : public StoreFilesFixture {
protected:
    // The flags steer the count: a student with + is counted on the locked level, one with W or O
    // is left out.
    static StudentRecord In(const std::string& name, const char* grade, const char* flags = "") {
        StudentRecord r = Student(name);
        r.SetGradeCode(grade);
        r.SetFlags(flags);
        return r;
    }
};

// Eight students of 7th grade, one of them locked on Four: 12.5 % prints as
// 13 %. The withdrawn, off-track and unplaced students count nowhere; a grade
// outside the span is revalidated but not counted.
TEST_F(VarsenTableTest, CountsSharesAndRevalidatesTheCountedRecords) {
    std::vector<StudentRecord> records;
    for (int i = 0; i < 7; ++i)
        records.push_back(In("Able, A" + std::to_string(i), "7"));
    records.push_back(In("Baker, Bo", "7", "+"));
    records.push_back(In("Cole, Cy", "7", "W"));
    records.push_back(In("Dean, Di", "8", "O"));
    records.push_back(In("Eng, Ed", "#"));
    records.push_back(In("Fox, Fa", "9"));
    records.push_back(Marker());
    OpenStudents(records, 12);
    // Each character adds a column after the one for all grades, so grade 9 has none.
    ws.settings.GradeSpan = "78";
    ws.settings.SchoolName = "Lakeside";
    ws.dates.dt = "10-15-08";

    std::vector<long> seen;
    const VarsenTable table = BuildVarsenTable(ws, [&](long n) { seen.push_back(n); });
    // Twelve calls for twelve students: skipped records are reported too, the end marker is not.
    EXPECT_EQ(seen.size(), 12U);
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    EXPECT_EQ(table.writeError, 0);
    EXPECT_EQ(table.counts[kTotalsStrip], (std::vector<long>{8, 8, 0}));
    EXPECT_EQ(table.counts[1], (std::vector<long>{7, 7, 0}));
    EXPECT_EQ(table.counts[4], (std::vector<long>{1, 1, 0}));
    // This strip overlaps the level strips: levels 1 and 4 already make up the 8 students, and 7
    // of them are counted here again.
    EXPECT_EQ(table.counts[kAllStarStrip], (std::vector<long>{7, 7, 0}));
    // Each column is divided by its own total. The 8th grade total is 0, so its cells stay empty
    // rather than showing 0%.
    EXPECT_EQ(table.percents[4], (std::vector<std::string>{"13%", "13%", ""}));
    EXPECT_EQ(table.percents[2], (std::vector<std::string>{"0%", "0%", ""}));
    // Lists hold record numbers counted from 1; Baker was added eighth.
    EXPECT_EQ(table.lists[4], std::vector<long>{8});
    EXPECT_EQ(table.lists[1].front(), 1);
    EXPECT_EQ(table.heading, (std::vector<std::string>{"All grades", "7th grade", "8th grade"}));
    EXPECT_EQ(table.label2, "Varsen Table for 10-15-08");

    // Counted records, and the one outside the span, were written back
    // revalidated; the skipped ones were not touched.
    EXPECT_NE(StudentRecord(ws.store.students.Read(1)).Demerits(), "  ");
    EXPECT_NE(StudentRecord(ws.store.students.Read(12)).Demerits(), "  ");
    // Record 9 is records[8], the withdrawn student, since the vector counts from 0.
    EXPECT_EQ(StudentRecord(ws.store.students.Read(9)).Demerits(), records[8].Demerits());

    RecordingPrintSurface printer;
    PagePrinter page(printer, ws.settings);
    PrintVarsenTable(page, table);
    EXPECT_EQ(printer.documentsEnded, 1);
    bool found = false;
    // The all-grades and 7th grade columns both hold 13%, so the position pins down one cell.
    for (const auto& item : printer.items)
        found = found || (item.text == "13%" && item.x == 10500);
    EXPECT_TRUE(found);
}

// The table's write-back is one change: stopped at any write, the next start
// leaves every counted record revalidated or none.
TEST_F(VarsenTableTest, TheWriteBackStoppedAtAnyWriteIsWholeOrNotMade) {
    const std::vector<StudentRecord> records = {In("Able, Al", "7"), In("Baker, Bo", "7", "+"),
                                                In("Cole, Cy", "8"), Marker()};
    ws.settings.GradeSpan = "78";
    auto count = [&] { BuildVarsenTable(ws); };
    OpenStudents(records, 3);
    const std::string before = dir.Read("maindata.dat");
    // Counting the writes runs the build to its end, so the file read next is the finished result.
    const std::size_t writes = WritesOf(count);
    const std::string after = dir.Read("maindata.dat");
    // If the build changed nothing, the comparison at the end of the loop would pass whatever
    // happened.
    ASSERT_NE(after, before);

    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped at write " + std::to_string(stop + 1) + " of " + std::to_string(writes));
        // Puts the unrevalidated records back, so that the file equals `before` again at the start
        // of each pass.
        OpenStudents(records, 3);
        StoppedAfter(stop, {}, count);
        // A separate workspace stands for the next start: it has to recover from the files, not
        // from the state of the stopped run.
        Workspace next;
        WireWorkspace(next);
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        const bool finished = FinishInterruptedChanges(next).finished > 0;
        // A write-back the start finishes is told once, by its name.
        ASSERT_EQ(fakes.prompter.messages.size(), finished ? 1u : 0u);
        if (finished) {
            EXPECT_NE(fakes.prompter.messages[0].text.find(
                          "(Varsen table: the revalidation of the records counted)"),
                      std::string::npos);
        }
        // When nothing was finished the Ok was not used up, and it must not answer a question in a
        // later pass.
        fakes.prompter.answers.clear();
        // A file with only some of its records revalidated equals neither copy.
        EXPECT_TRUE(dir.Read("maindata.dat") == before || dir.Read("maindata.dat") == after);
    }
}

TEST_F(VarsenTableTest, AnEmptyGradeSpanCountsNothing) {
    OpenStudents({In("Able, Al", "7"), Marker()}, 1);
    ws.settings.GradeSpan = "";
    const VarsenTable table = BuildVarsenTable(ws);
    // Without a span only the all-grades column is left, and the 7th grader is outside it. Its
    // total of 0 gives an empty percentage, as for an empty grade.
    EXPECT_EQ(table.counts[kTotalsStrip], std::vector<long>{0});
    EXPECT_EQ(table.percents[1], std::vector<std::string>{""});
    EXPECT_TRUE(table.lists[1].empty());
}

}  // namespace
}  // namespace varsen::test
