/*
 * Checks how saving a list settles on its file: a name is proposed from the window's caption, a
 * missing or unusable name is asked for, and the folder follows from the kind of list. The fixture
 * lays out a temporary folder with one place for CSV files and one for web pages, and Save() sends
 * a single request through the fake prompter and clock. Web lists also carry an expiry code in
 * their name, worked out from the school year's dates, so today must be set before they are saved.
 */
#include <gtest/gtest.h>

#include "groups/ListExport.h"
#include "store/Workspace.h"
#include "store/records/DayCode.h"
#include "store/records/SchoolYear.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

TEST(ListExportName, IsProposedFromTheExportingWindowsTitle) {
    struct Case {
        std::string caption, name;
    };
    // Spaces are dropped and a colon becomes a hyphen, so "Roll Group: smit" gives
    // "RollGroup-smit". A leading one-character code with its hyphen is cut off, "Current status:"
    // goes entirely, and the "*" after a grade is left out.
    const std::vector<Case> cases{
        {"Roll Group: smit", "RollGroup-smit"},
        {"Advisor Group: jone", "AdvisorGroup-jone"},
        {"W-Withdrawn Students", "WithdrawnStudents"},
        {"?-whole school", "wholeschool"},
        {"Current status: Detention", "Detention"},
        {ExportCaptionOfAnalysis("VRS Data Analysis - Rank Order by Demerits"), "RankOrderbyDemerits"},
        {"Grade: 7*", "Grade-7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeExportName(c.caption), c.name) << c.caption;
}

struct ListExportFixture : ::testing::Test {
    // The platform is wired before SetToday(), which reads the clock through ws. The date check
    // sits in that void function because ASSERT_TRUE cannot be used in a constructor.
    ListExportFixture() {
        ws.platform = fakes.Wire();
        ws.dates.StartUpDate = NamesForSchoolYear(2026).StartUpDate;
        SetToday(2026, 10, 15);
        ws.paths.WorkingDir = dir.Path();
        fs::create_directories(dir / "web");
        fs::create_directories(dir / "lists");
        ws.paths.WebPath = (dir / "web").string() + "/";
    }
    // Moving the clock alone would leave ws.dates on the earlier day; TODAY brings the two into
    // step.
    void SetToday(int y, unsigned m, unsigned d) {
        fakes.clock.Set(y, m, d);
        ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
    }
    // The folder passed is the CSV one for both kinds, so a web list that lands in "web" got there
    // through ws.paths.WebPath.
    ListExportSave Save(ListExportKind kind, std::string name, std::string days = "7") {
        return SaveListExport(ws, {kind, dir / "lists", std::move(name), std::move(days)});
    }

    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
};

TEST_F(ListExportFixture, ACsvFileIsNamedAskedForAndReplacedOnlyAfterYes) {
    // An emptied name is asked for; the answer is cut before its first ".".
    fakes.prompter.inputs = {std::string(""), std::string("list.csv")};
    ListExportSave saved = Save(ListExportKind::Csv, "");
    EXPECT_EQ(saved.name, "list");
    EXPECT_EQ(saved.path, dir / "lists" / "list.csv");
    // Two prompts, because the empty first answer is not accepted and the question comes again.
    ASSERT_EQ(fakes.prompter.prompts.size(), 2u);
    EXPECT_EQ(fakes.prompter.prompts[0].title, "Missing File Name");
    EXPECT_EQ(fakes.prompter.prompts[0].prompt, "Please enter a file name.");

    // A cancelled question leaves the dialog open.
    fakes.prompter.inputs = {std::nullopt};
    EXPECT_TRUE(Save(ListExportKind::Csv, "").path.empty());

    dir.Write("lists/list.csv", "old");
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_TRUE(Save(ListExportKind::Csv, "list").path.empty());
    EXPECT_EQ(Save(ListExportKind::Csv, "list").path, dir / "lists" / "list.csv");
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Overwrite file?");
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "file " + (dir / "lists" / "list.csv").string() + " exists. Replace existing file?");
    // Even after Yes the old contents are still there: the save settles the path and leaves this
    // file as it was.
    EXPECT_EQ(dir.Read("lists/list.csv"), "old");
}

TEST_F(ListExportFixture, TypedNamesNeverLeaveTheirFolder) {
    for (ListExportKind kind : {ListExportKind::Csv, ListExportKind::Web}) {
        for (const char* name : {"../../etc/passwd", "a/b", "c:\\x"}) {
            SCOPED_TRACE(name);
            // Such a name is asked for again.
            fakes.prompter.inputs = {std::string("../x"), std::string("list")};
            const fs::path path = Save(kind, name).path;
            ASSERT_FALSE(path.empty());
            const fs::path folder = kind == ListExportKind::Csv ? dir / "lists" : dir / "web";
            EXPECT_EQ(path.parent_path(), folder);
            // Both answers are used up, so "../x" was turned down as an answer just as the name in
            // the request was.
            EXPECT_TRUE(fakes.prompter.inputs.empty());
        }
    }
}

TEST_F(ListExportFixture, AWebListCarriesItsExpiryAndReplacesTheEarlierPage) {
    // The two characters after "flag." are the expiry code. Only the first page has exactly a code
    // and then "list"; a looser match on the ending would also take "CDalist".
    dir.Write("web/flag.CDlist.htm", "earlier");
    dir.Write("web/flag.CDlist2.htm", "another list");
    dir.Write("web/flag.CDalist.htm", "another list");
    ListExportSave saved = Save(ListExportKind::Web, "list", "7");
    EXPECT_EQ(saved.path,
              dir / "web" / ("flag." + EncodeDayNumber(DecodeDayNumber(ws.dates.dj) + 7) + "list.txt"));
    EXPECT_FALSE(fs::exists(dir / "web/flag.CDlist.htm"));
    EXPECT_TRUE(fs::exists(dir / "web/flag.CDlist2.htm"));
    EXPECT_TRUE(fs::exists(dir / "web/flag.CDalist.htm"));
    EXPECT_EQ(dir.Read("htmlDeleteDays.txt"), "7\r\n");
    EXPECT_EQ(StoredDeleteDays(ws.paths.WorkingDir), 7);

    // A list that never expires leaves the stored days as they were.
    EXPECT_EQ(Save(ListExportKind::Web, "list", "0").path, dir / "web" / "flag.XXlist.txt");
    EXPECT_EQ(StoredDeleteDays(ws.paths.WorkingDir), 7);
}

TEST_F(ListExportFixture, AWebListMadeNearTheYearsEndKeepsAValidExpiry) {
    struct Case {
        int year;
        unsigned month, day;
        int days;
        int expiryDay;  // the day number of the school year the list expires on
    };
    // The school year begins on 1 August: 365 days in 2026-27, 366 in 2027-28.
    const Case cases[] = {
        {2026, 10, 15, 7, 83},
        {2027, 7, 28, 2, 364},
        {2027, 7, 28, 7, 365},
        {2028, 7, 28, 30, 366},
    };
    // On 28 July 2027, day 362 of 365, 2 days more give 364, but 7 would give 369 and are held at
    // 365. On 28 July 2028, day 363 of 366, 30 days are held at 366.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
        SetToday(c.year, c.month, c.day);
        const std::string code = WebListExpiryCode(ws.dates, fakes.clock.Now().date, c.days);
        EXPECT_EQ(code, EncodeDayNumber(c.expiryDay));
        // The codes are compared as text, and one held at the year's end must still come after
        // today's.
        EXPECT_GT(code, ws.dates.dj);
    }
    EXPECT_EQ(WebListExpiryCode(ws.dates, fakes.clock.Now().date, 0), "XX");
}

}  // namespace
}  // namespace varsen::test
