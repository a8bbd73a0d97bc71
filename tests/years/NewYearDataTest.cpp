#include "years/NewYearData.h"

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "store/formats/SettingsFile.h"
#include "years/YearsFixture.h"

namespace varsen::test {
namespace {

using NewYearDataTest = YearsFixture;

std::vector<std::string> Lines(const fs::path& file) {
    return ReadTextLines(file).value_or(std::vector<std::string>{});
}

TEST_F(NewYearDataTest, DefaultSettingsAreWrittenUnderTheirNamesAndTheMarkerGoes) {
    const std::vector<std::string> expectedSettings{
        "",        "",     "xxx1",       "xxx2",       "xxx3",       "xxx4",       "xxx5",    "xxx6", "xxx7",
        "xxx8",    "xxx9", "no photos1", "no photos2", "no photos3", "no photos4", "yes",     "101",  "yes",
        "1234567", "678",  "no mask",    "no",         "no",         "no",         "no mask", "all"};
    const struct {
        std::string school, person, firstSettingsLine, firstSiteLine;
    } cases[] = {{"", " ", "No School Name", "Principal"},
                 {"Lakeside Middle School", "Dr. Ames", "Lakeside Middle School", "Dr. Ames"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.school);
        Put(ThisYear(), {{"bump.tmp", ""}});
        ASSERT_EQ(InstallDefaultSettings(ThisYear(), c.school, c.person), 0);
        std::vector<std::string> settings = expectedSettings;
        settings[0] = c.firstSettingsLine;
        EXPECT_EQ(Lines(ThisYear() / "vrs.dat"), settings);
        const std::vector<std::string> site = Lines(ThisYear() / "site.dat");
        ASSERT_GE(site.size(), 13u);
        EXPECT_EQ(site[0], c.firstSiteLine);
        EXPECT_NE(site[11], "617");  // the verification code is stored hashed, never in clear
        EXPECT_EQ(FileNames(ThisYear()), (std::vector<std::string>{"site.dat", "vrs.dat"}));
    }
}

TEST_F(NewYearDataTest, SetPathWritesThePointerOnlyOnceTheFolderExists) {
    const struct {
        const char* name;
        bool exists;
        std::vector<MsgAnswer> answers;
        bool set;
    } cases[] = {{"missing, No", false, {MsgAnswer::No}, false},
                 {"missing, Yes", false, {MsgAnswer::Yes}, true},
                 {"existing", true, {}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PointTo(LastYear());
        const fs::path folder = dir / "elsewhere" / c.name;
        if (c.exists)
            fs::create_directories(folder);
        fakes.prompter.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(SetDataPath(ws, folder), c.set);
        EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(c.set ? folder : LastYear())});
        EXPECT_EQ(fs::is_directory(folder), c.set);
        EXPECT_TRUE(fakes.prompter.answers.empty());
    }
}

TEST_F(NewYearDataTest, UpdateFromNetworkCopiesThePublishedSetAndMovesThePointerToThisYear) {
    Put(ThisYear(), {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
    ws.paths.WorkingDir = ThisYear();
    WriteTextFileAtomic(ws.paths.BasePath / "vrspath", {"/srv/school/" + ws.dates.LastYearFolder});
    ASSERT_TRUE(UpdateFromNetwork(ws));
    ASSERT_EQ(downloads.copies.size(), 1u);
    EXPECT_EQ(FolderText(downloads.copies[0].from), FolderText(dir / "shared"));
    EXPECT_EQ(downloads.copies[0].to, ThisYear());
    EXPECT_EQ(PointerLines(), std::vector<std::string>{"/srv/school/" + ws.dates.VRSDIR});
}

TEST_F(NewYearDataTest, UpdateFromNetworkWithoutASharingFileCopiesNothing) {
    fs::create_directories(ThisYear());
    ws.paths.WorkingDir = ThisYear();
    WriteTextFileAtomic(ws.paths.BasePath / "vrspath", {FolderText(LastYear())});
    EXPECT_FALSE(UpdateFromNetwork(ws));
    EXPECT_TRUE(downloads.copies.empty());
    EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(LastYear())});
}

TEST_F(NewYearDataTest, MediaCopyCreatesLastYearsFolderFirst) {
    const fs::path media = dir / "media";
    Put(media, {{"VRS.DAT", "Old School"}, {"site.dat", "Principal"}, {"maindata.dat", "records"}});
    ASSERT_FALSE(fs::exists(LastYear()));
    EXPECT_EQ(CopyLastYearFromMedia(media, LastYear()), 3);
    EXPECT_EQ(Text(LastYear() / "vrs.dat"), "Old School");
    EXPECT_EQ(FileNames(LastYear()), (std::vector<std::string>{"maindata.dat", "site.dat", "vrs.dat"}));

    // Media without a settings file: nothing is copied.
    const fs::path empty = dir / "empty";
    Put(empty, {{"site.dat", "x"}});
    EXPECT_EQ(CopyLastYearFromMedia(empty, dir / "vrs" / "other"), 0);
    EXPECT_FALSE(fs::exists(dir / "vrs" / "other"));
}

TEST_F(NewYearDataTest, SharedSettingsReplaceTheSettingsOnlyWithTheMarker) {
    Put(dir / "shared", {{"vrs.vrs26", "Shared School"}, {"site.vrs26", "Shared Site"}});
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        fs::remove_all(ThisYear());
        Put(ThisYear(), {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
        if (marker)
            Put(ThisYear(), {{"bump.tmp", ""}});
        TakeSharedSettings(ThisYear());
        EXPECT_EQ(Text(ThisYear() / "vrs.tmp"), "Shared School");
        EXPECT_EQ(Text(ThisYear() / "site.dat"), "Shared Site");
        EXPECT_EQ(fs::exists(ThisYear() / "vrs.dat"), marker);
        EXPECT_FALSE(fs::exists(ThisYear() / "bump.tmp"));
    }
}

TEST_F(NewYearDataTest, DiskInstallCopiesIntoThisYearsFolderAndRunsNothing) {
    const fs::path media = dir / "media";
    ws.paths.RemovableFolder = media;
    Put(media, {{"vrs.dat", "S"}, {"maindata.dat", "M"}, {"bump.tmp", ""}, {"readme.txt", "r"}});
    const struct {
        fs::path working, destination;
    } cases[] = {{dir / "data" / ws.dates.VRSDIR, dir / "data" / ws.dates.VRSDIR},
                 {dir / "data" / "old", ThisYear()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(FolderText(c.working));
        ws.paths.WorkingDir = c.working;
        EXPECT_EQ(DiskInstall(ws), 3);
        EXPECT_EQ(FileNames(c.destination),
                  (std::vector<std::string>{"bump.tmp", "maindata.dat", "vrs.dat"}));
        EXPECT_EQ(PointerLines(), std::vector<std::string>{FolderText(c.destination)});
    }

    // A self-extracting data set asks first; No copies nothing and starts nothing.
    Put(media, {{"Data" + ws.dates.VRSDIR + ".exe", "MZ"}});
    fs::remove_all(ThisYear());
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_EQ(DiskInstall(ws), 0);
    EXPECT_FALSE(fs::exists(ThisYear()));
    EXPECT_TRUE(fakes.launcher.opened.empty());
}

}  // namespace
}  // namespace varsen::test
