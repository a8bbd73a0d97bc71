/*
 * Runs the staff report over small hand-made student files and generated schools, and checks what
 * lands on a recording printer. The fixture fills the site's code tables and staff list. A test
 * then writes students, builds a job for some staff codes, prints it and searches the recorded
 * items by page, position and text. Later tests compare whole printouts: one job for several
 * members against a job for each, and a recorder that keeps its items against one that only counts
 * and hashes them. The recorder's page number and item list run on through successive print calls,
 * so expected page numbers depend on everything printed before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysis/StaffReport.h"
#include "store/StoreFilesFixture.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

// Code strings and name lists pair up by position: in "0bc" the code b is second, so it prints as
// "Bus", and c prints as "Cheating". Staff rows pair the two-character key held in a student's
// entries with the code a job asks for, so a job for "abc" matches entries keyed "ab".
class StaffReportTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so that the values assigned below are the last ones written
        // to the workspace.
        StoreFilesFixture::SetUp();
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionNames = {"Absent", "Bus", "Cheating"};
        ws.site.MinorCodes = "x";
        ws.site.MinorNames = {"Gum"};
        ws.site.DirectCodes = "f";
        ws.site.DirectAssignTable = {"f fighting"};
        ws.site.ConsequenceTable[2][0] = "Lunch detention";
        ws.settings.ContactTypes[3] = "Phone call";
        ws.settings.SchoolName = "Lakeside";
        ws.staff.rows = {{"ab", "abc"}, {"cd", "def*"}};
        ws.platform.printer = &fakes.printer;
    }
    // The range runs from day 1 to the workspace's current day, so an entry dated later is left
    // out unless a test widens toDay. Tests adjust the returned job before printing it.
    StaffReportJob Job(std::vector<std::string> codes) {
        StaffReportJob job;
        job.staffCodes = std::move(codes);
        job.fromDay = 1;
        job.toDay = DecodeDayNumber(ws.dates.dj);
        job.rangeLine = StaffRangeLine(true, ws.dates.dt, "", "");
        return job;
    }
    void Print(const StaffReportJob& job) {
        // A new page printer is made for each call from the settings as they are then, so a test
        // must change something like PageBottom before it calls Print.
        PagePrinter page(fakes.printer, ws.settings);
        PrintStaffReport(ws, page, &fakes.progress, job);
    }
    // "page:x:text" of every text printed, in print order.
    std::vector<std::string> Printed() const {
        std::vector<std::string> out;
        for (const auto& item : fakes.printer.items) {
            if (item.kind == "line" || item.kind == "text")
                out.push_back(std::to_string(item.page) + ":" + std::to_string(item.x) + ":" + item.text);
        }
        return out;
    }
    // Matches one whole "page:x:text" string, so padding inside the text counts. It says nothing
    // about order or repeats; tests that care about those count over Printed() instead.
    bool Has(const std::string& line) const {
        const std::vector<std::string> all = Printed();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

// In these cells the first letter is the kind of entry, the next two are the staff key, and what
// follows depends on the kind. "Dabc@." is a detention by ab for code c, and the M cells after it
// with the same key and day are further items of that slip. "Cab3.." is a contact of type 3,
// printed as "Phone call".
TEST_F(StaffReportTest, OneLineAnEntryWithFurtherItemsAndTheTallySheets) {
    StudentRecord a = Student("Ames Al");
    a.SetGradeCode("7");
    // Newest first: an entry after the range, one by another member, a slip
    // of three items, a minor, an assignment, a contact, then one before
    // the range that ends the student.
    const std::vector<std::string> cells{Cell("Dabb@.", 300), Cell("Dcdb@.", 50), Cell("Dabc@.", 40),
                                         Cell("Mabb@.", 40),  Cell("Mabc@.", 40), Cell("Tabx@.", 30),
                                         Cell("Aabf23", 30),  Cell("Cab3..", 20), Cell("Dabb@.", 1)};
    for (std::size_t i = 0; i < cells.size(); ++i)
        a.SetCell(i, cells[i]);
    // This record holds an entry that matches both the member and the range, so only its grade
    // code "#" can keep it out of the report.
    StudentRecord staff = Student("Teacher Tom");
    staff.SetGradeCode("#");
    staff.SetCell(0, Cell("Dabb@.", 40));
    // The count of 2 covers the two records before the marker, not the marker itself.
    OpenStudents({a, staff, Marker()}, 2);

    StaffReportJob job = Job({"abc"});
    // Raising the start to day 10 puts the entry of day 1 before the range, while those of days 20
    // to 40 stay inside it.
    job.fromDay = 10;
    Print(job);

    const std::string date40 = ConvertDateCode(ws.dates, EncodeDayNumber(40), fakes.clock.Now().date);
    // The listing is on page 1, the infraction tally on page 2 and the minor tally on page 3. The
    // assignment sheet also shows page 3, because ending a document does not advance the
    // recorder's page number; only a new page does. The total of 3 counts each item of the one
    // slip: c, then b, then c.
    const std::vector<std::string> expected{
        "1:0:abc",
        "1:1000:Ames, Al",
        "1:1200:" + date40.substr(0, 5),
        "1:2000:Detention",
        "1:3500:Cheating",
        "1:1200:     ",
        "1:3500:Bus",
        "1:2000:Minor",
        "1:3500:Gum",
        "1:3500:Lunch detention/fighting/VR3",
        "1:2000:Contact",
        "1:3500:Phone call",
        "1:1200:Report continued next page",
        "2:1000:Infractions reported:",
        "2:1200:   2",
        "2:2000:Bus",
        "2:1200:   1",
        "2:2000:Cheating",
        "2:1200:3 Total Infractions (number of items checked, number of slips may be less)",
        "3:0:Time-Outs/Minor Infractions reported:",
        "3:0:Administrative Assignments reported:",
        "3:1200:1 Total Administrative Assignments:"};
    for (const std::string& line : expected) {
        EXPECT_TRUE(Has(line)) << line;
    }
    // Three lines for the slip, none for the staff record or the entries out of range.
    const std::vector<std::string> all = Printed();
    // Only a slip's first item shows the date. The two M items print blanks in its place, hence
    // two such lines.
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:1200:     "), 2);
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:1000:Ames, Al"), 1);
    EXPECT_FALSE(Has("1:1000:Teacher, Tom"));
    // The entries of days 300, 50 and 1 and the one in the staff record are detentions too, so any
    // of them slipping through would raise this count.
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:2000:Detention"), 1);
    EXPECT_EQ(fakes.printer.documentsEnded, 2);  // the minor and the assignment sheets end one each
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

TEST_F(StaffReportTest, APageBreakInsideAStudentCarriesTheContinuedHeading) {
    StudentRecord a = Student("Ames Al");
    a.SetGradeCode("7");
    // Days run from 60 down to 40, keeping the newest-first order and staying inside the job's
    // range.
    for (std::size_t i = 0; i < 21; ++i)
        a.SetCell(i, Cell("Dabb@.", 60 - static_cast<int>(i)));
    OpenStudents({a, Marker()}, 1);
    // Room for a few entries a page.
    ws.settings.PageBottom = 4000;

    StaffReportJob job = Job({"abc"});
    // A tally sheet would print "Bus" once more and spoil the count of 21 below; it would also
    // change the number of documents ended.
    job.include.tally = false;
    Print(job);

    const std::vector<std::string> all = Printed();
    EXPECT_TRUE(Has("1:1200:Report continued next page"));
    EXPECT_TRUE(Has("2:0:abc"));
    EXPECT_TRUE(Has("2:1200:continued from previous page"));
    EXPECT_TRUE(Has("1:0:Lakeside"));
    // The page number's x position is left open; only its page and its ending are matched.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& s) {
        return s.starts_with("1:") && s.ends_with(":page  1");
    }));
    // The name line is printed once, on the first page only.
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:1000:Ames, Al"), 1);
    EXPECT_FALSE(Has("2:1000:Ames, Al"));
    // One "Bus" for each of the 21 entries shows that none is lost or printed twice where a page
    // breaks.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.ends_with(":Bus"); }),
              21);
    EXPECT_EQ(fakes.printer.documentsEnded, 1);
}

TEST_F(StaffReportTest, TallyOnlyCountsFirstItemsAndEachMemberStartsAtZero) {
    StudentRecord a = Student("Ames Al");
    a.SetGradeCode("7");
    a.SetCell(0, Cell("Dabb@.", 40));
    a.SetCell(1, Cell("Mabc@.", 40));
    a.SetCell(2, Cell("Tcdx@.", 30));
    a.SetCell(3, Cell("Dcdz@.", 30));  // a code in no list counts in the total alone
    OpenStudents({a, Marker()}, 1);

    StaffReportJob job = Job({"abc", "def*"});
    // Only the last flag, the tally, is on. With the listing off, the M item of the slip is not
    // counted: abc's entries b and c give a total of 1, not 2.
    job.include = {false, false, false, true};
    Print(job);

    // One document a member (its minor sheet ends it): abc on pages 1-2, def* on 2-3.
    EXPECT_FALSE(Has("1:1000:Ames, Al"));
    const std::string infractions =
        " Total Infractions (number of items checked, number of slips may be less)";
    const std::string minors =
        " Total Time outs/Minor Infractions  (number of items checked, number of slips may be less)";
    EXPECT_TRUE(Has("1:1200:1" + infractions));
    EXPECT_TRUE(Has("2:1200:0" + minors));
    EXPECT_TRUE(Has("2:0:def*"));
    // The 1 here is def*'s own entry with code z. Had abc's count carried over, the total would be
    // 2.
    EXPECT_TRUE(Has("2:1200:1" + infractions));
    EXPECT_TRUE(Has("3:1200:1" + minors));
    EXPECT_EQ(fakes.printer.documentsEnded, 2);
}

// Every item of a printout: page, place, kind, font and text.
std::vector<std::string> Items(const RecordingPrintSurface& printer) {
    std::vector<std::string> out;
    for (const auto& item : printer.items)
        out.push_back(std::to_string(item.page) + ":" + std::to_string(item.x) + ":" +
                      std::to_string(item.y) + ":" + item.kind + ":" + (item.bold ? "b" : "") +
                      std::to_string(item.size) + ":" + item.text);
    return out;
}

TEST_F(StaffReportTest, AJobOfSeveralMembersPrintsWhatEachMemberAlonePrints) {
    // A school whose histories run into extension chains, the entries of
    // six staff keys mixed in every student.
    const BuiltSchool built = BuildSchool(dir.Path(), {.students = 30, .entriesPerStudent = 50, .seed = 5});
    // These files are opened directly, so the record count has to be set by hand from what the
    // builder reports.
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ws.store.RecordCount = built.RecordCount;
    ws.site.MinorCodes = "pqrstu";
    ws.staff.rows = {{"ab", "abc"}, {"cd", "def*"}, {"gh", "ghi"}, {"xy", "nobody"}};
    // A low page bottom forces breaks inside the listings, so the comparison covers continued
    // headings too.
    ws.settings.PageBottom = 6000;

    // A repeated member, and one whose key no entry holds, over part of the year.
    StaffReportJob job = Job({"def*", "abc", "nobody", "ghi", "abc"});
    job.fromDay = 90;
    job.toDay = 250;
    for (const StaffReportIncludes include :
         {StaffReportIncludes{}, StaffReportIncludes{true, false, true, false}}) {
        job.include = include;
        RecordingPrintSurface together, alone;
        {
            PagePrinter page(together, ws.settings);
            PrintStaffReport(ws, page, nullptr, job);
        }
        StaffReportJob one = job;
        // The loop walks the list in job while only the copy's list is replaced, so the iteration
        // is not disturbed. All the single reports go to one recorder, which lets their page
        // numbers run on as they do in the joint job.
        for (const std::string& code : job.staffCodes) {
            one.staffCodes = {code};
            PagePrinter page(alone, ws.settings);
            PrintStaffReport(ws, page, nullptr, one);
        }
        // Guards against a hollow pass, since two empty printouts would also be equal.
        EXPECT_GT(together.items.size(), 1000u);
        EXPECT_EQ(Items(together), Items(alone));
        EXPECT_EQ(together.documentsEnded, alone.documentsEnded);
    }
}

// What the benchmark relies on: a recorder that only counts the report's
// items sees the same items as one that keeps them, and a cancelled document
// is taken back from both.
TEST_F(StaffReportTest, ARecorderThatOnlyCountsSeesWhatOneThatKeepsSees) {
    const BuiltSchool built = BuildSchool(dir.Path(), {.students = 20, .entriesPerStudent = 30, .seed = 7});
    ASSERT_EQ(ws.store.students.Open(dir / "maindata.dat", kStudentRecordLength), 0);
    ASSERT_EQ(ws.store.extensions.Open(dir / "extend.dat", kExtensionRecordLength), 0);
    ws.store.RecordCount = built.RecordCount;
    ws.settings.PageBottom = 6000;
    const StaffReportJob job = Job({"abc", "def*"});

    RecordingPrintSurface kept, counted;
    counted.keepItems = false;
    for (RecordingPrintSurface* surface : {&kept, &counted}) {
        PagePrinter page(*surface, ws.settings);
        PrintStaffReport(ws, page, nullptr, job);
    }
    EXPECT_GT(kept.items.size(), 100u);
    EXPECT_TRUE(counted.items.empty());
    EXPECT_EQ(counted.printed, kept.items.size());
    EXPECT_EQ(counted.printedHash, kept.printedHash);

    // Taken after the report's documents have ended, so the cancel below must remove just the line
    // printed since and bring the hash back to this value.
    const std::uint64_t before = counted.printedHash;
    for (RecordingPrintSurface* surface : {&kept, &counted}) {
        surface->PrintLine("taken back");
        surface->CancelDocument();
    }
    EXPECT_EQ(counted.printed, kept.items.size());
    EXPECT_EQ(counted.printedHash, before);
    EXPECT_EQ(kept.printedHash, before);
}

// The hash the benchmark compares stands for every field of every item: two
// printouts one field apart hash apart, texts of each length class too, and
// a font size set and set back with nothing printed at it changes nothing.
TEST(StaffReportRecorder, PrintoutsOneFieldApartHashApart) {
    using Print = std::function<void(RecordingPrintSurface&)>;
    // Each printout starts from a new recorder at the same position (100, 200), so a case that
    // sets x to 101 or y to 201 differs in that field alone. Items are not kept, so the hash has
    // to be built as they are printed.
    const auto hashOf = [](const Print& print) {
        RecordingPrintSurface printer;
        printer.keepItems = false;
        printer.SetPosition(100, 200);
        print(printer);
        return printer.printedHash;
    };
    // The text is captured by value because the returned function runs after this call has ended.
    const auto text = [](std::string t) { return [t](RecordingPrintSurface& p) { p.PrintText(t); }; };
    const Print item = text("Unknown code");
    const struct {
        const char* what;
        Print one, other;
        bool same;
    } cases[] = {
        {"page", item, [](RecordingPrintSurface& p) { p.page = 2, p.PrintText("Unknown code"); }, false},
        {"x", item, [](RecordingPrintSurface& p) { p.x = 101, p.PrintText("Unknown code"); }, false},
        {"y", item, [](RecordingPrintSurface& p) { p.y = 201, p.PrintText("Unknown code"); }, false},
        {"kind", item, [](RecordingPrintSurface& p) { p.PrintLine("Unknown code"); }, false},
        {"bold", item, [](RecordingPrintSurface& p) { p.bold = true, p.PrintText("Unknown code"); }, false},
        {"size", item, [](RecordingPrintSurface& p) { p.size = 12, p.PrintText("Unknown code"); }, false},
        {"last byte", item, text("Unknown codf"), false},
        {"first word", item, text("Unkn0wn code"), false},
        {"one more byte", item, text("Unknown code "), false},
        {"a short text's halves", text("10-29"), text("10-2 "), false},
        {"a three-byte text's middle", text("abc"), text("aXc"), false},
        {"no text", text(""), text(" "), false},
        {"a size printed at nothing", item,
         [](RecordingPrintSurface& p) {
             p.SetFontSize(14);
             p.SetFontSize(10);
             p.PrintText("Unknown code");
         },
         true},
    };
    // Comparing the equality with the expected flag lets one check serve both directions. The last
    // case matches only if a new recorder already starts at size 10, the size it is set back to.
    for (const auto& c : cases)
        EXPECT_EQ(hashOf(c.one) == hashOf(c.other), c.same) << c.what;
}

// "Goldsmith, Ann" comes first and contains "smith, ann", so a search for part of a name, ignoring
// case, would stop at record 1 instead of 2.
TEST_F(StaffReportTest, CrossReferenceTakesTheStudentOfThatExactName) {
    StudentRecord gold = Student("Goldsmith Ann"), smith = Student("Smith Ann");
    gold.SetCell(0, Cell("Dabb@.", 40));
    smith.SetCell(0, Cell("Dabc@.", 30));
    OpenStudents({gold, smith, Marker()}, 2);

    const std::vector<XrefStudent> listed = XrefStudents(ws);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].listed, "Smith, Ann");
    // A list read before the file changed: the name decides, not the record number.
    EXPECT_EQ(FindXrefStudent(ws, {1, "Smith, Ann"}), 2);
    // Letter case is ignored, and a record number of 0 does not prevent the search by name.
    EXPECT_EQ(FindXrefStudent(ws, {0, "smith, ann"}), 2);
    // Record 2 exists but bears another name, so the result is 0, meaning not found, rather than
    // the record that was pointed at.
    EXPECT_EQ(FindXrefStudent(ws, {2, "Jones, Ann"}), 0);

    StaffReportJob job = Job({"abc"});
    job.include.tally = false;
    job.xref = true;
    job.student = {0, "Smith, Ann"};
    Print(job);
    EXPECT_TRUE(Has("1:0: Cross Reference to: Ann Smith"));
    EXPECT_TRUE(Has("1:1000:Smith, Ann"));
    EXPECT_TRUE(Has("1:3500:Cheating"));
    EXPECT_FALSE(Has("1:1000:Goldsmith, Ann"));
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
}

}  // namespace
}  // namespace varsen::test
