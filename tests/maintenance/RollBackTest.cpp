#include "maintenance/RollBack.h"

#include <gtest/gtest.h>

#include <map>

#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/LostRecordSearch.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/OpenFiles.h"
#include "store/records/DayCode.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 5> kFiles{"maindata.dat", "extend.dat", "teacher.dat", "vrs.dat",
                                            "site.dat"};

std::vector<StudentRecord> Students(int count, const std::string& prefix) {
    std::vector<StudentRecord> students;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s %04d", prefix.c_str(), i);
        students.push_back(Student(name, prefix.substr(0, 1) + std::to_string(i)));
    }
    return students;
}

class RollBackTest : public BackupFixture {
protected:
    // A slot's backup set, each file telling where it came from.
    void WriteBackup(const std::string& slot, const std::string& code,
                     const std::vector<StudentRecord>& students) {
        work.Write("Last " + slot + "." + code, "10/1/2026\r\n08:15 AM\r\n");
        work.Write(slot + "Maindata.bkp", StudentFileBytes(students));
        work.Write(slot + "Extend.bkp", std::string(128, '1'));
        work.Write(slot + "Teacher.bkp", "ababc\r\ncddef\r\nefg,h\r\nzzzzzz\r\n");
        work.Write(slot + "VRS.bkp", slot + " settings\r\n");
        work.Write(slot + "Site.bkp", slot + " site\r\n");
    }
    std::map<std::string, std::string> DataFiles() const {
        std::map<std::string, std::string> files;
        for (const char* file : kFiles)
            files[file] = work.Read(file);
        return files;
    }
};

TEST_F(RollBackTest, BackupsAreListedOldestFirstWithTheirCaptions) {
    work.Write("Last Friday.BF", "10/9/2026\r\n03:05 PM\r\n");
    work.Write("Last Monday.BB", "10/5/2026\r\n08:00 AM\r\n");
    const std::vector<BackupEntry> entries = ListDailyBackups(ws);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Caption(), "Monday 10/5/2026  08:00 AM");
    EXPECT_EQ(entries[1].Caption(), "Friday 10/9/2026  03:05 PM");
}

TEST_F(RollBackTest, ABackupOfThreeHundredStudentsReplacesAFileOfFourHundred) {
    WriteBackup("Monday", "BB", Students(300, "Back"));
    work.Write("maindata.dat", StudentFileBytes(Students(400, "Now")));
    work.Write("safeNet.bkp", "spare");
    const auto before = DataFiles();

    ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
    ASSERT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
    EXPECT_EQ(ws.store.RecordCount, 300);
    EXPECT_TRUE(StudentRecord(ws.store.students.Read(301)).IsEndMarker());
    EXPECT_EQ(ws.store.students.Count(), 302);  // the backup's own end marker, then the one added
    EXPECT_EQ(work.Read("extend.dat"), std::string(128, '1'));
    EXPECT_EQ(ReadTextLines(work / "vrs.dat"), std::vector<std::string>{"Monday settings"});
    // Kept for the undo, with the day's marker; the recovery copy is gone.
    for (const char* file : kFiles)
        EXPECT_EQ(work.Read(std::string(file).substr(0, std::string(file).find('.')) + ".old"),
                  before.at(file));
    EXPECT_TRUE(fs::exists(work / ("old." + ws.dates.dj)));
    EXPECT_FALSE(fs::exists(work / "safeNet.bkp"));
}

TEST_F(RollBackTest, AStaffLineHoldingACommaIsRestoredWhole) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    EXPECT_EQ(ReadTextLines(work / "teacher.dat"),
              (std::vector<std::string>{"ababc", "cddef", "efg,h", "zzzzzz"}));
}

TEST_F(RollBackTest, SupportFilesOnlyLeavesBothRecordFilesByteForByte) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    const auto before = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    EXPECT_EQ(work.Read("maindata.dat"), before.at("maindata.dat"));
    EXPECT_EQ(work.Read("extend.dat"), before.at("extend.dat"));
    EXPECT_EQ(ReadTextLines(work / "site.dat"), std::vector<std::string>{"Monday site"});
}

TEST_F(RollBackTest, UndoAfterTwoRollBacksOfOneDayBringsBackTheFilesOfBeforeTheFirst) {
    WriteBackup("Monday", "BB", Students(3, "Mon"));
    WriteBackup("Tuesday", "BC", Students(4, "Tue"));
    const auto before = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
    const auto afterFirst = DataFiles();
    ASSERT_EQ(RollBackData(ws, "Tuesday", false).outcome, RollBackOutcome::Done);
    // What the first roll back left is kept under a second name.
    EXPECT_EQ(work.Read("maindata.old2"), afterFirst.at("maindata.dat"));

    const std::optional<UndoPoint> point = FindUndoPoint(ws);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->dateText, "10-15-26");
    const UndoResult undone = UndoRollBack(ws);
    EXPECT_TRUE(undone.done);
    EXPECT_EQ(DataFiles(), before);
    EXPECT_FALSE(FindUndoPoint(ws));
}

TEST_F(RollBackTest, UndoReplacesOnlyFilesThatWereKept) {
    work.Write("old.BB", "");
    work.Write("site.old", "kept site\r\n");
    const auto before = DataFiles();
    EXPECT_TRUE(UndoRollBack(ws).done);
    for (const char* file : kFiles)
        EXPECT_EQ(work.Read(file), std::string(file) == "site.dat" ? "kept site\r\n" : before.at(file))
            << file;
}

TEST_F(RollBackTest, AMissingBackupOrAnUnknownSlotTouchesNothing) {
    WriteBackup("Monday", "BB", Students(2, "Back"));
    fs::remove(work / "MondayExtend.bkp");
    fs::remove(work / "FridayMaindata.bkp");
    const auto before = DataFiles();
    for (const char* slot : {"Friday", "Monday", "Button", "../Monday"})
        EXPECT_EQ(RollBackData(ws, slot, false).outcome, RollBackOutcome::MissingBackup) << slot;
    EXPECT_EQ(DataFiles(), before);
    EXPECT_FALSE(FindUndoPoint(ws));
}

TEST_F(RollBackTest, ASharingWorkstationSwitchesTheRecoveryRecordsOffForTheDay) {
    TempDir shared;
    ws.paths.SharingPath = shared.Path().string() + "/";
    WriteBackup("Monday", "BB", Students(2, "Back"));
    ASSERT_EQ(RollBackData(ws, "Monday", true).outcome, RollBackOutcome::Done);
    EXPECT_EQ(ReadTextLines(shared / "ddrs.off"), std::vector<std::string>{"10/15/2026"});
}

class LostRecordSearchTest : public RollBackTest {};

TEST_F(LostRecordSearchTest, ANumberIsFoundOnceInEachBackupNewestFirst) {
    WriteBackup("Monday", "BB", {Student("Lane Ruth", "457"), Student("Lane Ruth", "457")});
    WriteBackup("Wednesday", "BD", {Student("Adams Ann", "A1")});
    WriteBackup("Thursday", "BE", {Student("Adams Ann", "A1"), Student("Lane Ruth", " 457 ")});
    WriteBackup("Friday", "BA", {Student("Lane Ruth", "457")});
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);

    const std::vector<FoundBackupRecord> found = SearchDailyBackups(ws, backups, " 457");
    std::vector<std::string> captions;
    for (const FoundBackupRecord& f : found)
        captions.push_back(f.Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"Thursday 10/1/2026  08:15 AM [ 2 ]",
                                                  "Monday 10/1/2026  08:15 AM [ 1 ]",
                                                  "Friday 10/1/2026  08:15 AM [ 1 ]"}));
    EXPECT_TRUE(SearchDailyBackups(ws, backups, "0457").empty());
}

TEST_F(LostRecordSearchTest, ARestoredStudentFollowsTheLastOneAndIsFoundByName) {
    ASSERT_EQ(OpenFiles(ws, OpenMode::SkipCheck), 0);
    ASSERT_EQ(ws.store.RecordCount, 3);
    const RestoreResult restored = RestoreLostRecord(ws, Student("Moss Tom", "M9"));
    EXPECT_EQ(restored.outcome, RestoreOutcome::Restored);
    EXPECT_EQ(restored.recordNumber, 4);
    EXPECT_EQ(ws.store.RecordCount, 4);
    EXPECT_EQ(StudentRecord(ws.store.students.Read(4)).EditMark(), "C");
    EXPECT_TRUE(StudentRecord(ws.store.students.Read(5)).IsEndMarker());
    EXPECT_TRUE(ws.store.RecordAddedFlag);
    EXPECT_EQ(FindStudentNameQuietly(ws, "Moss Tom"), 4);

    // The same number again is not added a second time.
    const RestoreResult again = RestoreLostRecord(ws, Student("Moss Thomas", "M9"));
    EXPECT_EQ(again.outcome, RestoreOutcome::AlreadyPresent);
    EXPECT_EQ(again.recordNumber, 4);
    EXPECT_EQ(ws.store.RecordCount, 4);
}

}  // namespace
}  // namespace varsen::test
