/*
 * Exports a phone list for a dialer and checks the bytes written, the messages shown and the
 * printed copy. A list line holds a name and a ten-character student number; the export takes the
 * number from it, looks up the student where the layout needs more, and writes one record in the
 * layout that the school's name selects. A finished export also writes LastList.txt in the working
 * folder, from which the next session can restore the list. Refused and failed exports must leave
 * both files alone. The hard copy is tested apart from the export, against a recording print
 * surface.
 */
#include "groups/PhoneDialer.h"

#include <gtest/gtest.h>

#include <map>

#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

class PhoneDialerTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the lines below write through the store and
        // folders it prepares.
        StoreFilesFixture::SetUp();
        StudentRecord ann = Student("Baker Ann", "1001");
        ann.SetPhone("555-123-4567");
        ann.SetFlags("F?????");
        StudentRecord cy = Student("Chen Cy Lee", "1002");
        cy.SetPhone("555 0101");
        cy.SetFlags("?M????");
        // This name has no space, so it cannot be split into last and first name; the bad-name
        // test relies on that.
        StudentRecord mono = Student("Madonna", "1003");
        OpenStudents({ann, cy, mono, Marker()}, 3);
        // The working folder has a parent of its own for "PhoneDialer".
        ws.paths.WorkingDir = dir / "vrs08";
        std::filesystem::create_directories(ws.paths.WorkingDir);
        ws.settings.PageWidth = 11400;
        ws.settings.SchoolName = "Lincoln Middle School";
    }

    // Gives a request that is complete but for its lines, so a test changes just the field it is
    // about. With hardCopy off, the export does not print.
    PhoneExportRequest Request(std::vector<std::string> lines) const {
        PhoneExportRequest request;
        request.lines = std::move(lines);
        request.header = std::string(kDefaultDialerHeader);
        request.fileName = "out.txt";
        request.hardCopy = false;
        return request;
    }
    std::filesystem::path Exported(const std::string& name) const { return dir / "PhoneDialer" / name; }
    std::string ExportBytes(const std::string& name) const { return dir.Read("PhoneDialer/" + name); }

    const std::string annLine = PhoneListLine("Baker, Ann", "1001      ");
    const std::string cyLine = PhoneListLine("Chen, Cy Lee", "1002      ");
};

TEST_F(PhoneDialerTest, EachSchoolGetsItsLayoutLineForLine) {
    struct Case {
        const char* school;
        bool noHeader;
        std::string bytes;
    };
    // The plain layout writes the number with its padding. The comma layout trims the number,
    // splits the name at its first space and pads the phone to 14 characters. The fixed-width
    // layout puts names in capitals, takes the dashes out of the phone but keeps a blank, and adds
    // the F or M found in the flags and the date. "Felsk Academy" and "Ravund High" share the
    // comma layout, and their outputs differ just by the header line.
    const Case cases[] = {
        {"Lincoln Middle School", false, "Referencecode\r\n1001      \r\n1002      \r\n"},
        {"Felsk Academy", true, "1001,Baker,Ann,555-123-4567  \r\n1002,Chen,Cy Lee,555 0101      \r\n"},
        {"Ravund High", false,
         "Referencecode\r\n1001,Baker,Ann,555-123-4567  \r\n1002,Chen,Cy Lee,555 0101      \r\n"},
        // Another character than a blank after "Felsk": the plain numbers.
        {"Felska School", true, "1001      \r\n1002      \r\n"},
        {"Quenby Collegiate", true,
         "1001        BAKER                    ANN            5551234567     F  10/15/2008\r\n"
         "1002        CHEN                     CY LEE         555 0101       M  10/15/2008\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.school);
        ws.settings.SchoolName = c.school;
        // Each round writes out.txt again, so the bytes compared belong to this school alone.
        PhoneExportRequest request = Request({annLine, cyLine});
        request.noHeader = c.noHeader;
        fakes.prompter.answers.push_back(MsgAnswer::Ok);
        EXPECT_EQ(ExportPhoneList(ws, request).outcome, PhoneExportOutcome::Written);
        EXPECT_EQ(ExportBytes("out.txt"), c.bytes);
    }
    EXPECT_EQ(fakes.prompter.messages.back().text,
              std::string(kExportWritten) + Exported("out.txt").string());
    // The school's word may also end the name: "Quenby" alone selects its layout, while "Felska"
    // above, with a letter after the word, does not.
    EXPECT_EQ(LayoutForSchool("Quenby"), DialerLayout::FixedWidth);
    EXPECT_EQ(FixedFileName(DialerLayout::Comma), std::string(kCommaDialerFile));
}

TEST_F(PhoneDialerTest, TheListComesFromTheMemberRowsAndIsRememberedForNextTime) {
    // Fills just the three cells that the phone list reads: name, number and status.
    auto row = [](std::string name, std::string number, std::string status) {
        MemberRow r;
        r.cells[1] = std::move(name);
        r.cells[3] = std::move(number);
        r.cells[10] = std::move(status);
        return r;
    };
    // The blank fourth row ends the list, so "After, End" is not taken although its status would
    // qualify. The long name is cut so that the number still begins after 24 characters, as
    // "Zimmermann-Oppenheimer, " shows. With the second argument true, rows whose status starts
    // with "ok" drop out as well.
    const std::vector<MemberRow> rows{row("Baker, Ann", "1001      ", "owes - Lunch"),
                                      row("Chen, Cy Lee", "1002      ", "ok - Lunch"),
                                      row("Zimmermann-Oppenheimer, Alexandra", "1003      ", "owes - Lunch"),
                                      row("", "", ""), row("After, End", "1004      ", "owes - Lunch")};
    EXPECT_EQ(PhoneListFromRows(rows, false),
              (std::vector<std::string>{annLine, cyLine, "Zimmermann-Oppenheimer, 1003      "}));
    EXPECT_EQ(PhoneListFromRows(rows, true),
              (std::vector<std::string>{annLine, "Zimmermann-Oppenheimer, 1003      "}));
    // The caption uses the first word after the comma, so "Cy Lee" is shortened to "Cy".
    EXPECT_EQ(RemoveCaption(cyLine), "Remove Cy");
    EXPECT_EQ(SortPhoneList({"baker, Zed", "Adams, Al", "Baker, Ann"}),
              (std::vector<std::string>{"Adams, Al", "Baker, Ann", "baker, Zed"}));

    // A name without a point gets ".txt"; an empty header is kept as one blank.
    PhoneExportRequest request = Request({cyLine, annLine});
    // The leading blanks are trimmed before the ending is added, giving "calls.txt".
    request.fileName = "  calls";
    request.header = "";
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    const PhoneExportResult result = ExportPhoneList(ws, request);
    EXPECT_EQ(result.fileName, "calls.txt");
    EXPECT_EQ(ExportBytes("calls.txt"), " \r\n1002      \r\n1001      \r\n");
    // The saved list holds the no-header setting, the header, the final file name and a "---"
    // line, followed by the lines in the order requested. Chen stays before Baker here and in the
    // export, so neither step sorts.
    EXPECT_EQ(ReadTextLines(ws.paths.WorkingDir / "LastList.txt"),
              (std::vector<std::string>{" 0 ", " ", "calls.txt", "---", cyLine, annLine}));
    const std::optional<LastList> last = ReadLastList(ws.paths.WorkingDir);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->noHeader);
    EXPECT_EQ(last->fileName, "calls.txt");
    EXPECT_EQ(last->lines, (std::vector<std::string>{cyLine, annLine}));
    // A folder without LastList.txt gives no list at all, not an empty one.
    EXPECT_FALSE(ReadLastList(dir.Path()));
}

TEST_F(PhoneDialerTest, AnUnmatchedNumberIsSkippedAndReported) {
    ws.settings.SchoolName = "Ravund High";
    const std::string gone = PhoneListLine("Gone, Gail", "9999      ");
    // Two answers are needed: one for the report of the skipped line and one for the notice that
    // the file was written.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    const PhoneExportResult result = ExportPhoneList(ws, Request({annLine, gone, cyLine}));
    EXPECT_EQ(result.outcome, PhoneExportOutcome::Written);
    EXPECT_EQ(result.skipped, std::vector<std::string>{gone});
    // Neither the skipped line nor any other student's phone takes its place.
    EXPECT_EQ(ExportBytes("out.txt"),
              "Referencecode\r\n1001,Baker,Ann,555-123-4567  \r\n1002,Chen,Cy Lee,555 0101      \r\n");
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_NE(fakes.prompter.messages[0].text.find("Gone, Gail"), std::string::npos);
    EXPECT_NE(fakes.prompter.messages[0].text.find(kNumbersLeftOut), std::string::npos);
}

TEST_F(PhoneDialerTest, ABadLineOrAFailedWriteLeavesBothFilesAsTheyWere) {
    // Both files start with known contents, so the reads at the end show whether any of the
    // refused or failed exports below touched them.
    dir.Write("vrs08/LastList.txt", "old\r\n");
    std::filesystem::create_directories(dir / "PhoneDialer");
    dir.Write("PhoneDialer/out.txt", "old\r\n");
    const std::string mono = PhoneListLine("Madonna", "1003      ");

    ws.settings.SchoolName = "Felsk Academy";
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    // The first line could be written; it is the second that cannot be split. The whole export is
    // refused, so the names must be checked before the old file is replaced.
    EXPECT_EQ(ExportPhoneList(ws, Request({annLine, mono})).outcome, PhoneExportOutcome::BadName);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "Madonna's name does not include a space. Please correct and then try again.");

    // The plain layout does not split names, so this export gets as far as writing.
    ws.settings.SchoolName = "Lincoln Middle School";
    {
        // The inner block limits the write failure to this one export.
        FailWritesAfterForTesting fail(3);
        fakes.prompter.answers.push_back(MsgAnswer::Ok);
        EXPECT_EQ(ExportPhoneList(ws, Request({annLine})).outcome, PhoneExportOutcome::FileError);
    }
    EXPECT_EQ(fakes.prompter.messages.back().text.rfind(kUnableToWrite, 0), 0u);

    // Nothing to export, no name: refused before anything is touched.
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    EXPECT_EQ(ExportPhoneList(ws, Request({})).outcome, PhoneExportOutcome::EmptyList);
    // A name made of blanks alone counts as no name, since it is trimmed first.
    PhoneExportRequest unnamed = Request({annLine});
    unnamed.fileName = "   ";
    EXPECT_EQ(ExportPhoneList(ws, unnamed).outcome, PhoneExportOutcome::NoFileName);
    EXPECT_EQ(fakes.prompter.messages.back().text, kChooseFileName);

    EXPECT_EQ(dir.Read("vrs08/LastList.txt"), "old\r\n");
    EXPECT_EQ(dir.Read("PhoneDialer/out.txt"), "old\r\n");
}

TEST_F(PhoneDialerTest, TheExportNameStaysInsideTheDialerFolder) {
    PhoneExportRequest request = Request({annLine});
    // A name that leads out of the dialer folder gets the same outcome and message as a missing
    // one, and no export path is formed. The student file keeps its four records: three students
    // and the marker.
    request.fileName = "../vrs08/maindata.dat";
    fakes.prompter.answers.push_back(MsgAnswer::Ok);
    const PhoneExportResult result = ExportPhoneList(ws, request);
    EXPECT_EQ(result.outcome, PhoneExportOutcome::NoFileName);
    EXPECT_EQ(fakes.prompter.messages.back().text, kChooseFileName);
    EXPECT_TRUE(result.exportPath.empty());
    EXPECT_EQ(dir.Read("maindata.dat").size(), 4 * kStudentRecordLength);
}

// The names of the hard copy by page and column: how many each column holds.
std::map<int, std::vector<int>> Columns(const RecordingPrintSurface& printer) {
    // Counts by page and then by x position. Both maps are sorted by key, so the counts come out
    // page by page and from left to right.
    std::map<int, std::map<int, int>> byPage;
    for (const RecordingPrintSurface::Item& item : printer.items)
        if (item.kind == "line" && item.text.rfind("Name ", 0) == 0)
            ++byPage[item.page][item.x];
    std::map<int, std::vector<int>> out;
    for (const auto& [page, columns] : byPage)
        for (const auto& [x, count] : columns)
            out[page].push_back(count);
    return out;
}

TEST_F(PhoneDialerTest, TheHardCopySharesTheNamesOutOverFourColumns) {
    struct Case {
        std::size_t names;
        int pageWidth;
        std::map<int, std::vector<int>> columns;
    };
    // A column takes a quarter of the names, rounded up: 9 / 4 and 10 / 4 both give 3, so nine
    // names need three columns and the tenth goes into a fourth. For 240 names a quarter is 60,
    // more than the 52 that fit, so page 1 takes 4 x 52 = 208 and the other 32 go to page 2.
    const Case cases[] = {
        {9, 12240, {{1, {3, 3, 3}}}},
        // A page whose fourth column would not fit ends without an empty page.
        {9, 10800, {{1, {3, 3, 3}}}},
        {10, 12240, {{1, {3, 3, 3, 1}}}},
        // A fourth column that does not fit the page goes to the next one.
        {10, 10800, {{1, {3, 3, 3}}, {2, {1}}}},
        // More names than a column has room for: every column runs to the bottom.
        {240, 12240, {{1, {52, 52, 52, 52}}, {2, {32}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        RecordingPrintSurface printer;
        printer.pageWidth = c.pageWidth;
        DialerHardCopy copy{
            "Current status: Roll Group: abc", "/x/PhoneDialer/out.txt", "Referencecode", "10/15/2008", {}};
        for (std::size_t i = 1; i <= c.names; ++i)
            copy.lines.push_back(PhoneListLine("Name " + std::to_string(i), "1001      "));
        PrintDialerHardCopy(printer, ws.settings, copy);
        EXPECT_EQ(Columns(printer), c.columns);
        EXPECT_EQ(printer.documentsEnded, 1);
        const std::vector<std::string> first = printer.TextsOnPage(1);
        // The "Current status: " in front of the caption is dropped from the printed title.
        EXPECT_EQ(first[2], "Phone Dialer List - Roll Group: abc");
        EXPECT_EQ(first[5], std::to_string(c.names) + " students on list");
        // A page number is printed only when the list runs over more than one page.
        const bool paged = c.columns.size() > 1;
        EXPECT_EQ(std::count(first.begin(), first.end(), "page  1"), paged ? 1 : 0);
    }
    // Each column starts at the first name's height; a later page starts
    // its columns where the first page's count line was followed.
    RecordingPrintSurface printer;
    DialerHardCopy copy{"Roll Group: abc", "/x/out.txt", std::nullopt, "10/15/2008", {}};
    for (int i = 1; i <= 10; ++i)
        copy.lines.push_back(PhoneListLine("Name " + std::to_string(i), "1001      "));
    PrintDialerHardCopy(printer, ws.settings, copy);
    // The key joins x and page: 7501 is x 750 on page 1, and 7502 is the same column on page 2.
    // Just the first name met for a key is kept, which is the top of its column.
    std::map<int, int> tops;
    for (const RecordingPrintSurface::Item& item : printer.items)
        if (item.kind == "line" && item.text.rfind("Name ", 0) == 0 && !tops.count(item.x * 10 + item.page))
            tops[item.x * 10 + item.page] = item.y;
    EXPECT_EQ(tops, (std::map<int, int>{{7501, 1440}, {35001, 1440}, {62501, 1440}, {7502, 960}}));
}

}  // namespace
}  // namespace varsen::test
