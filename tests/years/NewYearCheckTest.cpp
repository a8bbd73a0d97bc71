/*
 * Builds sets of year folders on disk, runs the start-up's new-year check on them and compares its
 * verdict, the files, the pointer and the windows and messages shown. Most cases are rows of one
 * table: a row's arrange step lays out folders, pointer and queued answers, CheckNewYear runs,
 * then the row's check step looks at what is left. A row has its own YearsEnv, so nothing carries
 * over to the next. The marker bump.tmp in a year's folder is what makes a launch a roll-over, and
 * it goes once the roll-over succeeds. Two further tests cover the chooser of data folders and a
 * shipped file that clashes with a data file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "years/YearFolders.h"
#include "years/YearsFixture.h"

namespace varsen {
namespace {

using test::YearsEnv;
using test::YearsFixture;

// The data files this year's folder holds once the bump-up or a disk put them there.
const std::vector<std::pair<std::string, std::string>> kThisYearsData{
    {"maindata.dat", "students"}, {"extend.dat", "extensions"}, {"teacher.dat", "staff"}};

// One row of the table. Both functions get the same environment, so check can compare the disk
// with what arrange put there.
struct StartingFolders {
    std::string name;
    // Runs before CheckNewYear, so it must also queue the answers to questions the check will ask.
    std::function<void(YearsEnv&)> arrange;
    // Compared with the result of CheckNewYear: empty when the launch goes on with this year's
    // data, "23" for the archive folder vrs23, "ended" when the program was stopped.
    std::string verdict;
    std::function<void(YearsEnv&)> check;
};

// Each row starts from one set of folders and one pointer, as the start-up
// finds them, and checks where the launch goes on and what changed on disk.
TEST(NewYearCheckTest, EachStartingFolderLeadsWhereItShould) {
    const std::vector<StartingFolders> cases{
        {"an ordinary launch in this year's folder",
         [](YearsEnv& e) {
             // The three names show three treatments: vrs.dat stays, the shipped extra.vrs becomes
             // extra.dat because no file has that name yet, and report.csv is left alone.
             e.Put(e.ThisYear(), {{"vrs.dat", "School"}, {"extra.vrs", "shipped"}, {"report.csv", "mine"}});
             e.Put(e.LastYear(), {{"vrs.dat", "Old"}});
             e.PointTo(e.ThisYear());
         },
         "",
         [](YearsEnv& e) {
             EXPECT_EQ(e.ws.paths.WorkingDir, e.ThisYear());
             EXPECT_EQ(e.ws.dates.Archive, "current");
             EXPECT_EQ(e.FileNames(e.ThisYear()),
                       (std::vector<std::string>{"extra.dat", "report.csv", "vrs.dat"}));
             EXPECT_TRUE(e.fakes.prompter.messages.empty());
             EXPECT_TRUE(e.windows.shown.empty());
         }},
        {"a new year with last year's list of data folders",
         [](YearsEnv& e) {
             // One line has a folder after the hash and one has no hash. The first must come out
             // with vrs25 turned into vrs26, the second word for word.
             e.Put(e.LastYear(), {{"MultiDir.txt",
                                   "Middle#" + FolderText(e.dir / "ms" / "vrs25") + "\r\nNo hash here\r\n"}});
             // This year's folder is not made here, so the check has to create it before it can
             // write the list there and move the pointer.
             e.PointTo(e.LastYear());
         },
         "FromTheTop",
         [](YearsEnv& e) {
             EXPECT_EQ(
                 ReadTextLines(e.ThisYear() / "MultiDir.txt"),
                 (std::vector<std::string>{"Middle#" + FolderText(e.dir / "ms" / "vrs26"), "No hash here"}));
             EXPECT_EQ(e.PointerLines(), std::vector<std::string>{FolderText(e.ThisYear())});
         }},
        {"a new year whose data wait in the shared folder",
         [](YearsEnv& e) {
             // The ending vrs26 marks the file as the new year's. The next row leaves the shared
             // folder empty and gets the installation window instead of a copy.
             e.Put(e.dir / "shared", {{"vrs.vrs26", "published"}});
             e.Put(e.LastYear(), {{"sharing.txt", "Subscribe," + FolderText(e.dir / "shared") + "\r\n"}});
             e.PointTo(e.LastYear());
             e.fakes.prompter.answers = {MsgAnswer::Yes};
         },
         "",
         [](YearsEnv& e) {
             // A failed ASSERT returns from this lambda only: it protects the index below, and the
             // remaining rows still run.
             ASSERT_EQ(e.downloads.copies.size(), 1u);
             EXPECT_EQ(e.downloads.copies[0].from, e.dir / "shared");
             EXPECT_EQ(e.downloads.copies[0].to, e.ThisYear());
             EXPECT_EQ(e.Text(e.ThisYear() / "sharing.txt"), e.Text(e.LastYear() / "sharing.txt"));
             EXPECT_EQ(e.PointerLines(), std::vector<std::string>{FolderText(e.ThisYear())});
             // The launch goes on in the new folder as this year's, sharing kept.
             EXPECT_EQ(e.ws.paths.WorkingDir, e.ThisYear());
             EXPECT_EQ(e.ws.dates.Archive, "current");
             // The message answered with Yes above; its title names the shared folder with a
             // separator added at the end.
             EXPECT_EQ(e.fakes.prompter.messages.at(0).title,
                       "Installing Data " + FolderText(e.dir / "shared") + "/");
         }},
        {"a new year with nothing published: the installation choices",
         [](YearsEnv& e) {
             e.Put(e.dir / "shared", {});
             e.Put(e.LastYear(), {{"vrs.dat", "Old"},
                                  {"sharing.txt", "Subscribe," + FolderText(e.dir / "shared") + "\r\n"}});
             e.PointTo(e.LastYear());
         },
         "False",
         [](YearsEnv& e) {
             EXPECT_EQ(e.windows.shown, std::vector<std::string>{"newyear"});
             // The window says why it shows.
             EXPECT_EQ(e.windows.newYearCaptions,
                       std::vector<std::string>{"A new school year (2026-2027) has begun: its data are not "
                                                "installed yet. Choose one of the following:"});
             // With nothing published there is nothing to offer, so no question comes before the
             // window.
             EXPECT_TRUE(e.fakes.prompter.messages.empty());
             EXPECT_TRUE(e.downloads.copies.empty());
             // No folder is made for the year before a choice fills it.
             EXPECT_FALSE(fs::exists(e.ThisYear()));
         }},
        {"a new year whose folder a stop left empty: the installation choices",
         [](YearsEnv& e) {
             // An empty list makes the folder without files. Its mere existence must not pass for
             // installed data, so the outcome is the same as with no folder.
             e.Put(e.ThisYear(), {});
             e.Put(e.LastYear(), {{"vrs.dat", "Old"}});
             e.PointTo(e.LastYear());
         },
         "False", [](YearsEnv& e) { EXPECT_EQ(e.windows.shown, std::vector<std::string>{"newyear"}); }},
        {"a roll-over carrying last year's settings",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), kThisYearsData);
             e.Put(e.ThisYear(), {{"bump.tmp", ""}, {"export.csv", "mine"}, {"marks.xls", "mine"}});
             // The name is in capitals here and expected as vrs.dat below, so last year's files
             // have to be found whatever their case.
             e.Put(e.LastYear(), {{"VRS.DAT", "Last Year School\r\nline 2\r\n"},
                                  {"site.dat", "site"},
                                  {"flag.dat", "groups"},
                                  {"sharing.txt", "Publish,/s\r\n"}});
             e.PointTo(e.ThisYear());
             e.fakes.prompter.answers = {MsgAnswer::Ok};
         },
         "False",
         [](YearsEnv& e) {
             EXPECT_EQ(e.Text(e.ThisYear() / "vrs.dat"), "Last Year School\r\nline 2\r\n");
             // Nine names: three data files already there, the user's own export.csv and
             // marks.xls, and four carried over from last year (vrs.dat, site.dat, flag.dat,
             // sharing.txt). The marker is not among them.
             EXPECT_EQ(e.FileNames(e.ThisYear()),
                       (std::vector<std::string>{"export.csv", "extend.dat", "flag.dat", "maindata.dat",
                                                 "marks.xls", "sharing.txt", "site.dat", "teacher.dat",
                                                 "vrs.dat"}));
             EXPECT_EQ(
                 e.MessageTexts(),
                 std::vector<std::string>{"Your software has been updated for the 2026-2027 school year."});
             EXPECT_EQ(e.PointerLines(), std::vector<std::string>{FolderText(e.ThisYear())});
             EXPECT_EQ(e.ws.paths.WorkingDir, e.ThisYear());
         }},
        {"a roll-over with a settings file shipped for the new year",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), kThisYearsData);
             e.Put(e.ThisYear(), {{"bump.tmp", ""}, {"newvrs.dat", "Shipped Settings\r\n"}});
             e.Put(e.LastYear(), {{"vrs.dat", "Last Year School\r\n"}, {"site.dat", "site"}});
             e.PointTo(e.ThisYear());
             e.fakes.prompter.answers = {MsgAnswer::Ok};
         },
         "False",
         [](YearsEnv& e) {
             // The shipped settings win over last year's vrs.dat, and newvrs.dat is gone
             // afterwards because it has become vrs.dat.
             EXPECT_EQ(e.Text(e.ThisYear() / "vrs.dat"), "Shipped Settings\r\n");
             EXPECT_FALSE(FileExistsCi(e.ThisYear(), "newvrs.dat"));
             EXPECT_FALSE(FileExistsCi(e.ThisYear(), "bump.tmp"));
         }},
        {"a roll-over from a pointer still at last year's folder",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), kThisYearsData);
             e.Put(e.ThisYear(), {{"bump.tmp", ""}});
             e.Put(e.LastYear(), {{"vrs.dat", "Last Year School\r\n"}, {"site.dat", "site"}});
             // The marker lies in this year's folder while the pointer names last year's, so the
             // roll-over must be noticed without the pointer leading to it.
             e.PointTo(e.LastYear());
             e.fakes.prompter.answers = {MsgAnswer::Ok};
         },
         "False",
         [](YearsEnv& e) {
             EXPECT_EQ(e.Text(e.ThisYear() / "vrs.dat"), "Last Year School\r\n");
             EXPECT_EQ(e.PointerLines(), std::vector<std::string>{FolderText(e.ThisYear())});
             EXPECT_EQ(e.ws.paths.WorkingDir, e.ThisYear());
             EXPECT_EQ(e.ws.dates.Archive, "current");
         }},
        {"a roll-over without last year's site file stops with the marker kept",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), kThisYearsData);
             // This vrs.dat has a text of its own so that the check can tell it was not replaced:
             // a missing site.dat has to stop the roll-over before the settings are touched.
             e.Put(e.ThisYear(), {{"bump.tmp", ""}, {"vrs.dat", "This Year\r\n"}});
             e.Put(e.LastYear(), {{"vrs.dat", "Last Year School\r\n"}});
             e.PointTo(e.ThisYear());
             e.fakes.prompter.answers = {MsgAnswer::Ok};
         },
         "ended",
         [](YearsEnv& e) {
             EXPECT_EQ(e.MessageTexts(), std::vector<std::string>{"Cannot locate last year's site.dat file"});
             EXPECT_TRUE(FileExistsCi(e.ThisYear(), "bump.tmp"));
             EXPECT_EQ(e.Text(e.ThisYear() / "vrs.dat"), "This Year\r\n");
         }},
        {"a roll-over whose site file cannot be put in place keeps the marker",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), kThisYearsData);
             e.Put(e.ThisYear(), {{"bump.tmp", ""}});
             // A folder under the name site.dat blocks the copy, and the folder inside keeps it
             // from being removed as an empty one.
             fs::create_directories(e.ThisYear() / "site.dat" / "in the way");
             e.Put(e.LastYear(), {{"vrs.dat", "Last Year School\r\n"}, {"site.dat", "site"}});
             e.PointTo(e.ThisYear());
             e.fakes.prompter.answers = {MsgAnswer::Ok};
         },
         "ended",
         [](YearsEnv& e) {
             ASSERT_EQ(e.MessageTexts().size(), 1u);
             // Only the start of the text is compared; the whole message is printed if that fails.
             EXPECT_TRUE(
                 e.MessageTexts()[0].starts_with("The new year's files could not all be put in place"))
                 << e.MessageTexts()[0];
             EXPECT_TRUE(FileExistsCi(e.ThisYear(), "bump.tmp"));
             // Settings must not arrive without the site file. With the marker kept, the roll-over
             // is still pending.
             EXPECT_FALSE(FileExistsCi(e.ThisYear(), "vrs.dat"));
         }},
        {"an earlier year opened as an archive",
         [](YearsEnv& e) {
             e.Put(e.ThisYear(), {{"vrs.dat", "School"}});
             // The sharing set-up is there to be removed: opened as an archive, the folder keeps
             // only vrs.dat.
             e.Put(e.Folder("vrs23"), {{"vrs.dat", "School"}, {"sharing.txt", "Publish,/s\r\n"}});
             e.PointTo(e.Folder("vrs23"));
         },
         "23",
         [](YearsEnv& e) {
             EXPECT_EQ(e.ws.dates.Archive, "Archived Data 2023-2024");
             EXPECT_EQ(e.ws.paths.WorkingDir, e.Folder("vrs23"));
             EXPECT_EQ(e.FileNames(e.Folder("vrs23")), std::vector<std::string>{"vrs.dat"});
         }},
    };
    for (const StartingFolders& c : cases) {
        SCOPED_TRACE(c.name);
        YearsEnv e;
        c.arrange(e);
        // EXPECT rather than ASSERT, so a wrong verdict still lets the row's own check report what
        // happened on disk.
        EXPECT_EQ(e.CheckNewYear(), c.verdict);
        c.check(e);
    }
}

// Several schools in one installation: the chooser's folder becomes the
// launch's data folder, and a roll-over there points the next launch back
// at the list, so that the chooser shows again.
TEST_F(YearsFixture, ARollOverReachedThroughTheChooserPointsBackAtTheList) {
    // The school's years lie side by side under ms, so its roll-over must take last year's files
    // from ms/vrs25 and not from the installation's own last year.
    const fs::path school = dir / "ms" / "vrs26";
    Put(ThisYear(), {{"MultiDir.txt", "Middle#" + FolderText(school) + "\r\n"}});
    Put(school, kThisYearsData);
    Put(school, {{"bump.tmp", ""}});
    Put(dir / "ms" / "vrs25", {{"vrs.dat", "Middle School\r\n"}, {"site.dat", "site"}});
    PointTo(ThisYear());
    std::vector<fs::path> offered;
    // Stands in for the chooser window: it records the folder whose list was offered and picks the
    // school.
    years.chooseDataFolder = [&](Workspace&, const fs::path& hub) -> std::optional<std::string> {
        offered.push_back(hub);
        return FolderText(school);
    };

    fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(CheckNewYear(), "False");
    // The chooser is asked once, with the folder that holds MultiDir.txt.
    EXPECT_EQ(offered, std::vector<fs::path>{ThisYear()});
    EXPECT_EQ(ws.paths.WorkingDir, school);
    EXPECT_EQ(ws.paths.DataPath, FolderText(school));
    EXPECT_EQ(Text(school / "vrs.dat"), "Middle School\r\n");
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(ThisYear())});

    // The next launch shows the list again; Cancel ends the program there.
    ws.paths.WorkingDir = ThisYear();
    // An empty result is the chooser's Cancel.
    years.chooseDataFolder = [](Workspace&, const fs::path&) { return std::nullopt; };
    EXPECT_EQ(CheckNewYear(), "ended");
}

// A shipped file arriving under the name of a data file never replaces it.
TEST_F(YearsFixture, AShippedFileNeverReplacesADataFile) {
    // By the rule that turns extra.vrs into extra.dat, maindata.vrs would land on the students'
    // file.
    Put(ThisYear(), {{"vrs.dat", "School"}, {"maindata.dat", "students"}, {"maindata.vrs", "other"}});
    PointTo(ThisYear());

    fakes.prompter.answers = {MsgAnswer::Ok};
    // The clash is only a warning: after Ok the launch goes on as usual, and both files keep their
    // names and contents.
    EXPECT_EQ(CheckNewYear(), "");
    EXPECT_EQ(Text(ThisYear() / "maindata.dat"), "students");
    EXPECT_EQ(Text(ThisYear() / "maindata.vrs"), "other");
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Overwriting Data Files");
    EXPECT_TRUE(fakes.prompter.messages[0].text.starts_with(
        "Please do not reinstall data over your current records."));
}

}  // namespace
}  // namespace varsen
