// What killed writes leave in the folders the program writes besides the
// working folder, cleared as the program starts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LeftWrites.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "store/StoreFilesFixture.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class LeftWritesTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        // The phone dialer's folder lies beside the working folder.
        ws.paths.WorkingDir = dir / "work";
        fs::create_directories(ws.paths.WorkingDir);
        ws.dates.VRSDIR = "vrs26";
        ws.paths.SharingPath = (dir / "share").string();
        ws.paths.NetUserStatus = "Edit";
        ws.paths.WebPath = (dir / "web").string() + "/";
        ws.settings.PhotoFolder = (dir / "photos").string() + "/";
    }
    // Writes a file in a folder of the temporary root, last written `age` ago.
    void Put(const std::string& name, std::chrono::minutes age, const std::string& text = "x") {
        dir.Write(name, text);
        fs::last_write_time(dir / name, ProgramStartTime() - age);
    }
    bool LogHas(const std::string& text) const {
        return dir.Read("work/Log.dat").find(text) != std::string::npos;
    }
};

TEST_F(LeftWritesTest, TempFilesOfKilledWritesGoFromEveryWrittenFolderAndNothingElse) {
    const std::chrono::minutes old(60), recent(0), lately(5);
    struct Case {
        std::string name;
        std::chrono::minutes age;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"share/NotesVRS26/1001/.General.txt.tmp4242", old, true},
        {"share/NotesVRS26/.index.tmp4242", old, true},
        {"work/Private/.1001.txt.tmp4242", old, true},
        {"photos/.IDlink.txt.tmp4242", old, true},
        {"work/Printouts/.printing-1.pdf.tmp4242", old, true},
        {"web/.list.htm.tmp4242", old, true},
        {"PhoneDialer/.studentexport.txt.tmp4242", old, true},
        // Written since this program started, or in the shared folder by a
        // workstation whose clock may run behind: a writer may still hold it.
        {"work/Printouts/.printing-2.pdf.tmp4243", recent, false},
        {"share/NotesVRS26/1001/.Alert.txt.tmp4243", lately, false},
        // Not a temporary file of the program's writers.
        {"share/NotesVRS26/1001/1001At.tmp", old, false},
        {"share/NotesVRS26/1001/D_a_bB1XDB.txt.part", old, false},
        {"work/Printouts/report.pdf", old, false},
        {"photos/.hidden", old, false},
        {"web/list.tmp", old, false},
    };
    dir.Write("PhoneDialer/keep", "");
    for (const Case& c : cases)
        Put(c.name, c.age);
    // The working folder's own are the opening's: they stay here.
    Put("work/.maindata.dat.tmp4242", old);

    ClearLeftWrites(ws);
    for (const Case& c : cases)
        EXPECT_NE(fs::exists(dir / c.name), c.removed) << c.name;
    EXPECT_TRUE(fs::exists(dir / "work/.maindata.dat.tmp4242"));
    EXPECT_TRUE(LogHas("removed 1 temporary files of unfinished writes in " +
                       FolderText(dir / "work" / "Printouts")));
    EXPECT_TRUE(LogHas("removed 1 temporary files of unfinished writes in " +
                       FolderText(dir / "share" / "NotesVRS26" / "1001")));
}

// A backup stopped part way: the temporaries of its copies go from the
// backup folder, the weekday folders, the restores' safety folders and the
// program folder; a switch it had begun is finished.
TEST_F(LeftWritesTest, ABackupStoppedPartWayIsSettledAtTheNextStart) {
    const std::chrono::minutes old(60);
    ws.paths.RemovableFolder = dir / "stick";
    ws.paths.BasePath = dir / "prog";
    for (const char* name :
         {"stick/site.dat.tmp", "work/c-Wednesday Backup/.maindata.dat.tmp4242",
          "work/Temp Delete Me 2026-10-15 0930/.extend.dat.tmp4242", "prog/.removablepath.tmp4242"})
        Put(name, old);
    Put("stick/vrs.dat", old, "kept");
    // A switch stopped after its first rename: the rest is made, the mark says whole.
    Put("work/b-Tuesday Backup/maindata.dat", old, "new students");
    Put("work/b-Tuesday Backup/extend.dat.tmp", old, "new extensions");
    Put("work/b-Tuesday Backup/extend.dat", old, "old extensions");
    Put("work/b-Tuesday Backup/backupset.txt", old, "switching\r\nmaindata.dat\r\nextend.dat\r\n");

    ClearLeftWrites(ws);
    for (const char* name : {"stick/site.dat.tmp", "work/c-Wednesday Backup/.maindata.dat.tmp4242",
                             "work/Temp Delete Me 2026-10-15 0930/.extend.dat.tmp4242",
                             "prog/.removablepath.tmp4242", "work/b-Tuesday Backup/extend.dat.tmp"})
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_EQ(dir.Read("stick/vrs.dat"), "kept");
    EXPECT_EQ(dir.Read("work/b-Tuesday Backup/extend.dat"), "new extensions");
    EXPECT_EQ(ReadTextLines(dir / "work/b-Tuesday Backup/backupset.txt").value().front(), "complete");
}

// A note save killed between its two steps leaves two notes of one key: the
// newer is kept, the other set aside and logged.
TEST_F(LeftWritesTest, AKeyWithTwoNotesKeepsTheNewerAndSetsTheOtherAside) {
    const std::string folder = "share/NotesVRS26/1001/";
    Put(folder + "General.txt", std::chrono::minutes(60), "Old.\r\n");
    Put(folder + "General.nxt", std::chrono::minutes(30), "New.\r\n");
    Put(folder + "General.txt.old", std::chrono::minutes(90), "Set aside before.\r\n");
    Put(folder + "Alert.axt", std::chrono::minutes(60), "Alone.\r\n");
    Put("work/Private/1001.txt", std::chrono::minutes(10), "Newer private.\r\n");
    Put("work/Private/1001.axt", std::chrono::minutes(20), "Older private.\r\n");

    ClearLeftWrites(ws);
    EXPECT_EQ(FindNotes(dir / folder, "General"), std::vector<fs::path>{dir / folder / "General.nxt"});
    EXPECT_EQ(dir.Read(folder + "General.txt.2.old"), "Old.\r\n");
    EXPECT_EQ(dir.Read(folder + "General.txt.old"), "Set aside before.\r\n");
    EXPECT_EQ(FindNotes(dir / folder, "Alert").size(), 1u);
    EXPECT_EQ(FindNotes(dir / "work" / "Private", "1001"),
              std::vector<fs::path>{dir / "work" / "Private" / "1001.txt"});
    EXPECT_EQ(dir.Read("work/Private/1001.axt.old"), "Older private.\r\n");
    EXPECT_TRUE(LogHas("kept as General.txt.2.old"));
    EXPECT_TRUE(LogHas("kept as 1001.axt.old"));
}

// The shared notes are left alone where this workstation writes no notes or
// cannot reach the shared folder; its own folders are cleared all the same.
TEST_F(LeftWritesTest, SharedNotesOnlyWhereThisWorkstationWritesThemAndReachesThem) {
    Put("share/NotesVRS26/1001/.General.txt.tmp4242", std::chrono::minutes(60));
    Put("work/Printouts/.printing-1.pdf.tmp4242", std::chrono::minutes(60));
    for (const char* role : {"Subscribe", "Network Down"}) {
        SCOPED_TRACE(role);
        ws.paths.NetUserStatus = role;
        ClearLeftWrites(ws);
        EXPECT_TRUE(fs::exists(dir / "share/NotesVRS26/1001/.General.txt.tmp4242"));
        EXPECT_FALSE(fs::exists(dir / "work/Printouts/.printing-1.pdf.tmp4242"));
    }
}

}  // namespace
}  // namespace varsen::test
