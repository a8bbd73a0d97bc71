#include "maintenance/DailyBackup.h"

#include <gtest/gtest.h>

#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/Backups.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/SafeNet.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

class DailyBackupTest : public BackupFixture {};

TEST_F(DailyBackupTest, FirstLaunchOfTheDayCopiesTheFiveFilesAndMarksTheSlotASecondCopiesNothing) {
    // The memory of applied requests goes with the data; a file of it the
    // working folder does not hold is kept empty.
    work.Write("RequestsRecent.dat", "recent\r\n");
    work.Write("RequestsRecentCopy.dat", "recent\r\n");
    const DailyBackupResult first = DailyBackUp(ws);
    ASSERT_EQ(first.outcome, DailyBackupOutcome::Taken);
    EXPECT_EQ(first.slot, "Thursday");
    EXPECT_EQ(work.Read("ThursdayMaindata.bkp"), work.Read("maindata.dat"));
    EXPECT_EQ(work.Read("ThursdayExtend.bkp"), work.Read("extend.dat"));
    for (const auto& [file, backup] :
         std::vector<std::pair<std::string, std::string>>{{"teacher.dat", "ThursdayTeacher.bkp"},
                                                          {"vrs.dat", "ThursdayVRS.bkp"},
                                                          {"site.dat", "ThursdaySite.bkp"}})
        EXPECT_EQ(ReadTextLines(work / backup), ReadTextLines(work / file)) << backup;
    EXPECT_EQ(WorkFilesNamed("Last "), std::vector<std::string>{"Last Thursday." + ws.dates.dj});
    EXPECT_EQ(ReadTextLines(work / ("Last Thursday." + ws.dates.dj)),
              (std::vector<std::string>{"10/15/2026", "09:30 AM"}));
    EXPECT_TRUE(fs::exists(work / "pod"));
    for (const RequestsMemoryBackup& memory : kRequestsMemoryBackups) {
        const std::string file(memory.file);
        EXPECT_EQ(work.Read("Thursday" + std::string(memory.suffix)),
                  fs::exists(work / file) ? work.Read(file) : std::string())
            << file;
    }

    // Later the same day: the student file changed, the backup stays the morning's.
    const std::string morning = work.Read("ThursdayMaindata.bkp");
    work.Write("maindata.dat", StudentFileBytes({Student("Adams Ann", "A1")}));
    fs::remove(work / "pod");
    EXPECT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::AlreadyToday);
    EXPECT_EQ(work.Read("ThursdayMaindata.bkp"), morning);
    EXPECT_FALSE(fs::exists(work / "pod"));
}

// The date a marker holds decides: a marker of today's code written on
// another day (the clock put back, a day before the year, which has the
// code of its first day) is replaced.
TEST_F(DailyBackupTest, OnlyAMarkerOfTodayBlocksTheBackup) {
    struct Case {
        const char* marker;  // "" for none; "today" for today's code
        const char* date;    // the date it holds
        bool taken;
    };
    for (const Case& c : {Case{"", "", true}, Case{"AA", "", true}, Case{"AA", "1/1/2020", true},
                          Case{"AB", "1/1/2020", true}, Case{"ZZ", "1/1/2020", true},
                          Case{"today", "1/1/2020", true}, Case{"today", "10/15/2026", false}}) {
        SCOPED_TRACE(std::string(c.marker) + " " + c.date);
        for (const std::string& name : WorkFilesNamed("Last "))
            fs::remove(work / name);
        const std::string code = std::string(c.marker) == "today" ? ws.dates.dj : std::string(c.marker);
        if (!code.empty())
            work.Write("Last Thursday." + code, std::string(c.date) + "\r\n08:00 AM\r\n");
        EXPECT_EQ(DailyBackUp(ws).outcome,
                  c.taken ? DailyBackupOutcome::Taken : DailyBackupOutcome::AlreadyToday);
        EXPECT_EQ(WorkFilesNamed("Last "),
                  std::vector<std::string>{"Last Thursday." + (c.taken ? ws.dates.dj : code)});
    }
}

// Before the open year begins (a school preparing its year in July) every
// day takes the code of the year's first day: a week later the same
// weekday's backup is still taken, and only a second launch of one day is
// not.
TEST_F(DailyBackupTest, BeforeTheYearBeginsEachDayTakesItsBackup) {
    ws.dates.OpenYear = 2026;
    for (const unsigned day : {13u, 20u}) {  // two Mondays of July
        SCOPED_TRACE(day);
        fakes.clock.Set(2026, 7, day);
        ASSERT_TRUE(TODAY(ws.dates, *ws.platform.clock));
        ASSERT_EQ(ws.dates.dj, "AB");
        EXPECT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::Taken);
        EXPECT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::AlreadyToday);
        EXPECT_EQ(ReadTextLines(work / "Last Monday.AB").value_or(std::vector<std::string>{}).at(0),
                  "7/" + std::to_string(day) + "/2026");
    }
}

TEST_F(DailyBackupTest, ACopyThatFailsLeavesTheSlotWithoutAMarker) {
    work.Write("Last Thursday.AB", "");
    {
        FailWritesAfterForTesting failing(0);
        const DailyBackupResult result = DailyBackUp(ws);
        EXPECT_EQ(result.outcome, DailyBackupOutcome::Failed);
        EXPECT_EQ(result.failedFile, "ThursdayMaindata.bkp");
    }
    EXPECT_TRUE(WorkFilesNamed("Last ").empty());
    EXPECT_FALSE(fs::exists(work / "pod"));
}

// A file missing from the working folder leaves no week-old copy in today's
// set, where it would pass for today's; a failed backup is told once.
TEST_F(DailyBackupTest, AMissingFileLeavesNoWeekOldCopyUnderTodaysMarker) {
    work.Write("ThursdayVRS.bkp", "last week's settings\r\n");
    work.Write("ThursdayExtend.bkp", "last week's extensions");
    fs::remove(work / "vrs.dat");
    fs::remove(work / "extend.dat");
    ASSERT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::Taken);
    EXPECT_FALSE(fs::exists(work / "ThursdayVRS.bkp"));
    EXPECT_FALSE(fs::exists(work / "ThursdayExtend.bkp"));
    EXPECT_TRUE(fs::exists(work / "ThursdaySite.bkp"));

    DailyBackupResult failed;
    failed.outcome = DailyBackupOutcome::Failed;
    failed.slot = "Thursday";
    failed.failedFile = "ThursdayMaindata.bkp";
    failed.error = kDiskFull;
    EXPECT_EQ(DailyBackupProblemText(failed),
              "Today's backup of your data could not be made: ThursdayMaindata.bkp (Disk full). The Thursday "
              "backup is not available until the next backup is made.");
    failed.outcome = DailyBackupOutcome::AlreadyToday;
    EXPECT_FALSE(DailyBackupProblemText(failed));
}

TEST_F(DailyBackupTest, WeekdaysChooseTheSlotAndTheWeekendSharesOne) {
    const std::vector<std::pair<unsigned, const char*>> days{
        {12, "Monday"}, {13, "Tuesday"}, {14, "Wednesday"}, {15, "Thursday"},
        {16, "Friday"}, {17, "WeekEnd"}, {18, "WeekEnd"}};
    for (const auto& [day, slot] : days) {
        SetDay(day);
        const DailyBackupResult result = DailyBackUp(ws);
        EXPECT_EQ(result.slot, slot) << day;
        EXPECT_EQ(result.outcome, DailyBackupOutcome::Taken) << day;
    }
    // Sunday rewrote Saturday's set and marker.
    EXPECT_EQ(WorkFilesNamed("Last WeekEnd"), std::vector<std::string>{"Last WeekEnd." + ws.dates.dj});
}

// A copy put off because a record file is damaged waits quietly for the
// opening to mend it; put off again after the opening, it is told, with why,
// once: the school must not go on without its copies unknowing.
TEST_F(DailyBackupTest, ACopyStillPutOffAfterTheOpeningIsToldWhy) {
    const std::string students = work.Read("maindata.dat");
    work.Write("extend.dat", work.Read("extend.dat") + "cut");
    work.Write("maindata.dat", students + "partial record");
    MaintenanceBackups backups;
    backups.DailyBackUp(ws);
    backups.PrepareRecoveryFiles(ws);
    EXPECT_TRUE(fakes.prompter.messages.empty());
    EXPECT_TRUE(WorkFilesNamed("Last ").empty());

    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
    backups.TakePutOffCopies(ws);
    EXPECT_TRUE(WorkFilesNamed("Last ").empty());
    EXPECT_EQ(
        fakes.prompter.Texts(),
        (std::vector<std::string>{
            "Today's backup of your data was not made: the student file ends part-way through a record. "
            "The earlier backups were kept as they were; the backup is tried again at the next start.",
            "The spare copy of the student file (safeNet.bkp) was not renewed: the student file ends "
            "part-way through a record. The earlier one was kept; it is renewed at the next start."}));
    fakes.prompter.messages.clear();
    backups.TakePutOffCopies(ws);
    EXPECT_TRUE(fakes.prompter.messages.empty());
}

TEST_F(DailyBackupTest, BlanksInsideStudentNumbersAreRemovedInTheFileAndItsBackup) {
    work.Write("maindata.dat", StudentFileBytes({Student("Adams Ann", " 12 34"), Student("Baker Bob", ""),
                                                 Student("Chen Cy", "567")}));
    ASSERT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::Taken);
    for (const char* file : {"maindata.dat", "ThursdayMaindata.bkp"}) {
        const std::string bytes = work.Read(file);
        ASSERT_EQ(bytes.size(), 4 * kStudentRecordLength);
        EXPECT_EQ(StudentRecord(bytes.substr(0, 256)).StudentNumber(), "1234      ") << file;
        EXPECT_EQ(StudentRecord(bytes.substr(256, 256)).StudentNumber(), std::string(10, ' ')) << file;
        EXPECT_EQ(StudentRecord(bytes.substr(512, 256)).StudentNumber(), "567       ") << file;
    }
}

TEST_F(DailyBackupTest, TheRecoveryOfADeletedStudentFindsTodaysBackup) {
    ws.paths.NetUserStatus = "Publish";
    ASSERT_EQ(DailyBackUp(ws).outcome, DailyBackupOutcome::Taken);
    // Lane Ruth deleted after the backup.
    work.Write("maindata.dat", StudentFileBytes({Student("Adams Ann", "A1"), Student("Baker Bob", "B2")}));
    ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, Student("Lane Ruth", "L3")), 0);
    ASSERT_EQ(ws.store.students.Open(work / "maindata.dat", kStudentRecordLength), 0);
    ws.store.RecordCount = 2;

    fakes.prompter.answers = {MsgAnswer::Yes};
    const SafeNetResult result = CheckSafeNet(ws, "Lane Ruth", {}, StoreRecordSearch());
    EXPECT_EQ(result.outcome, SafeNetOutcome::RestoredFromBackup);
    EXPECT_EQ(ws.store.RecordCount, 3);
}

}  // namespace
}  // namespace varsen::test
