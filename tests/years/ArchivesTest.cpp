/*
 * Tests how year folders are listed for the archive window, how an archive is imported from a disk
 * folder, and how the program is switched from one year folder to another. The listing and import
 * tests call free functions on a fresh temporary folder. The switch tests share a workspace and
 * watch two text files: the pointer read by PointerLines, and Xvrspath in the program folder,
 * which keeps the way back to this year. Because a switch depends on what the one before left in
 * these files, a test that switches twice moves ws.paths.WorkingDir in between, as a new launch
 * would.
 */
#include "years/Archives.h"

#include <gtest/gtest.h>

#include "years/YearsFixture.h"

namespace varsen::test {
namespace {

TEST(ArchiveLayoutTest, TheYearFoldersBesideTheWorkingFolderAreListedInPlace) {
    TempDir dir;
    for (const char* name : {"vrs08", "vrs07", "vrs05"})
        std::filesystem::create_directories(dir / name);
    // A plain file with the name of a year folder must not be offered; it is why the fifth option
    // stays hidden below, while the third is hidden because vrs06 does not exist.
    dir.Write("vrs04", "a file, no year folder");
    const struct {
        std::string working;
        std::size_t red;
        bool offerThisYear;
    } cases[]{{"vrs08", 0, false}, {"vrs07", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.working);
        const ArchiveLayout layout = ArchiveLayoutFor(dir.Path(), c.working, 2008);
        std::vector<int> tops;
        for (std::size_t i = 0; i < layout.options.size(); ++i) {
            const ArchiveOption& option = layout.options[i];
            // Hidden options become -1, so that one comparison checks both which options are shown
            // and where they stand.
            tops.push_back(option.shown ? option.top : -1);
            EXPECT_EQ(option.current, i == c.red) << i;
        }
        // Shown options close up in steps of 240 from 720: with the third hidden, the fourth takes
        // 1200 and no gap is left.
        EXPECT_EQ(tops, (std::vector<int>{720, 960, -1, 1200, -1}));
        EXPECT_EQ(layout.buttonsTop, 1680);
        EXPECT_EQ(layout.detailsTop, 1200);
        EXPECT_EQ(layout.windowHeight, 2530);
        EXPECT_EQ(layout.offerThisYear, c.offerThisYear);
    }
    const ArchiveLayout layout = ArchiveLayoutFor(dir.Path(), "vrs07", 2008);
    EXPECT_EQ(layout.options[0].caption, "Year 2008 - 2009 - This year's data");
    EXPECT_EQ(SwitchCaption(layout.options[0].caption), "Switch to 2008");
    EXPECT_EQ(SwitchCaption(layout.options[1].caption), "Switch to 2007");
}

// Every year folder that stands beside the working folder is offered, an
// old one made by the import (vrs99) and one long before this year alike,
// newest first after the years the window names itself.
TEST(ArchiveLayoutTest, EveryYearFolderThatExistsIsOffered) {
    TempDir dir;
    // The last two names are decoys: vrs98x goes on after its two digits and vrsab has none, so
    // neither may be listed. The two digits also need a century: 99 is read as 1999 and 01 as
    // 2001, which puts vrs01 before vrs99.
    for (const char* name : {"vrs08", "vrs07", "vrs99", "vrs01", "vrs98x", "vrsab"})
        std::filesystem::create_directories(dir / name);
    const ArchiveLayout layout = ArchiveLayoutFor(dir.Path(), "vrs99", 2008);
    std::vector<std::string> shown;
    for (const ArchiveOption& option : layout.options) {
        if (option.shown)
            shown.push_back(option.folder + " " + option.caption + (option.current ? " (red)" : ""));
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"vrs08 Year 2008 - 2009 - This year's data", "vrs07 Year 2007 - 2008",
                                        "vrs01 Year 2001 - 2002", "vrs99 Year 1999 - 2000 (red)"}));
    // Four options are shown, so the last stands at 1440 and the buttons two steps under it, at
    // 1920.
    EXPECT_EQ(layout.options.back().top, 720 + 3 * 240);
    EXPECT_EQ(layout.buttonsTop, 720 + 5 * 240);
}

TEST(ArchiveImportTest, AnyEarlierYearIsAccepted) {
    // A wrong length and wrong characters get different verdicts: "2" and "123" fail by length,
    // while "1 " has two characters but not two digits. "99" is accepted beside vrs08 although 99
    // is the larger number.
    const struct {
        std::string answer;
        ImportYear verdict;
    } cases[]{
        {"2", ImportYear::NotTwoDigits},   {"123", ImportYear::NotTwoDigits}, {"08", ImportYear::ThisYear},
        {"05", ImportYear::Accepted},      {"00", ImportYear::Accepted},      {"99", ImportYear::Accepted},
        {"ab", ImportYear::NotUnderstood}, {"1 ", ImportYear::NotUnderstood},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportYearAnswer(c.answer, "vrs08"), c.verdict) << c.answer;
}

TEST(ArchiveImportTest, ADiskLackingAFileGivesNothing) {
    TempDir dir;
    // Each file holds its own name as its text, so that a copy can later be told to come from the
    // right source.
    for (std::string_view name : kArchiveDataFiles)
        if (name != "site.dat")
            dir.Write("disk/" + std::string(name), std::string(name));
    std::filesystem::create_directories(dir / "disk");
    EXPECT_FALSE(ImportArchiveFiles(dir / "disk", dir / "vrs00", {}));
    // A refused import must not leave even an empty folder, since a year folder that exists is
    // offered in the archive window.
    EXPECT_FALSE(std::filesystem::exists(dir / "vrs00"));
    dir.Write("disk/site.dat", "site");
    std::vector<int> steps;
    EXPECT_TRUE(ImportArchiveFiles(dir / "disk", dir / "vrs00", [&](int v) { steps.push_back(v); }));
    EXPECT_EQ(steps, (std::vector<int>{1, 3, 7, 8, 9}));
    EXPECT_EQ(ReadFileBytes(dir / "vrs00" / "maindata.dat"), "maindata.dat");
}

class ArchiveSwitchTest : public YearsFixture {
protected:
    void SetUp() override {
        for (const std::string& year : {std::string("vrs20"), std::string("vrs21"), ws.dates.VRSDIR})
            Put(Folder(year), {{"maindata.dat", "m"},
                               {"extend.dat", "e"},
                               {"teacher.dat", "t"},
                               {"vrs.dat", "v"},
                               {"site.dat", "s"}});
        PointTo(ThisYear());
        ws.paths.SharingPath = FolderText(dir / "shared") + "/";
        std::filesystem::create_directories(dir / "shared");
    }
    // A missing Xvrspath reads as no lines, so an empty result means that there is no way back on
    // record.
    std::vector<std::string> SavedLines() const {
        return ReadTextLines(ws.paths.BasePath / "Xvrspath").value_or(std::vector<std::string>{});
    }
};

TEST_F(ArchiveSwitchTest, ASwitchFromOneArchiveToAnotherKeepsTheWayBackToThisYear) {
    // Taken before the first switch, which rewrites the pointer; the saved copy must equal this
    // state and not the later one.
    const std::vector<std::string> thisYearPointer = PointerLines();
    // With maindata.dat gone and only maindata.bkp there, the switch has to put the spare in its
    // place and still succeed.
    std::filesystem::remove(Folder("vrs20") / "maindata.dat");
    Put(Folder("vrs20"), {{"maindata.bkp", "spare"}});

    EXPECT_EQ(SwitchYearFolder(ws, ThisYear(), Folder("vrs20")), ArchiveSwitch::Switched);
    EXPECT_EQ(PointerLines(),
              (std::vector<std::string>{FolderText(Folder("vrs20")), FolderText(ThisYear())}));
    EXPECT_EQ(SavedLines(), thisYearPointer);
    EXPECT_EQ(Text(Folder("vrs20") / "maindata.dat"), "spare");
    EXPECT_TRUE(std::filesystem::exists(dir / "shared" / "ddrs.off"));

    // The next launch works in vrs20; from there on to vrs21.
    ws.paths.WorkingDir = Folder("vrs20");
    EXPECT_EQ(SwitchYearFolder(ws, Folder("vrs20"), Folder("vrs21")), ArchiveSwitch::Switched);
    EXPECT_EQ(PointerLines()[0], FolderText(Folder("vrs21")));
    // The second switch starts from an archive, so it must leave the saved copy alone; saving the
    // pointer again would put vrs20 where this year's folder has to stand.
    EXPECT_EQ(SavedLines(), thisYearPointer);
}

// Back in this year's folder the way back has been taken: the saved pointer
// goes, so that no later close sends the program to an old year; a copy
// left from before is never taken for the way back from this year.
TEST_F(ArchiveSwitchTest, SwitchingBackToThisYearDropsTheSavedPointer) {
    const std::vector<std::string> thisYearPointer = PointerLines();
    ASSERT_EQ(SwitchYearFolder(ws, ThisYear(), Folder("vrs20")), ArchiveSwitch::Switched);
    ws.paths.WorkingDir = Folder("vrs20");
    ASSERT_EQ(SwitchYearFolder(ws, Folder("vrs20"), ThisYear()), ArchiveSwitch::Switched);
    EXPECT_EQ(PointerLines()[0], FolderText(ThisYear()));
    EXPECT_TRUE(SavedLines().empty());

    PointTo(ThisYear());
    // Plants a stale copy that names vrs20. A switch that starts in this year's folder must
    // replace it with the present pointer.
    WriteTextFileAtomic(ws.paths.BasePath / "Xvrspath", {FolderText(Folder("vrs20"))});
    ASSERT_EQ(SwitchYearFolder(ws, ThisYear(), Folder("vrs21")), ArchiveSwitch::Switched);
    EXPECT_EQ(SavedLines(), thisYearPointer);
}

TEST_F(ArchiveSwitchTest, ASwitchThatDoesNotGoAheadChangesNothing) {
    const struct {
        const char* why;
        std::string chosen;
        ArchiveSwitch verdict;
    } cases[]{
        {"the working folder", "", ArchiveSwitch::SameFolder},
        {"a file without a spare", "vrs21", ArchiveSwitch::MissingFiles},
    };
    // Unlike the missing maindata.dat of the earlier test, this file has no spare to be restored
    // from, so the switch is refused.
    std::filesystem::remove(Folder("vrs21") / "site.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<std::string> before = PointerLines();
        // An empty name in the table stands for this year's folder, which is also the working
        // folder.
        const auto chosen = c.chosen.empty() ? ThisYear() : Folder(c.chosen);
        EXPECT_EQ(SwitchYearFolder(ws, ThisYear(), chosen), c.verdict);
        EXPECT_EQ(PointerLines(), before);
        EXPECT_TRUE(SavedLines().empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "shared" / "ddrs.off"));
    }
}

}  // namespace
}  // namespace varsen::test
