#include <gtest/gtest.h>

#include "base/ProgramEndRequested.h"
#include "store/PointerFile.h"
#include "support/WorkingFolder.h"
#include "years/YearsFixture.h"

namespace varsen {
namespace {

using test::YearsFixture;

class LastYearDirTest : public YearsFixture {
protected:
    // True when the step ended the program.
    bool RunLastYearDir() {
        try {
            ws.Years().LastYearDir(ws);
            return false;
        } catch (const ProgramEndRequested&) {
            return true;
        }
    }
};

// Last year's folder is left as it is, its backups and spare copies with
// it (they go once this year's folder holds its data); what follows
// depends on this year's folder, which is never made here.
TEST_F(LastYearDirTest, ThisYearsFolderDecidesWhatFollows) {
    const struct {
        std::string name;
        std::vector<std::pair<std::string, std::string>> lastYear;  // besides vrs.dat and a backup
        std::vector<std::pair<std::string, std::string>> thisYear;  // empty: no folder
        bool ended;
        std::vector<std::string> windows;
    } cases[]{
        {"no folder for this year yet", {}, {}, false, {}},
        {"no folder for this year yet, last year sharing",
         {{"sharing.txt", "Subscribe,/shared\r\n"}},
         {},
         false,
         {}},
        {"a roll-over pending", {}, {{"bump.tmp", ""}}, false, {}},
        {"this year's data complete", {}, {{"vrs.dat", "School"}}, false, {}},
        {"a folder without data", {}, {{"readme.txt", ""}}, true, {"newyear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::YearsEnv e;
        e.Put(e.LastYear(), {{"vrs.dat", "School"}, {"MondayMaindata.bkp", "backup"}});
        e.Put(e.LastYear(), c.lastYear);
        if (!c.thisYear.empty())
            e.Put(e.ThisYear(), c.thisYear);
        e.PointTo(e.LastYear());
        const std::vector<std::string> lastYearFiles = e.FileNames(e.LastYear());
        bool ended = false;
        try {
            e.ws.Years().LastYearDir(e.ws);
        } catch (const ProgramEndRequested&) {
            ended = true;
        }
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(e.windows.shown, c.windows);
        EXPECT_EQ(e.FileNames(e.LastYear()), lastYearFiles);
        EXPECT_EQ(fs::exists(e.ThisYear()), !c.thisYear.empty());
        EXPECT_EQ(e.PointerLines(), std::vector<std::string>{FolderText(e.LastYear())});
        if (!c.windows.empty()) {
            EXPECT_EQ(e.windows.newYearCaptions,
                      std::vector<std::string>{"You must first install the new data for this year."});
        }
    }
}

// This year's folder holding a sharing set-up but no data takes the data
// published for the new year from the shared folder, and the school's
// calendar from last year's year-start file; the pointer moves by its last
// five characters, a redirect by its target.
TEST_F(LastYearDirTest, TheNetworkHandsTheNewYearOver) {
    const fs::path data = dir / "data";
    Put(data / "vrs25", {{"vrs.dat", "School"}, {"NZ.dat", "SEP 1, 2025\r\n"}});
    Put(data / "vrs26", {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
    Put(dir / "shared", {});
    WriteTextFileAtomic(ws.paths.BasePath / "vrspath", {"Redirect", FolderText(dir / "pointer")});
    WriteTextFileAtomic(dir / "pointer", {FolderText(data / "vrs25"), "/default"});
    ws.paths.WorkingDir = data / "vrs25";

    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(RunLastYearDir());
    EXPECT_EQ(ReadTextLines(dir / "pointer"), std::vector<std::string>{FolderText(data / "vrs26")});
    EXPECT_EQ(PointerLines(), (std::vector<std::string>{"Redirect", FolderText(dir / "pointer")}));
    ASSERT_EQ(downloads.copies.size(), 1u);
    EXPECT_EQ(downloads.copies[0].to, data / "vrs26");
    EXPECT_EQ(ws.paths.SharingPath, FolderText(dir / "shared") + "/");
    EXPECT_EQ(Text(data / "vrs26" / "NZ.dat"), "SEP 1, 2025\r\n");
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"Data for the new year has been found on your network. "
                                       "Please relaunch your Varsen Program."});
}

// A pointer written with a separator at its end still leads to the folder
// beside last year's: the pointer moves there, not into a folder inside
// last year's.
TEST_F(LastYearDirTest, APointerEndingInASeparatorLeadsToThisYearsFolderBesideLastYears) {
    Put(LastYear(), {{"vrs.dat", "School"}});
    Put(ThisYear(), {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
    Put(dir / "shared", {});
    WriteFileAtomic(ws.paths.BasePath / "vrspath", FolderText(LastYear()) + "/\r\n");
    ws.paths.WorkingDir = ReadPointerFile(ws).workingFolder;

    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_TRUE(RunLastYearDir());
    EXPECT_FALSE(fs::exists(LastYear() / ws.dates.VRSDIR));
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});
    ASSERT_EQ(downloads.copies.size(), 1u);
    EXPECT_EQ(downloads.copies[0].to, ThisYear());
}

// A workstation that shares but has no folder for last year gets last year's
// published set once, into a folder made for it, under last year's names.
TEST_F(YearsFixture, LastYearsPublishedSetIsFetchedOnceIntoAFolderOfItsOwn) {
    Put(dir / "shared", {{"maindata.12.vrs25", "students"}});
    Put(ThisYear(),
        {{"vrs.dat", "School"}, {"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
    PointTo(ThisYear());

    years.RecoverArchive(ws);
    ASSERT_EQ(downloads.copies.size(), 1u);
    EXPECT_TRUE(downloads.copies[0].archive);
    EXPECT_EQ(downloads.copies[0].to, LastYear());
    EXPECT_EQ(downloads.copies[0].yearNames, "vrs25");
    EXPECT_EQ(ws.dates.VRSDIR, "vrs26");
    EXPECT_TRUE(fs::is_directory(LastYear()));

    // The folder is there now: nothing is fetched again, even into an empty one.
    years.RecoverArchive(ws);
    EXPECT_EQ(downloads.copies.size(), 1u);

    // Nothing of last year published: no folder is made.
    fs::remove_all(LastYear());
    fs::remove(dir / "shared" / "maindata.12.vrs25");
    Put(dir / "shared", {{"maindata.12.vrs26", "students"}});
    years.RecoverArchive(ws);
    EXPECT_EQ(downloads.copies.size(), 1u);
    EXPECT_FALSE(fs::exists(LastYear()));
}

}  // namespace
}  // namespace varsen
