#include "maintenance/BackupTools.h"

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "store/StoreFilesFixture.h"
#include "store/opening/OpenFiles.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class BackupToolsTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        WriteWorkingFolder(dir.Path(), {.students = {"Adams Ann", "Baker Bob"}});
        // A record after the end marker, which only the internal backup copies.
        dir.Write("maindata.dat", dir.Read("maindata.dat") + Student("Old Stray").Bytes());
        for (const char* name : {"RX.dat", "Log.dat"})
            dir.Write(name, std::string(name) + "\r\n");
        fs::create_directory(dir / "media");
        ws.paths.RemovableFolder = dir / "media";
        WireOpenFiles(ws);
        ASSERT_EQ(ws.openFiles(ws, OpenMode::SkipCheck), 0);
    }
    BackupRun Run(BackupMedium medium, BackupDirection direction) {
        timers.calls.clear();
        return RunBackupAction(ws, medium, direction, "VRS 9.7.0 - Publisher");
    }
    // The program goes on: both record files open again and the timers restarted.
    void ExpectFilesOpenAndTimersRunning() {
        EXPECT_TRUE(ws.store.students.IsOpen());
        EXPECT_TRUE(ws.store.extensions.IsOpen());
        EXPECT_TRUE(timers.calls.ends_with("start ")) << timers.calls;
    }
    bool OnMedia(const std::string& name) const { return fs::exists(dir / "media" / name); }
};

TEST_F(BackupToolsTest, ExternalBackupStopsAtTheEndMarkerAndLeavesOutTheCheckFiles) {
    const std::string students = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Ok};
    const BackupRun run = Run(BackupMedium::External, BackupDirection::BackUp);
    EXPECT_EQ(run.summary, "5 Files copied to floppy disk.");
    EXPECT_EQ(fakes.prompter.messages.back().title, "Back Up Completed.");
    EXPECT_EQ(dir.Read("media/maindata.dat"), students.substr(0, 3 * kStudentRecordLength));
    EXPECT_EQ(dir.Read("media/extend.dat"), dir.Read("extend.dat"));
    EXPECT_TRUE(OnMedia("site.dat"));
    EXPECT_FALSE(OnMedia("RX.dat"));
    EXPECT_FALSE(OnMedia("Log.dat"));
    EXPECT_EQ(Lines("date.dat").size(), 3u);
    EXPECT_EQ(Lines("date.dat")[2], "VRS 9.7.0 - Publisher");
    ExpectFilesOpenAndTimersRunning();
}

// A backup that fails part-way leaves the previous one whole.
TEST_F(BackupToolsTest, AFailedExternalBackupLeavesThePreviousBackup) {
    dir.Write("media/maindata.dat", "previous students");
    dir.Write("media/site.dat", "previous site");
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok, MsgAnswer::Ok};
    {
        CrashAfterWritesForTesting crash(2);
        Run(BackupMedium::External, BackupDirection::BackUp);
    }
    EXPECT_EQ(dir.Read("media/maindata.dat"), "previous students");
    EXPECT_EQ(dir.Read("media/site.dat"), "previous site");
}

TEST_F(BackupToolsTest, EachDiskErrorHasItsMessage) {
    EXPECT_EQ(BackupErrorText(kDiskFull, "site.dat"), "Please insert another disk and try again.");
    EXPECT_EQ(BackupErrorText(kDeviceUnavailable, "site.dat"), "Place a disk in drive a: and try again.");
    EXPECT_EQ(
        BackupErrorText(kPermissionDenied, "site.dat"),
        "Error writing file:site.dat. File is in use or disk is write protected. If the error persists try "
        "re-starting your computer.");
    // No medium in the drive: told, and the program goes on.
    ws.paths.RemovableFolder = dir / "no disk";
    fakes.prompter.answers = {MsgAnswer::Ok};
    const BackupRun run = Run(BackupMedium::External, BackupDirection::BackUp);
    EXPECT_EQ(fakes.prompter.messages.back().text, "Place a disk in drive a: and try again.");
    EXPECT_NE(run.fileError, 0);
    EXPECT_TRUE(run.showWindowAgain);
    ExpectFilesOpenAndTimersRunning();
}

// 15 October 2008 is a Wednesday.
TEST_F(BackupToolsTest, InternalBackupCopiesWholeFilesAndAsksBeforeOverwriting) {
    dir.Write("pubseq.dat", "seq\r\n");
    const std::string students = dir.Read("maindata.dat");
    const BackupRun first = Run(BackupMedium::Internal, BackupDirection::BackUp);
    EXPECT_EQ(first.summary, "8 Files copied to c-Wednesday Backup");
    EXPECT_EQ(dir.Read("c-Wednesday Backup/maindata.dat"), students);
    EXPECT_FALSE(fs::exists(dir / "c-Wednesday Backup" / "pubseq.dat"));
    ExpectFilesOpenAndTimersRunning();

    ASSERT_EQ(ws.store.students.Write(1, Student("Abbot Al").Bytes()), 0);
    ws.store.students.Flush();
    fakes.prompter.answers = {MsgAnswer::No};
    const BackupRun second = Run(BackupMedium::Internal, BackupDirection::BackUp);
    EXPECT_EQ(fakes.prompter.messages.back().text,
              "A c-Wednesday Backup already exists. Over write this backup?");
    EXPECT_TRUE(second.showWindowAgain);
    EXPECT_EQ(dir.Read("c-Wednesday Backup/maindata.dat"), students);
    ExpectFilesOpenAndTimersRunning();
}

TEST_F(BackupToolsTest, RestoreStoresTheCurrentFilesThenOpensTheVerificationWindow) {
    const BackupRun external = Run(BackupMedium::External, BackupDirection::Restore);
    EXPECT_EQ(external.summary, "7 Files stored in temporary folder");
    EXPECT_EQ(dir.Read("Temp Delete Me/maindata.dat"), dir.Read("maindata.dat"));
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"verification"}));

    // The internal restore takes the same road from the latest weekday folder.
    Run(BackupMedium::Internal, BackupDirection::BackUp);
    fakes.prompter.answers = {MsgAnswer::Yes};
    fs::path seen;
    windows.shown.clear();
    Run(BackupMedium::Internal, BackupDirection::Restore);
    EXPECT_EQ(fakes.prompter.messages.back().text, "Restore data from the c-Wednesday Backup?");
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"verification"}));
    EXPECT_EQ(ws.paths.RemovableFolder, dir / "media");
    ExpectFilesOpenAndTimersRunning();
}

}  // namespace
}  // namespace varsen::test
