#include "years/NewYearData.h"

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "site/SettingsOptions.h"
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
        "",           "no options", "xxx1", "xxx2",    "xxx3",       "xxx4",       "xxx5",
        "xxx6",       "xxx7",       "xxx8", "xxx9",    "no photos1", "no photos2", "no photos3",
        "no photos4", "yes",        "101",  "yes",     "1234567",    "678",        "no mask",
        "no",         "no",         "no",   "no mask", "all"};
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

// The defaults a school proceeds with read as the starter file does: one save
// through each of the site editor's settings pages keeps every value in its
// line (only the photo paths, which the page fills in, change).
TEST_F(NewYearDataTest, DefaultSettingsKeepTheirLinesThroughTheSiteEditorsOptions) {
    Put(ThisYear(), {});
    ASSERT_EQ(InstallDefaultSettings(ThisYear(), "Oak School", "Dr. Ames"), 0);
    const std::vector<std::string> written = Lines(ThisYear() / "vrs.dat");
    ws.paths.WorkingDir = ThisYear();
    const auto load = [](Workspace& w) {
        LoadSettingsFile(w.settings, {w.platform, w.SharedPhotos(), w.paths, w.dates, w.Events()});
    };
    load(ws);
    EXPECT_EQ(ws.settings.GradeSpan, "678");

    const SiteSaveResult four = SaveOptions4(ws, LoadedOptions4(ws), load);
    ASSERT_TRUE(four.Saved()) << four.message;
    const SiteSaveResult three = SaveOptions3(ws, LoadedOptions3(ws), load);
    ASSERT_TRUE(three.Saved()) << three.message;
    // The pages write their own forms of the photo, postal and demerit lines;
    // every value stays in its line.
    const std::vector<std::string> saved = Lines(ThisYear() / "vrs.dat");
    ASSERT_EQ(saved.size(), written.size());
    EXPECT_EQ(saved[1], "no options");
    EXPECT_EQ(saved[18], "1234567");
    EXPECT_EQ(saved[19], "678");
    EXPECT_EQ(saved[20], "no mask");
    EXPECT_EQ(saved[25], "all");
    EXPECT_EQ(ws.settings.GradeSpan, "678");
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

// The pointer names the folder the data went to, whatever the old pointer
// named; without a data set there it is left alone.
TEST_F(NewYearDataTest, UpdateFromNetworkPointsAtTheFolderTheDataWentTo) {
    const struct {
        const char* why;
        bool sharing, fail;
        NetworkUpdate result;
    } cases[] = {{"copied", true, false, NetworkUpdate::Copied},
                 {"the download failed", true, true, NetworkUpdate::NotCopied},
                 {"no sharing set-up", false, false, NetworkUpdate::NoSharingSetUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(ThisYear());
        fs::create_directories(ThisYear());
        if (c.sharing)
            Put(ThisYear(), {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
        ws.paths.WorkingDir = ThisYear();
        downloads.copies.clear();
        downloads.fail = c.fail;
        const std::string oldPointer = "/srv/school/" + ws.dates.LastYearFolder;
        WriteTextFileAtomic(ws.paths.BasePath / "vrspath", {oldPointer});
        EXPECT_EQ(UpdateFromNetwork(ws), c.result);
        EXPECT_EQ(downloads.copies.size(), c.sharing ? 1u : 0u);
        if (!downloads.copies.empty()) {
            EXPECT_EQ(FolderText(downloads.copies[0].from), FolderText(dir / "shared"));
            EXPECT_EQ(downloads.copies[0].to, ThisYear());
        }
        EXPECT_EQ(PointerLines(),
                  std::vector<std::string>{c.result == NetworkUpdate::Copied ? FolderText(ThisYear())
                                                                             : oldPointer});
    }
}

TEST_F(NewYearDataTest, MediaCopyCreatesLastYearsFolderFirst) {
    const fs::path media = dir / "media";
    Put(media, {{"VRS.DAT", "Old School"}, {"site.dat", "Principal"}, {"maindata.dat", "records"}});
    ASSERT_FALSE(fs::exists(LastYear()));
    EXPECT_EQ(CopyLastYearFromMedia(media, LastYear()), 3);
    EXPECT_EQ(Text(LastYear() / "vrs.dat"), "Old School");
    EXPECT_EQ(FileNames(LastYear()), (std::vector<std::string>{"maindata.dat", "site.dat", "vrs.dat"}));

    // A school whose year begins in January brings its year start.
    const fs::path south = dir / "south";
    Put(south, {{"vrs.dat", "South School"}, {"NZ.dat", "JAN 1, 2026"}});
    EXPECT_EQ(CopyLastYearFromMedia(south, dir / "vrs" / "south"), 2);
    EXPECT_EQ(Text(dir / "vrs" / "south" / "NZ.dat"), "JAN 1, 2026");

    // Media without a settings file: nothing is copied.
    const fs::path empty = dir / "empty";
    Put(empty, {{"site.dat", "x"}});
    EXPECT_EQ(CopyLastYearFromMedia(empty, dir / "vrs" / "other"), 0);
    EXPECT_FALSE(fs::exists(dir / "vrs" / "other"));
}

// Last year's students are never written over by a copy from removable
// media without a question: the window of a lost last year takes only the
// files the folder lacks.
TEST_F(NewYearDataTest, MediaCopyIntoAFolderWithStudentsTakesOnlyWhatItLacks) {
    const fs::path media = dir / "media";
    Put(media, {{"vrs.dat", "Media School"}, {"site.dat", "Media Site"}, {"maindata.dat", "media records"}});
    Put(LastYear(), {{"maindata.dat", "our records"}, {"site.dat", "our site"}});
    EXPECT_EQ(CopyLastYearFromMedia(media, LastYear()), 1);
    EXPECT_EQ(Text(LastYear() / "maindata.dat"), "our records");
    EXPECT_EQ(Text(LastYear() / "site.dat"), "our site");
    EXPECT_EQ(Text(LastYear() / "vrs.dat"), "Media School");
}

// Not Last Year's Computer over a folder that holds last year's students:
// written over only on Yes with the verification code; No takes only the
// files the folder lacks.
TEST_F(NewYearDataTest, NotLastYearsComputerWritesOverStudentsOnlyWithTheCode) {
    const fs::path media = dir / "media";
    ws.paths.RemovableFolder = media;
    ws.paths.WorkingDir = ThisYear();
    ws.site.VerificationCode = "617";
    Put(media, {{"vrs.dat", "Media School"},
                {"site.dat", "Media Site"},
                {"maindata.dat", "media records"},
                {"extend.dat", "media chains"},
                {"teacher.dat", "media staff"}});
    const struct {
        const char* why;
        MsgAnswer writeOver;
        std::optional<std::string> code;
        const char* students;
        const char* settings;
    } cases[] = {{"No", MsgAnswer::No, std::nullopt, "our records", "Media School"},
                 {"Yes, a wrong code", MsgAnswer::Yes, "716", "our records", "<none>"},
                 {"Yes, the code cancelled", MsgAnswer::Yes, std::nullopt, "our records", "<none>"},
                 {"Yes and the code", MsgAnswer::Yes, "617", "media records", "Media School"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(LastYear());
        Put(LastYear(), {{"maindata.dat", "our records"}});
        fakes.prompter.answers = {MsgAnswer::Ok, c.writeOver, MsgAnswer::Ok};
        fakes.prompter.inputs.clear();
        if (c.writeOver == MsgAnswer::Yes)
            fakes.prompter.inputs = {c.code};
        InstallForNewComputer(ws);
        EXPECT_EQ(Text(LastYear() / "maindata.dat"), c.students);
        EXPECT_EQ(Text(LastYear() / "vrs.dat"), c.settings);
        EXPECT_TRUE(fakes.prompter.inputs.empty());
    }

    // A school whose year begins in January brings its year start; one
    // whose media lack it (an August school) installs without it.
    fs::remove_all(LastYear());
    Put(media, {{"NZ.dat", "JAN 1, 2026"}});
    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    InstallForNewComputer(ws);
    EXPECT_EQ(Text(LastYear() / "NZ.dat"), "JAN 1, 2026");
    EXPECT_EQ(Text(LastYear() / "maindata.dat"), "media records");
}

TEST_F(NewYearDataTest, SharedSettingsReplaceTheSettingsOnlyWithTheMarker) {
    Put(dir / "shared", {{"vrs.vrs26", "Shared School"}, {"site.vrs26", "Shared Site"}});
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        fs::remove_all(ThisYear());
        Put(ThisYear(), {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}});
        if (marker)
            Put(ThisYear(), {{"bump.tmp", ""}});
        EXPECT_EQ(TakeSharedSettings(ThisYear()), std::vector<std::string>{});
        EXPECT_EQ(Text(ThisYear() / "vrs.tmp"), "Shared School");
        EXPECT_EQ(Text(ThisYear() / "site.dat"), "Shared Site");
        EXPECT_EQ(fs::exists(ThisYear() / "vrs.dat"), marker);
        EXPECT_FALSE(fs::exists(ThisYear() / "bump.tmp"));
    }
}

// A shared folder that lacks one of the two files: nothing is taken, the
// marker stays for the next launch, and what was missing is said.
TEST_F(NewYearDataTest, SharedSettingsWithoutTheSiteFileKeepTheMarker) {
    const struct {
        const char* why;
        std::vector<std::pair<std::string, std::string>> shared;
        std::vector<std::string> missing;
    } cases[] = {
        {"no site file", {{"vrs.vrs26", "Shared School"}}, {"site.dat"}},
        {"no settings file", {{"site.vrs26", "Shared Site"}}, {"vrs.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(dir / "shared");
        fs::create_directories(dir / "shared");
        Put(dir / "shared", c.shared);
        fs::remove_all(ThisYear());
        Put(ThisYear(),
            {{"sharing.txt", "Subscribe," + FolderText(dir / "shared") + "\r\n"}, {"bump.tmp", ""}});
        EXPECT_EQ(TakeSharedSettings(ThisYear()), c.missing);
        EXPECT_TRUE(fs::exists(ThisYear() / "bump.tmp"));
        EXPECT_EQ(FileNames(ThisYear()), (std::vector<std::string>{"bump.tmp", "sharing.txt"}));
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
