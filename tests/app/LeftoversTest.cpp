// What a refused or half-done tool leaves behind: a restore that put nothing
// back keeps no safety copy, a killed write leaves no temporary file in last
// year's folder or the publisher's copy of the notes, a roll back names the
// backup file it misses, and closing the verification window over a missing
// extension file does not show the window again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/DataFileCheck.h"
#include "app/LeftWrites.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/BackupTools.h"
#include "maintenance/RollBack.h"
#include "store/StoreFilesFixture.h"
#include "store/opening/OpenFiles.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The verification window as a restore meets it: it reloads the files the
// user asks for (none: the window closed at once) and answers its notice.
class ReloadingWindows : public RecordingWindows {
public:
    void ShowVerificationWindow(Workspace& ws) override {
        RecordingWindows::ShowVerificationWindow(ws);
        if (reload)
            reload(ws);
    }
    std::function<void(Workspace&)> reload;
};

class RestoreLeftoversTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.storeWindows = &reloading;
        WriteWorkingFolder(dir.Path(), {.students = {"Adams Ann", "Baker Bob"}});
        WriteWorkingFolder(dir / "media", {.students = {"Adams Ann", "Baker Bob", "Chen Cy"}});
        ws.paths.RemovableFolder = dir / "media";
        WireOpenFiles(ws);
        ASSERT_EQ(ws.openFiles(ws, OpenMode::SkipCheck), 0);
    }
    std::vector<std::string> SafetyFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(kRestoreSafetyFolder))
                names.push_back(name);
        }
        return names;
    }

    ReloadingWindows reloading;
};

// However the restore ends, a safety copy is kept exactly when a file was
// put back, and it holds the files as they were before.
TEST_F(RestoreLeftoversTest, ASafetyCopyIsKeptOnlyWhenTheRestorePutSomethingBack) {
    struct Case {
        std::string name;
        std::function<void()> damage;  // done to the backup before the restore
        std::vector<std::string> reload;
        bool restored;
    };
    const std::string mediaStudents = dir.Read("media/maindata.dat");
    const std::vector<Case> cases = {
        {"the window closed at once", [] {}, {}, false},
        {"the backup refused: an empty student file",
         [&] { dir.Write("media/maindata.dat", ""); },
         {"maindata.dat", "extend.dat"},
         false},
        {"the backup refused: a cut extension file",
         [&] { dir.Write("media/extend.dat", "  1"); },
         {"maindata.dat", "extend.dat"},
         false},
        {"the whole backup put back", [] {}, {"maindata.dat", "extend.dat", "teacher.dat"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : SafetyFolders())
            fs::remove_all(dir / name);
        WriteWorkingFolder(dir / "media", {.students = {"Adams Ann", "Baker Bob", "Chen Cy"}});
        c.damage();
        const std::string before = dir.Read("maindata.dat");
        reloading.reload = [&](Workspace& w) {
            if (c.reload.empty())
                return;
            const ReloadReport report = ReloadFiles(w, c.reload);
            EXPECT_EQ(report.AllCopied(), c.restored) << report.problem;
        };
        fakes.prompter.answers = {MsgAnswer::Yes};  // restore from the backup in the folder
        RunBackupAction(ws, BackupMedium::External, BackupDirection::Restore, "VRS");
        const std::vector<std::string> kept = SafetyFolders();
        ASSERT_EQ(kept.size(), c.restored ? 1u : 0u);
        if (c.restored) {
            EXPECT_EQ(dir.Read(kept.front() + "/maindata.dat"), before);
            EXPECT_EQ(dir.Read("maindata.dat"), mediaStudents);
            WriteWorkingFolder(dir.Path(), {.students = {"Adams Ann", "Baker Bob"}});
            ASSERT_EQ(ws.openFiles(ws, OpenMode::SkipCheck), 0);
        } else {
            EXPECT_EQ(dir.Read("maindata.dat"), before);
        }
        EXPECT_TRUE(ws.store.students.IsOpen());
    }
}

class LeftTempFilesTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        ws.paths.WorkingDir = dir / "vrs" / "vrs26";
        fs::create_directories(ws.paths.WorkingDir);
        ws.dates.VRSDIR = "vrs26";
        ws.dates.LastYearFolder = "vrs25";
    }
    void Put(const std::string& name, std::chrono::minutes age) {
        dir.Write(name, "x");
        fs::last_write_time(dir / name, ProgramStartTime() - age);
    }
};

// A write killed in last year's folder (the new year's copy of it, the
// bump-up) or in the publisher's copy of the shared notes leaves its
// temporary file there; the next start removes it, and nothing else.
TEST_F(LeftTempFilesTest, KilledWritesLeaveNothingInLastYearsFolderOrTheNotesCopy) {
    const std::chrono::minutes old(60), recent(0);
    struct Case {
        std::string name;
        std::chrono::minutes age;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"vrs/vrs25/.maindata.dat.tmp4242", old, true},
        {"vrs/vrs25/.vrs.dat.tmp4242", old, true},
        {"vrs/vrs26/NetNotes/.index.tmp4242", old, true},
        {"vrs/vrs26/NetNotes/1001/.General.txt.tmp4242", old, true},
        {"vrs/vrs26/NetNotes/1002/.Alert.axt.tmp4242", old, true},
        // Written since this program started: a writer may still hold it.
        {"vrs/vrs25/.site.dat.tmp4243", recent, false},
        {"vrs/vrs26/NetNotes/1001/.Call.txt.tmp4243", recent, false},
        // Not a temporary file of the program's writers.
        {"vrs/vrs25/maindata.dat", old, false},
        {"vrs/vrs25/notes.tmp", old, false},
        {"vrs/vrs26/NetNotes/1001/General.txt", old, false},
        {"vrs/vrs24/.maindata.dat.tmp4242", old, false},
    };
    for (const Case& c : cases)
        Put(c.name, c.age);
    ClearLeftWrites(ws);
    for (const Case& c : cases)
        EXPECT_NE(fs::exists(dir / c.name), c.removed) << c.name;
    const std::string log = dir.Read("vrs/vrs26/Log.dat");
    for (const fs::path& folder : {dir / "vrs" / "vrs25", dir / "vrs" / "vrs26" / "NetNotes",
                                   dir / "vrs" / "vrs26" / "NetNotes" / "1001"})
        EXPECT_NE(log.find("temporary files of unfinished writes in " + FolderText(folder)),
                  std::string::npos)
            << folder;
}

class RollBackLeftoversTest : public BackupFixture {};

// A roll back that misses a backup file names the one it misses.
TEST_F(RollBackLeftoversTest, ARollBackNamesTheBackupFileItMisses) {
    struct Case {
        std::vector<std::string> missing;
        bool supportOnly;
        std::string text;  // empty: the roll back is made
    };
    const std::vector<Case> cases = {
        {{"MondayMaindata.bkp"}, false, "The main data file for this date is missing."},
        {{"MondayMaindata.bkp", "MondayExtend.bkp"}, false, "The main data file for this date is missing."},
        {{"MondayExtend.bkp"}, false, "The extension file for this date is missing (MondayExtend.bkp)."},
        {{"MondayExtend.bkp"}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        work.Write("Last Monday.BB", "10/12/2026\r\n08:15 AM\r\n");
        work.Write("MondayMaindata.bkp", StudentFileBytes({Student("Adams Ann", "A1")}));
        work.Write("MondayExtend.bkp", std::string(128, '1'));
        for (const std::string& name : c.missing)
            fs::remove(work / name);
        const RollBackResult result = RollBackData(ws, "Monday", c.supportOnly);
        if (c.text.empty()) {
            EXPECT_EQ(result.outcome, RollBackOutcome::Done);
            continue;
        }
        EXPECT_EQ(result.outcome, RollBackOutcome::MissingBackup);
        EXPECT_EQ(RollBackMessage(result, "Monday").text, c.text);
    }
}

// The verification window closed while the extension file is still missing:
// the record files cannot be opened, and opening them would only show the
// window again, without end. They stay closed and the user is told why.
TEST(VerificationLeftovers, ClosingTheWindowOverAMissingExtensionFileDoesNotShowItAgain) {
    for (const char* missing : {"extend.dat", "maindata.dat"}) {
        SCOPED_TRACE(missing);
        TempDir dir;
        FakePlatform fakes;
        RecordingWindows windows;
        Workspace ws;
        ws.platform = fakes.Wire();
        ws.StartUpTrace = false;
        ws.storeWindows = &windows;
        ws.paths.WorkingDir = dir / "work";
        WriteWorkingFolder(ws.paths.WorkingDir);
        fs::remove(ws.paths.WorkingDir / missing);
        WireOpenFiles(ws);
        fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_NE(ReopenAfterVerification(ws), kFileOk);
        EXPECT_TRUE(windows.shown.empty());
        EXPECT_TRUE(windows.newYearCaptions.empty());
        EXPECT_FALSE(ws.store.students.IsOpen());
        ASSERT_EQ(fakes.prompter.messages.size(), 1u);
        EXPECT_NE(fakes.prompter.messages[0].text.find(missing), std::string::npos)
            << fakes.prompter.messages[0].text;
    }
}

}  // namespace
}  // namespace varsen::test
