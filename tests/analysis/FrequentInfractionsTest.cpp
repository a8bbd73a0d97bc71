/*
 * Checks the list of students who have at least a minimum number of marked entries in a range of
 * days, as a view, a printout and an export file. The fixture writes a school whose records each
 * try one rule of the scan, and Settings gives the tests a common day range of 20 to 60. The view
 * results are the measure for the printout, which must list the same students. One test puts an
 * unreadable date into a history and follows, for five user roles, what is written to disk and
 * what is sent as a request.
 */
#include <gtest/gtest.h>

#include "analysis/FrequentInfractions.h"
#include "store/StoreFilesFixture.h"
#include "store/changes/Requests.h"
#include "store/formats/CsvFields.h"

namespace varsen::test {
namespace {

// Takes the record by value and returns the changed copy, so School can build its list in one
// expression. The cells go in from index 0 in the order given, so callers list the newest first.
StudentRecord WithHistory(StudentRecord r, const std::string& grade, const std::vector<std::string>& cells) {
    r.SetGradeCode(grade);
    for (std::size_t i = 0; i < cells.size(); ++i)
        r.SetCell(i, cells[i]);
    return r;
}

class FrequentInfractionsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.site.InfractionCodes = "0bc";
        ws.site.InfractionNames = {"Absent", "Bus", "Cheating"};
        ws.site.MinorCodes = "xy";
        ws.site.MinorNames = {"Gum", "Hat"};
        ws.site.DirectCodes = "fg";
        ws.site.DirectAssignTable = {"f fighting", "g graffiti"};
        ws.settings.GradeSpan = "789";
        ws.staff.rows = {{"ab", "abc"}, {"cd", "def*"}};
        // Requests go to a recorder, where a test can read what a role would send.
        ws.requests = &requests;
        // The 7 includes the withdrawn student and the staff record, but not the end marker.
        OpenStudents(School(), 7);
    }
    std::vector<StudentRecord> School() const {
        // Cole has three "b" entries inside the range and a chosen grade, so he would show up in
        // the lists below if withdrawn students were not passed over.
        StudentRecord withdrawn = WithHistory(Student("Cole Cy"), "8",
                                              {Cell("Dabb@.", 40), Cell("Dabb@.", 41), Cell("Dabb@.", 42)});
        withdrawn.SetFlags("?W????");
        return {
            // A slip's main and further item both count; a minor never counts as an infraction.
            WithHistory(Student("Ames Al", "1001"), "7",
                        {Cell("Dabb@.", 50), Cell("Mabb@.", 50), Cell("Tabx@.", 45), Cell("mqqx@.", 45),
                         Cell("Dqqc@.", 30), Cell("Aabf3.", 25)}),
            WithHistory(Student("Bell Bo"), "8", {Cell("Dcdb@.", 40), Cell("Dcdc@.", 35)}),
            withdrawn,
            // A staff record between students does not end the scan.
            WithHistory(Student("Dunn Staff"), "#", {Cell("Dabb@.", 40), Cell("Dabb@.", 41)}),
            // The range's first and last day both count, the days just outside do not.
            WithHistory(Student("Eden Ed"), "7",
                        {Cell("Dabb@.", 61), Cell("Dabb@.", 60), Cell("Dabb@.", 20), Cell("Dabb@.", 19)}),
            WithHistory(Student("Fox Fay"), "9", {Cell("Dabb@.", 40), Cell("Dabb@.", 41)}),
            WithHistory(Student("Gray Gus"), "7", {Cell("Dabb@.", 40), Cell("Dabb@.", 41)}),
            Marker(),
        };
    }
    // The last two values are the first and last day of the range, which Eden's entries on 61, 60,
    // 20 and 19 are placed around.
    FrequentSettings Settings(FrequentKind kind, std::string codes, int minimum, std::string grades = "78") {
        return {kind, std::move(codes), minimum, std::move(grades), 20, 60};
    }

    RecordingRequests requests;
};

TEST_F(FrequentInfractionsTest, ListsTheStudentsWithAtLeastTheMinimumOfMarkedEntries) {
    struct Case {
        FrequentSettings settings;
        std::vector<std::string> lines;
    };
    // Ames reaches 2 for "b" with the main and further item of day 50, and 3 for "bc" with
    // "Dqqc@.", so an unknown staff key does not matter here. Eden reaches 2 with days 60 and 20.
    const std::vector<Case> cases{
        {Settings(FrequentKind::Infractions, "b", 2), {"  2 Ames, Al", "  2 Eden, Ed", "  2 Gray, Gus"}},
        {Settings(FrequentKind::Infractions, "bc", 3), {"  3 Ames, Al"}},
        {Settings(FrequentKind::Infractions, "bc", 2, "8"), {"  2 Bell, Bo"}},
        {Settings(FrequentKind::Infractions, "b", 2, "9"), {"  2 Fox, Fay"}},
        {Settings(FrequentKind::Minors, "x", 2), {"  2 Ames, Al"}},
        {Settings(FrequentKind::DirectAssign, "f", 1), {"  1 Ames, Al"}},
        {Settings(FrequentKind::Infractions, "c", 5), {std::string(kNoneFound)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        const FrequentView view = RunFrequentView(ws, c.settings, false);
        EXPECT_TRUE(view.completed);
        EXPECT_EQ(view.lines, c.lines);
    }
    EXPECT_EQ(ws.store.CurrentRecordNumber, 0);
    // The count has three places in this list, and a longer one keeps its last three digits.
    EXPECT_EQ(FrequentResultLine(1234, "Lane Ruth"), "234 Lane, Ruth");
}

TEST_F(FrequentInfractionsTest, SettingsThatCannotRunAreToldAndScanNothing) {
    struct Case {
        FrequentSettings settings;
        std::string_view message;
    };
    // Each case spoils one setting and leaves the others valid, so the message shows which check
    // refused it.
    for (const Case& c : {Case{Settings(FrequentKind::Infractions, "", 2), kNoItemsMarked},
                          Case{Settings(FrequentKind::Infractions, "b", 0), kNoMinimum},
                          Case{Settings(FrequentKind::Infractions, "b", 2, ""), kNoGradesChecked}}) {
        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_FALSE(RunFrequentView(ws, c.settings, false).completed);
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_EQ(fakes.prompter.messages[0].text, c.message);
        EXPECT_EQ(fakes.prompter.messages[0].title, kPleaseNoteTitle);
    }
}

TEST_F(FrequentInfractionsTest, ViewAndPrintListTheSameStudentsInAnArchiveYear) {
    ws.dates.Archive = "Archived Data 2006-2007";
    const FrequentSettings settings = Settings(FrequentKind::Infractions, "b", 2);
    const FrequentView view = RunFrequentView(ws, settings, false);

    RecordingPrintSurface printer;
    PagePrinter page(printer, ws.settings);
    // The minimum and the dates are passed as texts for the heading, while the scan itself goes by
    // the settings.
    RunFrequentPrint(ws, page, settings, {"2", "09-10-06", "10-21-06"});
    EXPECT_EQ(printer.documentsEnded, 1);
    std::vector<std::string> printed;
    const std::vector<std::string> texts = printer.TextsOnPage(1);
    // A printed row is three texts in sequence: a five-character number ending in a dot, the count
    // and the name. The count is one character wider than in the view, so its first character is
    // dropped before the row is compared.
    for (std::size_t i = 0; i + 2 < texts.size(); ++i) {
        if (texts[i].ends_with(".") && texts[i].size() == 5)
            printed.push_back(texts[i + 1].substr(1) + " " + texts[i + 2]);
    }
    EXPECT_EQ(printed, view.lines);
    for (const std::string& expected :
         {std::string("Frequent Infractions"), std::string(" - 7th - 8th Grades"),
          std::string("Students with 2 or more infractions From: 09-10-06 To: 10-21-06"), std::string("   b"),
          std::string("Bus")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

TEST_F(FrequentInfractionsTest, ExportWritesEveryMatchingEntryWithTheNameInOneColumn) {
    ws.dates.Archive = "Archived Data 2006-2007";
    fakes.prompter.answers = {MsgAnswer::Ok};
    // The last argument asks for the export file. The minimum of 3 limits the view but not the
    // file.
    ASSERT_TRUE(RunFrequentView(ws, Settings(FrequentKind::Infractions, "bc", 3), true).completed);
    const std::vector<std::string> lines = Lines("Kwartel.csv");
    // Below the minimum too: Ames 3, Bell 2, Eden 2, Gray 2.
    ASSERT_EQ(lines.size(), 9u);
    const std::vector<std::string> first = ReadCsvLine(lines[0]);
    // The fields are student number, name, infraction code, date and staff code.
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], "1001");
    EXPECT_EQ(first[1], "Ames, Al");
    EXPECT_EQ(first[2], "b");
    EXPECT_TRUE(first[3].ends_with("-06")) << first[3];  // the archive's autumn year
    EXPECT_EQ(first[4], "abc");
    // The name's comma stays inside its quoted field; number and staff code keep their width.
    EXPECT_TRUE(lines[0].starts_with("1001      ,\"Ames, Al\",b,")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",abc ")) << lines[0];
    // Ames fills the first three lines, so index 3 is Bell's first entry, whose key "cd" stands
    // for "def*".
    EXPECT_EQ(ReadCsvLine(lines[3])[4], "def*");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with("To view your data in Excel"));

    // An early end leaves the file made, empty.
    fakes.prompter.answers = {MsgAnswer::Ok};
    // No codes are marked, so the run ends early. The nine lines of the run before must be gone as
    // well.
    EXPECT_FALSE(RunFrequentView(ws, Settings(FrequentKind::Infractions, "", 3), true).completed);
    EXPECT_TRUE(dir.Read("Kwartel.csv").empty());
}

TEST_F(FrequentInfractionsTest, AnUnreadableDateOffersToMarkTheStudentWithdrawnByTheRole) {
    struct Role {
        std::string status;
        bool written;
        bool sent;
    };
    // The publisher's own change is sent too.
    for (const Role& role : {Role{"Publish", true, true}, Role{"", true, false}, Role{"Edit", true, true},
                             Role{"Contribute", true, true}, Role{"Subscribe", false, false}}) {
        SCOPED_TRACE(role.status);
        std::vector<StudentRecord> school = School();
        // The last two characters of a cell hold its day. "zz" replaces them without changing the
        // cell's length.
        school[1].SetCell(1, "Dcdb@.zz");
        ws.store.students.Close();
        ws.store.extensions.Close();
        OpenStudents(school, 7);
        ws.paths.NetUserStatus = role.status;
        ws.paths.UserId = "u7";
        requests.sent.clear();
        fakes.prompter.messages.clear();
        // The answers are for the date message, the question whether to mark the student, and the
        // message that follows.
        fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Yes, MsgAnswer::Ok};

        const FrequentView view = RunFrequentView(ws, Settings(FrequentKind::Infractions, "b", 1), false);
        EXPECT_FALSE(view.completed);
        ASSERT_EQ(fakes.prompter.messages.size(), 3u);
        EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with("Invallid event date, corrupted data.\r"));
        EXPECT_EQ(TrimBlanks(fakes.prompter.messages[1].title), "Bell Bo");
        // Record numbers start at 1, so school[1] is record 2 on disk.
        EXPECT_EQ(OnDisk(2).Flags(), role.written ? "W?????" : "??????");
        EXPECT_EQ(requests.sent.size(), role.sent ? 1u : 0u);
        if (role.sent) {
            EXPECT_EQ(requests.sent[0].code, kFlagRequestCode);
            // The identity is taken from the record as it now stands on disk, followed by the six
            // flags in full.
            EXPECT_EQ(requests.sent[0].fields,
                      std::vector<std::string>{">" + StudentIdent(OnDisk(2)) + "W?????"});
        }
        if (!role.written) {
            EXPECT_EQ(fakes.prompter.messages[2].text, PrivilegeExceededText(role.status));
            // Nothing was written for this role, so the student still has the unreadable date and
            // the check below does not apply.
            continue;
        }
        // Marked withdrawn, the student is passed over by the next View.
        EXPECT_EQ(RunFrequentView(ws, Settings(FrequentKind::Infractions, "b", 1), false).lines.size(), 3u);
    }
}

TEST_F(FrequentInfractionsTest, CodeLinesLeaveOutTheAbsenceAndSortByText) {
    // The program's one list order folds to upper case: "_" comes after
    // every letter.
    ws.site.InfractionCodes = "0Ba_";
    ws.site.InfractionNames = {"Absent", "bus", "apple", "other"};
    // Folded to upper case, "_" comes after "Z". Folded to lower case it would come before "a" and
    // stand first in this list.
    EXPECT_EQ(FrequentCodeLines(ws, FrequentKind::Infractions),
              (std::vector<std::string>{"a apple", "B bus", "_ other"}));
    EXPECT_EQ(FrequentCodeLines(ws, FrequentKind::DirectAssign),
              (std::vector<std::string>{"f fighting", "g graffiti"}));
}

}  // namespace
}  // namespace varsen::test
