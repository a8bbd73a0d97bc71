#include <gtest/gtest.h>

#include <map>

#include <functional>

#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/BackupReminder.h"
#include "maintenance/MediaCopy.h"
#include "maintenance/RecoveryFiles.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class RecoveryFilesTest : public BackupFixture {};

TEST_F(RecoveryFilesTest, TheSpareHoldsTheStudentFileAndWaitsWhileItIsCutShort) {
    const std::string students = work.Read("maindata.dat");
    RecoveryFilesResult result = PrepareRecoveryFiles(ws);
    EXPECT_TRUE(result.spareWritten);
    EXPECT_FALSE(result.restartCodesCleared);
    EXPECT_EQ(work.Read("safeNet.bkp"), students);
    EXPECT_EQ(ws.store.RecordCount, 4);

    // Cut part-way through a record, the file keeps the spare as it was
    // until the opening has mended it.
    work.Write("maindata.dat", students + "partial record");
    result = PrepareRecoveryFiles(ws);
    EXPECT_TRUE(result.putOff);
    EXPECT_FALSE(result.spareWritten);
    EXPECT_EQ(work.Read("safeNet.bkp"), students);
}

TEST_F(RecoveryFilesTest, EditingRolesKeepNoSpare) {
    for (const char* role : {"Subscribe", "Contribute", "Edit"}) {
        work.Write("SafeNet.bkp", "old spare");
        ws.paths.NetUserStatus = role;
        PrepareRecoveryFiles(ws);
        EXPECT_FALSE(FileExistsCi(work.Path(), "safenet.bkp")) << role;
    }
}

TEST_F(RecoveryFilesTest, ARestartCodeWithoutEventsClearsEveryCodeUpToTheEndMarker) {
    StudentRecord restartedWithEvents = Student("Adams Ann", "A1");
    restartedWithEvents.SetRestartCode("BC");
    restartedWithEvents.SetCell(0, "IAB1A-BC");
    StudentRecord restartedEmpty = Student("Baker Bob", "B2");
    restartedEmpty.SetRestartCode("BD");
    StudentRecord beyond = Student("Old Olaf", "O9");
    beyond.SetRestartCode("BE");
    work.Write("maindata.dat", StudentFileBytes({restartedWithEvents, restartedEmpty}) + beyond.Bytes());

    const RecoveryFilesResult result = PrepareRecoveryFiles(ws);
    EXPECT_TRUE(result.restartCodesCleared);
    const std::string bytes = work.Read("maindata.dat");
    const std::vector<std::string> codes{StudentRecord(bytes.substr(0, 256)).RestartCode(),
                                         StudentRecord(bytes.substr(256, 256)).RestartCode(),
                                         StudentRecord(bytes.substr(512, 256)).RestartCode(),
                                         StudentRecord(bytes.substr(768, 256)).RestartCode()};
    EXPECT_EQ(codes, (std::vector<std::string>{"--", "--", "--", "BE"}));
    EXPECT_EQ(work.Read("safeNet.bkp"), bytes);
}

TEST_F(RecoveryFilesTest, TheOldSpareSurvivesAFailedRebuild) {
    work.Write("safeNet.bkp", "yesterday's spare");
    {
        FailWritesAfterForTesting failing(100);
        EXPECT_FALSE(PrepareRecoveryFiles(ws).spareWritten);
    }
    EXPECT_EQ(work.Read("safeNet.bkp"), "yesterday's spare");
    EXPECT_EQ(WorkFilesNamed(".safeNet"), std::vector<std::string>{});
}

class BackupReminderTest : public BackupFixture {};

TEST_F(BackupReminderTest, AskedOnceTheBackupIsAWeekOldAndNotWhereSwitchedOff) {
    struct Case {
        const char* what;
        std::string dateFile;
        std::function<void(BackupStation&)> setUp;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"7 days", "10/8/2026,10/8/2026\r\n", {}, true},
        {"6 days", "10/9/2026,10/9/2026\r\n", {}, false},
        {"lines of their own", "10/1/2026\r\n10/1/2026\r\nVRS 9.7.0\r\n", {}, true},
        {"not a date", "VRS\r\nsoon\r\n", {}, false},
        {"v in the settings", "10/1/2026,10/1/2026\r\n",
         [](BackupStation& t) { t.work.Write("vrs.dat", "School\r\nReport options:ekv\r\n"); }, false},
        {"maintenance computer", "10/1/2026,10/1/2026\r\n",
         [](BackupStation& t) { t.base.Write("myComputer.vrs", ""); }, false},
        {"sharing", "10/1/2026,10/1/2026\r\n",
         [](BackupStation& t) { t.work.Write("sharing.txt", "Publish"); }, false},
        {"an archive", "10/1/2026,10/1/2026\r\n", [](BackupStation& t) { t.ws.dates.Archive = "vrs25"; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupStation fresh;
        fresh.work.Write("date.dat", c.dateFile);
        if (c.setUp)
            c.setUp(fresh);
        if (c.asked)
            fresh.fakes.prompter.answers = {MsgAnswer::No};
        RemindOfBackup(fresh.ws);
        ASSERT_EQ(fresh.fakes.prompter.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const MessageRequest& ask = fresh.fakes.prompter.messages[0];
            EXPECT_EQ(ask.title, "Dr. VRS Reminder");
            EXPECT_EQ(ask.text.rfind("Your data has not been backed up since: 10/", 0), 0u) << ask.text;
            EXPECT_EQ(ask.buttons, MsgButtons::YesNo);
        }
        EXPECT_EQ(fresh.work.Read("date.dat"), c.dateFile);
    }
}

TEST_F(BackupReminderTest, AMissingOrSingleItemDateFileBecomesVrsWithoutAReminder) {
    for (const char* start : {"", "10/1/2026\r\n"}) {
        if (*start)
            work.Write("date.dat", start);
        else
            fs::remove(work / "date.dat");
        RemindOfBackup(ws);
        EXPECT_EQ(ReadTextLines(work / "date.dat"), std::vector<std::string>{"VRS"}) << start;
    }
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

class QuickBackupTest : public BackupFixture {
protected:
    QuickBackupTest() { work.Write("date.dat", "9/1/2026,9/1/2026\r\n"); }
};

TEST_F(QuickBackupTest, YesToTheReminderCopiesEveryDataFileAndRenewsTheBackupDate) {
    work.Write("date.dat", "9/1/2026,9/1/2026\r\n");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    RemindOfBackup(ws);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text.rfind("6 Files copied to " + FolderText(media.Path()) + ".", 0),
              0u)
        << fakes.prompter.messages[1].text;
    EXPECT_EQ(fakes.prompter.messages[1].title, "Back Up Completed." + std::string(27, ' '));
    EXPECT_EQ(media.Read("maindata.dat"), work.Read("maindata.dat"));
    EXPECT_EQ(media.Read("extend.dat"), work.Read("extend.dat"));
    // date.dat went onto the disk as it was before the backup renewed it.
    EXPECT_EQ(media.Read("date.dat"), "9/1/2026,9/1/2026\r\n");
    EXPECT_EQ(ReadTextLines(work / "date.dat"), (std::vector<std::string>{"10/15/2026", "10/15/2026"}));
    EXPECT_FALSE(fakes.progress.shown);
}

TEST_F(QuickBackupTest, AnEarlierBackupIsKeptWhenTheUserHalts) {
    media.Write("MAINDATA.DAT", "earlier");
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    EXPECT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Halted);
    EXPECT_EQ(fakes.prompter.messages[0].title, "Previous Backup Exists");
    EXPECT_EQ(fakes.prompter.messages[1].text,
              "Please insert another USB stick or choose another backup folder, and try back up again.");
    EXPECT_EQ(media.Read("MAINDATA.DAT"), "earlier");
    EXPECT_EQ(work.Read("date.dat"), "9/1/2026,9/1/2026\r\n");
}

TEST_F(QuickBackupTest, AFailedFileAnsweredIgnoreIsReportedIncompleteAndKeepsTheBackupDate) {
    media.Write("maindata.dat", "earlier");
    // The copy of site.dat cannot take its temporary name on the disk.
    fs::create_directory(media / "site.dat.tmp");
    media.Write("site.dat.tmp/in the way", "");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ignore, MsgAnswer::Ok};
    EXPECT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Incomplete);
    ASSERT_EQ(fakes.prompter.messages.size(), 3u);
    EXPECT_EQ(fakes.prompter.messages[1].buttons, MsgButtons::AbortRetryIgnore);
    EXPECT_EQ(fakes.prompter.messages[2].text.rfind("Backup incomplete: site.dat", 0), 0u);
    EXPECT_EQ(media.Read("maindata.dat"), "earlier");
    EXPECT_EQ(work.Read("date.dat"), "9/1/2026,9/1/2026\r\n");
    EXPECT_NE(fakes.prompter.messages[2].text.find("The earlier backup there was kept as it was."),
              std::string::npos);

    // Without an earlier backup, none is said to be kept.
    fs::remove(media / "maindata.dat");
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Ignore, MsgAnswer::Ok};
    EXPECT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Incomplete);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, "Backup incomplete: site.dat could not be copied into " +
                                                   FolderText(media.Path()) + ". No backup was made there.");
}

// The reminder's backup into a folder that is not there (a fresh install, a
// stick not inserted): the user may make it, or type another folder, which
// is remembered in the program folder for the next backups.
TEST_F(QuickBackupTest, AMissingBackupFolderCanBeMadeOrAnotherChosen) {
    TempDir stick;
    ws.paths.RemovableFolder = stick / "not mounted";
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Ok};
    fakes.prompter.inputs = {FolderText(stick.Path())};
    EXPECT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Completed);
    EXPECT_EQ(fakes.prompter.prompts.at(0).defaultText, FolderText(stick / "not mounted"));
    EXPECT_EQ(stick.Read("maindata.dat"), work.Read("maindata.dat"));
    EXPECT_EQ(ReadTextLines(base / "removablepath"), std::vector<std::string>{FolderText(stick.Path())});
    EXPECT_FALSE(fs::exists(stick / "not mounted"));

    // Cancelled: nothing is written anywhere.
    ws.paths.RemovableFolder = stick / "not mounted";
    fakes.prompter.answers = {MsgAnswer::No};
    fakes.prompter.inputs = {std::nullopt};
    EXPECT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Halted);
    EXPECT_FALSE(fs::exists(stick / "not mounted"));
}

// A backup stopped at any write leaves, once the next start has settled the
// folder, the earlier set or the new one whole, and none of its temporaries.
TEST_F(QuickBackupTest, ABackupStoppedAtAnyWriteLeavesTheEarlierSetOrTheNewWhole) {
    const auto files = [&] {
        std::map<std::string, std::string> set;
        for (const auto& entry : fs::directory_iterator(media.Path()))
            set[entry.path().filename().string()] = media.Read(entry.path().filename().string());
        set.erase("backupset.txt");
        return set;
    };
    const auto reset = [&] {
        fs::remove_all(media.Path());
        fs::create_directories(media.Path());
        for (const char* name :
             {"maindata.dat", "extend.dat", "site.dat", "vrs.dat", "teacher.dat", "date.dat"})
            media.Write(name, std::string("earlier ") + name);
        work.Write("date.dat", "9/1/2026,9/1/2026\r\n");
    };
    reset();
    const auto earlier = files();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    const std::size_t writes = WritesOf([&] { ASSERT_EQ(FloppyBackUp(ws), QuickBackupOutcome::Completed); });
    const auto done = files();
    ASSERT_NE(done, earlier);
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop));
        reset();
        RunStoppedAfter(stop, ws.platform, [&] { FloppyBackUp(ws); });
        SettleBackupSet(media.Path());
        const auto now = files();
        EXPECT_TRUE(now == earlier || now == done) << "a mixed set";
    }
}

}  // namespace
}  // namespace varsen::test
