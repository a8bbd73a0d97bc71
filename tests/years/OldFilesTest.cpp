#include <gtest/gtest.h>

#include "years/OldFiles.h"
#include "years/YearsFixture.h"

namespace varsen {
namespace {

using test::YearsFixture;

// Last year's folder keeps its records, settings, logs and lists and every
// file of the school's own; only what the program made for the running year
// goes, and the sharing set-up moves on to this year's folder.
TEST_F(YearsFixture, ClearingOutLastYearRemovesOnlyTheKnownTransientFiles) {
    const std::vector<std::string> kept{
        "Maindata.dat", "extend.dat", "vrs.dat", "site.dat", "NZ.dat", "Log.dat", "list.dat", "callhome.dat",
        "restart.dat", "VRalias.dat", "multidir.txt", "pubseq.dat", "exceptions.tmp", "fixdata.dat",
        "ddrs.dat", "bump.tmp", "photolinks.txt", "grades export.csv", "Mondaynotes.bkp",
        // A spare whose data file (teacher.dat) is missing still stands in for it.
        "teacher.prv"};
    const std::vector<std::string> removed{
        "MondayMaindata.bkp", "TuesdayTeacher.bkp", "WeekEndVRS.bkp", "fridaysite.bkp", "ThursdayExtend.bkp",
        "Last Monday.AB",     "last weekend.AA",    "safeNet.bkp",    "RX.dat",         "vrs.prv",
        "site.prv",           "site.bak",           "NoPub.txt",      "DataRefused",    "DownLoadAnyWay",
        "samedata.dat",       "bumper.txt",         "SafeNet.tmp",    "fixdata.tmp"};
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& list : {kept, removed}) {
        for (const std::string& name : list)
            files.emplace_back(name, "x");
    }
    files.emplace_back("sharing.txt", "Publish,/s\r\n");
    Put(LastYear(), files);
    Put(LastYear() / "NetNotes", {{"123.txt", "a note"}});
    Put(ThisYear(), {});

    const ClearOutResult result = ClearOutOldFiles(ws, LastYear(), ws.dates.VRSDIR);

    std::vector<std::string> expected = kept;
    expected.push_back("NetNotes");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FileNames(LastYear()), expected);
    EXPECT_EQ(result.removed.size(), removed.size());
    EXPECT_TRUE(result.sharingMoved);
    EXPECT_EQ(Text(ThisYear() / "sharing.txt"), "Publish,/s\r\n");
    EXPECT_EQ(Text(LastYear() / "NetNotes" / "123.txt"), "a note");
}

// This year's own sharing set-up is never replaced by last year's.
TEST_F(YearsFixture, ThisYearsSharingFileStaysAndLastYearsIsKept) {
    Put(LastYear(), {{"sharing.txt", "Publish,/old\r\n"}});
    Put(ThisYear(), {{"Sharing.txt", "Subscribe,/new\r\n"}});

    EXPECT_FALSE(ClearOutOldFiles(ws, LastYear(), ws.dates.VRSDIR).sharingMoved);
    EXPECT_EQ(Text(ThisYear() / "Sharing.txt"), "Subscribe,/new\r\n");
    EXPECT_EQ(Text(LastYear() / "sharing.txt"), "Publish,/old\r\n");
}

// Last year's folder is cleared out once this year's folder beside it holds
// its data, and not before: until then its backups and spare copies are the
// school's only ones. No folder is made for this year's sharing set-up.
TEST(ClearOutLastYearTest, LastYearIsClearedOnceThisYearHoldsItsData) {
    const struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> thisYear;  // empty: no folder
        bool working;  // the launch works in this year's folder, else in last year's
        bool cleared;
    } cases[]{
        {"no folder for this year", {}, false, false},
        {"an empty folder for this year", {{"readme.txt", ""}}, false, false},
        {"a roll-over pending", {{"maindata.dat", "s"}, {"bump.tmp", ""}}, true, false},
        {"the settings alone", {{"vrs.dat", "School"}}, true, false},
        {"a change still to finish",
         {{"vrs.dat", "School"}, {"maindata.dat", "s"}, {"maindata.journal", ""}},
         true,
         false},
        {"this year's data", {{"vrs.dat", "School"}, {"maindata.dat", "s"}}, true, true},
        {"this year's data, last year open as an archive",
         {{"vrs.dat", "School"}, {"maindata.dat", "s"}},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::YearsEnv e;
        const std::vector<std::pair<std::string, std::string>> oldFiles{
            {"MondayMaindata.bkp", "backup"}, {"Last Monday.AB", "7/26/2027"}, {"safeNet.bkp", "spare"}};
        e.Put(
            e.LastYear(),
            {{"vrs.dat", "School"}, {"maindata.dat", "students"}, {"sharing.txt", "Subscribe,/shared\r\n"}});
        e.Put(e.LastYear(), oldFiles);
        if (!c.thisYear.empty())
            e.Put(e.ThisYear(), c.thisYear);
        e.ws.paths.WorkingDir = c.working ? e.ThisYear() : e.LastYear();
        ClearOutLastYear(e.ws);
        for (const auto& [name, text] : oldFiles)
            EXPECT_EQ(fs::exists(e.LastYear() / name), !c.cleared) << name;
        EXPECT_EQ(fs::exists(e.ThisYear()), !c.thisYear.empty());
        EXPECT_EQ(fs::exists(e.ThisYear() / "sharing.txt"), c.cleared);
    }
}

}  // namespace
}  // namespace varsen
