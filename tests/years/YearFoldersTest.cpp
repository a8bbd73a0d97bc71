#include <gtest/gtest.h>

#include "years/YearFolders.h"

namespace varsen {
namespace {

TEST(YearFoldersTest, AnEarlierYearsFolderIsLabelledByItsLastTwoCharacters) {
    const struct {
        int release;
        std::string folder, label;
    } cases[]{
        {2026, "/home/office/vrs/vrs25", "Archived Data 2025-2026"},
        {2026, "/home/office/vrs/vrs19", "Archived Data 2019-2020"},
        {2026, "/home/office/vrs/vrs18", "Archived Data"},  // more than seven years back
        {2008, "c:/vrs/vrs05", "Archived Data 2005-2006"},
        {2008, "c:/vrs/vrs99", "Archived Data"},
        {2008, "c:/vrs/vrs01", "Archived Data 2001-2002"},
        {2026, "5", "Archived Data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveLabel(c.folder, c.release), c.label) << c.folder;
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
