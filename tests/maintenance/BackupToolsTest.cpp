#include "maintenance/BackupTools.h"

#include <gtest/gtest.h>

#include <chrono>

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
    EXPECT_EQ(run.summary, "5 Files copied to " + FolderText(dir / "media") + ".");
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

// A backup whose copies are all whole but whose date.dat cannot be written
// is told as done, with what the missing date means.
TEST_F(BackupToolsTest, ABackupCompleteButForDateDatIsToldAsComplete) {
    fs::remove(dir / "date.dat");
    fs::create_directory(dir / "date.dat");  // cannot be rewritten as a file
    fakes.prompter.answers = {MsgAnswer::Ok};
    const BackupRun run = Run(BackupMedium::External, BackupDirection::BackUp);
    EXPECT_EQ(run.fileError, 0);
    const std::string told = fakes.prompter.messages.back().text;
    EXPECT_EQ(told.rfind(run.summary + "\r\rThe backup is complete, but date.dat could not be written (", 0),
              0u)
        << told;
    EXPECT_EQ(dir.Read("media/maindata.dat").size(), 3 * kStudentRecordLength);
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

// Every message names the backup folder, never a drive or a floppy disk.
TEST_F(BackupToolsTest, EachDiskErrorHasItsMessage) {
    const fs::path stick = "/media/stick";
    EXPECT_EQ(BackupErrorText(kDiskFull, "site.dat", stick),
              "There is no room left in /media/stick. Please use another USB stick or backup folder and try "
              "again.");
    EXPECT_EQ(
        BackupErrorText(kDeviceUnavailable, "site.dat", stick),
        "The backup folder /media/stick cannot be reached. Insert the USB stick that holds it (or choose "
        "another folder) and try again.");
    EXPECT_EQ(
        BackupErrorText(kPermissionDenied, "site.dat", stick),
        "Error writing file:site.dat in /media/stick. File is in use or the folder is write protected. If "
        "the error persists try re-starting your computer.");
}

// A backup folder that is not there (a fresh install, a stick not in) is
// made only when the user agrees; No leaves nothing behind and the window
// comes back.
TEST_F(BackupToolsTest, AMissingBackupFolderIsMadeOnlyWithTheUsersConsent) {
    ws.paths.RemovableFolder = dir / "stick" / "backups";
    fakes.prompter.answers = {MsgAnswer::No};
    const BackupRun declined = Run(BackupMedium::External, BackupDirection::BackUp);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text,
              "The backup folder " + FolderText(dir / "stick" / "backups") +
                  " does not exist. If it is on a USB stick, insert the stick and click No. Make the folder "
                  "now?");
    EXPECT_TRUE(declined.showWindowAgain);
    EXPECT_FALSE(fs::exists(dir / "stick"));
    ExpectFilesOpenAndTimersRunning();

    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    const BackupRun made = Run(BackupMedium::External, BackupDirection::BackUp);
    EXPECT_EQ(made.summary, "5 Files copied to " + FolderText(dir / "stick" / "backups") + ".");
    EXPECT_EQ(dir.Read("stick/backups/extend.dat"), dir.Read("extend.dat"));
    // The working folder's own disk: the user is warned where the backup lies.
    EXPECT_NE(fakes.prompter.messages.back().text.find("lies on the same disk as your data"),
              std::string::npos);
}

// 15 October 2008 is a Wednesday.
TEST_F(BackupToolsTest, InternalBackupCopiesWholeFilesAndAsksBeforeOverwriting) {
    dir.Write("pubseq.dat", "seq\r\n");
    const std::string students = dir.Read("maindata.dat");
    fakes.prompter.answers = {MsgAnswer::Ok};
    const BackupRun first = Run(BackupMedium::Internal, BackupDirection::BackUp);
    EXPECT_EQ(first.summary, "8 Files copied to c-Wednesday Backup");
    // Done, and said so.
    EXPECT_EQ(fakes.prompter.messages.back().text, "8 Files copied to c-Wednesday Backup.");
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

// The verification window as a restore meets it, which puts the staff file
// back: a restore that puts nothing back keeps no safety folder.
class ReloadingWindows : public RecordingWindows {
public:
    void ShowVerificationWindow(Workspace& ws) override {
        RecordingWindows::ShowVerificationWindow(ws);
        const std::string staff = "ab" + std::string(1, static_cast<char>('a' + ++reloads)) + "bc";
        ASSERT_EQ(WriteTextFileAtomic(ws.WorkFile("teacher.dat"), {staff, "zzzzzz"}), 0);
    }
    int reloads = 0;
};

// Each restore keeps the current files in a safety folder of its own, and
// the question names the backup and when it was made; the internal restore
// offers the weekday folders newest first.
TEST_F(BackupToolsTest, RestoreStoresTheCurrentFilesThenOpensTheVerificationWindow) {
    ReloadingWindows reloading;
    ws.storeWindows = &reloading;
    fakes.prompter.answers = {MsgAnswer::Ok};
    Run(BackupMedium::External, BackupDirection::BackUp);
    const std::string first = dir.Read("maindata.dat");
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Yes};
    const BackupRun external = Run(BackupMedium::External, BackupDirection::Restore);
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text.rfind(
                  "Restore data from the backup in " + FolderText(dir / "media") + ", made ", 0),
              0u)
        << fakes.prompter.messages[0].text;
    EXPECT_EQ(external.summary, "8 Files stored in temporary folder Temp Delete Me 2008-10-15 0930");
    EXPECT_EQ(reloading.shown, (std::vector<std::string>{"verification"}));

    // A second restore keeps the first one's safety copy.
    ASSERT_EQ(ws.store.students.Write(1, Student("Abbot Al").Bytes()), 0);
    ws.store.students.Flush();
    fakes.prompter.answers = {MsgAnswer::Yes};
    const BackupRun again = Run(BackupMedium::External, BackupDirection::Restore);
    EXPECT_EQ(again.summary, "8 Files stored in temporary folder Temp Delete Me 2008-10-15 0930 (2)");
    EXPECT_EQ(dir.Read("Temp Delete Me 2008-10-15 0930/maindata.dat"), first);
    EXPECT_EQ(dir.Read("Temp Delete Me 2008-10-15 0930 (2)/maindata.dat"), dir.Read("maindata.dat"));

    // The internal restore: No passes to the older weekday folder, Yes takes it.
    fakes.prompter.answers = {MsgAnswer::Ok};
    Run(BackupMedium::Internal, BackupDirection::BackUp);
    fs::create_directory(dir / "b-Tuesday Backup");
    dir.Write("b-Tuesday Backup/maindata.dat", first);
    fs::last_write_time(
        dir / "b-Tuesday Backup/maindata.dat",
        fs::last_write_time(dir / "c-Wednesday Backup/maindata.dat") - std::chrono::hours(24));
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::No, MsgAnswer::Yes};
    reloading.shown.clear();
    Run(BackupMedium::Internal, BackupDirection::Restore);
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[0].text.rfind("Restore data from the c-Wednesday Backup, made ", 0),
              0u);
    EXPECT_EQ(fakes.prompter.messages[1].text.rfind("Restore data from the b-Tuesday Backup, made ", 0), 0u);
    EXPECT_EQ(reloading.shown, (std::vector<std::string>{"verification"}));
    EXPECT_EQ(ws.paths.RemovableFolder, dir / "media");
    ExpectFilesOpenAndTimersRunning();
}

}  // namespace
}  // namespace varsen::test
