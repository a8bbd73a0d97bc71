#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "years/YearFolders.h"

namespace varsen {
namespace {

namespace fs = std::filesystem;

// Any year's folder is labelled with its own year, which the day codes of
// the archive count in: a label without one could not be opened.
TEST(YearFoldersTest, AnotherYearsFolderIsLabelledWithItsOwnYear) {
    const struct {
        int thisYear;
        std::string folder, label;
    } cases[]{
        {2026, "/home/office/vrs/vrs25", "Archived Data 2025-2026"},
        {2026, "/home/office/vrs/vrs19", "Archived Data 2019-2020"},
        {2026, "/home/office/vrs/vrs18", "Archived Data 2018-2019"},  // more than seven years back
        {2027, "/home/office/vrs/vrs26", "Archived Data 2026-2027"},  // the release's own year, a year on
        {2026, "/home/office/vrs/vrs27", "Archived Data 2027-2028"},  // a year after this one
        {2008, "c:/vrs/vrs05", "Archived Data 2005-2006"},
        {2008, "c:/vrs/vrs99", "Archived Data 1999-2000"},
        {2008, "c:/vrs/vrs01", "Archived Data 2001-2002"},
        {2026, "5", "Archived Data"},  // names no year
        {2026, "/data/old", "Archived Data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveLabel(c.folder, c.thisYear), c.label) << c.folder;
}

// One rule for the year a folder holds, both ways: a southern school keeps
// its January year under the name of the year before; a year folder still
// without settings is its school's of the year before.
TEST(YearFoldersTest, AFolderHoldsTheYearItsNameNamesOrTheNextForASouthernSchool) {
    test::TempDir dir;
    dir.Write("north/vrs26/vrs.dat", "Lincoln Middle School\r\n");
    dir.Write("south/vrs25/vrs.dat", "Corvenholm College\r\n");
    dir.Write("south/vrs26/bump.tmp", "");
    const struct {
        std::string folder;
        bool southern;
        int dataYear;
    } cases[]{{"north/vrs26", false, 2026},
              {"north/vrs27", false, 2027},
              {"south/vrs25", true, 2026},
              {"south/vrs26", true, 2027},
              {"south/vrs28", false, 2028}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const fs::path folder = dir / c.folder;
        EXPECT_EQ(SouthernCalendarFolder(folder), c.southern);
        EXPECT_EQ(DataYearOfName(folder.filename().string(), c.southern), c.dataYear);
        const SchoolYearNames names = YearFolderNames(c.dataYear, c.southern);
        EXPECT_EQ(names.VRSDIR, folder.filename().string());
        EXPECT_EQ(names.firstYear, c.dataYear);
        EXPECT_EQ(names.YearText, std::to_string(c.dataYear) + "-" + std::to_string(c.dataYear + 1));
        EXPECT_EQ(DataYearOfName(names.LastYearFolder, c.southern), c.dataYear - 1);
        EXPECT_EQ(DataYearOfName(names.NextYearFolder, c.southern), c.dataYear + 1);
    }
}

TEST(YearFoldersTest, OnlyTheSouthernNamesKeepAJanuaryYear) {
    EXPECT_TRUE(IsSouthernCalendarSchool("CORVENHOLM Grammar, 1"));
    EXPECT_TRUE(IsSouthernCalendarSchool("St Pellix College"));
    EXPECT_FALSE(IsSouthernCalendarSchool("Lincoln Middle School"));
    EXPECT_FALSE(IsSouthernCalendarSchool(""));
}

// The chooser's buttons by the lines of the list: a line without "#" keeps
// its place hidden, and the button after the last line read is Cancel.
TEST(YearFoldersTest, TheListOfDataFoldersFillsTheChoosersButtons) {
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> captions;  // "" for a hidden button
        std::size_t cancel;
    } cases[]{
        {{"North#/d/n/vrs26", "South#/d/s/vrs26"}, {"North", "South", "", ""}, 2},
        {{"A#/a", "B#/b", "C#/c", "D#/d"}, {"A", "B", "C", "D"}, 4},
        {{"A#/a", "no folder here", "C#/c"}, {"A", "", "C", ""}, 3},
        {{"A#/a", "B#/b", "C#/c", "D#/d", "E#/e"}, {"A", "B", "C", "D"}, 4},
        {{}, {"", "", "", ""}, 0},
    };
    for (const auto& c : cases) {
        const DataFolderList list = DataFolderListOf(c.lines);
        std::vector<std::string> captions;
        for (const DataFolderButton& b : list.buttons)
            captions.push_back(b.shown ? b.caption : "");
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(list.cancelButton, c.cancel);
    }
    // The folder is all after the first "#".
    const DataFolderList hashes = DataFolderListOf({"Room #4#/d/room#4/vrs26"});
    EXPECT_EQ(hashes.buttons[0].caption, "Room ");
    EXPECT_EQ(hashes.buttons[0].folder, "4#/d/room#4/vrs26");
}

}  // namespace
}  // namespace varsen
