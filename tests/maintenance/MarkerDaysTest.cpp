// The days of the daily backups and of the roll back's undo point, read from
// the markers this version writes and from those older versions left.
#include <gtest/gtest.h>

#include <ctime>

#include "base/WorkFiles.h"
#include "maintenance/BackupFixture.h"
#include "maintenance/RollBack.h"
#include "store/formats/Exceptions.h"
#include "store/lookup/StudentLookup.h"
#include "store/opening/DailyBackupSets.h"
#include "store/opening/SafeNet.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

class MarkerDaysTest : public BackupFixture {
protected:
    void SetToday(year_month_day date) {
        fakes.clock.Set(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                        static_cast<unsigned>(date.day()));
        ws.dates.OpenYear = 2026;
        ASSERT_TRUE(TODAY(ws.dates, fakes.clock));
    }
    // Gives a file of the working folder the local time it was last written.
    void WrittenAt(const std::string& file, year_month_day date, int hour) {
        std::tm local{};
        local.tm_year = static_cast<int>(date.year()) - 1900;
        local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
        local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
        local.tm_hour = hour;
        local.tm_isdst = -1;
        fs::last_write_time(work / file,
                            file_clock::from_sys(system_clock::from_time_t(std::mktime(&local))));
    }
};

// The undo marker holds the date and time of its roll back; one an older
// version left empty was made on the day its code names, or, when that day
// is still to come (every day before the year had the code of its first),
// on the day the file was written. Only a marker of today keeps the files
// of the day's first roll back.
TEST_F(MarkerDaysTest, AnUndoPointNamesTheDayOfItsRollBackWhoeverWroteIt) {
    struct Case {
        const char* name;
        year_month_day today;
        const char* marker;
        const char* lines;  // the marker's content
        year_month_day written;
        const char* dateText;  // the day the undo names
        bool today_;           // a second roll back keeps the files of the first
    };
    const Case cases[] = {
        {"this version's, a week ago", 2026y / July / 20, "old.AB", "7/13/2026\r\n10:05 AM\r\n",
         2026y / July / 13, "07-13-26", false},
        {"this version's, today", 2026y / July / 20, "old.AB", "7/20/2026\r\n08:00 AM\r\n", 2026y / July / 20,
         "07-20-26", true},
        {"an older one's in the year", 2026y / October / 15, "old.CM", "", 2026y / October / 1, "10-01-26",
         false},
        {"an older one's of today", 2026y / October / 15, "old.DB", "", 2026y / October / 15, "10-15-26",
         true},
        {"an older one's before the year", 2026y / July / 20, "old.AB", "", 2026y / July / 13, "07-13-26",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : WorkFilesNamed("old."))
            fs::remove(work / name);
        SetToday(c.today);
        work.Write(c.marker, c.lines);
        WrittenAt(c.marker, c.written, 10);
        const std::optional<UndoPoint> point = FindUndoPoint(ws);
        ASSERT_TRUE(point);
        EXPECT_EQ(point->dateText, c.dateText);

        work.Write("MondayMaindata.bkp", StudentFileBytes({Student("Back Bea", "B9")}));
        work.Write("MondayExtend.bkp", work.Read("extend.dat"));
        work.Write("maindata.old", "the files of the earlier roll back");
        const std::string current = work.Read("maindata.dat");
        ASSERT_EQ(RollBackData(ws, "Monday", false).outcome, RollBackOutcome::Done);
        EXPECT_EQ(work.Read("maindata.old"), c.today_ ? "the files of the earlier roll back" : current);
        const std::optional<UndoPoint> after = FindUndoPoint(ws);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->dateText, c.today_ ? c.dateText : DayText(c.today, true));
        EXPECT_EQ(WorkFilesNamed("old.").size(), 1u);
        work.Write("maindata.dat", current);
    }
}

// The backups are listed by the day and time their markers hold, older
// versions' markers among them, so the newest is the one taken last also
// when every day before the year had the code of its first.
TEST_F(MarkerDaysTest, BackupsAreOrderedByTheDayTheyWereTaken) {
    SetToday(2026y / August / 3);
    work.Write("Last Monday.AD", "8/3/2026\r\n08:00 AM\r\n");
    work.Write("Last Friday.AB", "7/31/2026\r\n04:30 PM\r\n");
    work.Write("Last Thursday.AB", "7/30/2026\r\n09:15 AM\r\n");
    work.Write("Last WeekEnd.AC", "8/2/2026\r\n11:00 AM\r\n");
    work.Write("Last Tuesday.AB", "\"7/28/2026\"\r\n\"08:05 AM\"\r\n");  // written with quotes
    work.Write("Last Wednesday.AB", "7/22/2026\r\n08:05 AM\r\n");
    std::vector<std::string> slots;
    for (const BackupEntry& entry : ListDailyBackups(ws))
        slots.push_back(entry.slot);
    EXPECT_EQ(slots,
              (std::vector<std::string>{"Wednesday", "Tuesday", "Thursday", "Friday", "WeekEnd", "Monday"}));
    const std::optional<BackupEntry> friday = DailyBackupOf(ws, 2026y / July / 31);
    ASSERT_TRUE(friday);
    EXPECT_EQ(friday->slot, "Friday");
    EXPECT_FALSE(DailyBackupOf(ws, 2026y / July / 29));
}

// A removed student comes back from the backup whose marker holds the day
// of the removal, and only from a student record before its end marker: a
// backup taken after the removal holds the number in the marker the record
// became. Found nowhere, the user is told so and nothing is added.
TEST_F(MarkerDaysTest, ARemovedStudentComesBackOnlyFromTheStudentsOfItsDaysBackup) {
    ws.paths.NetUserStatus = "Publish";
    StudentRecord lane = Student("Lane Ruth", "L3");
    StudentRecord becameTheMarker = lane;
    becameTheMarker.MakeEndMarker();
    const std::string held = StudentFileBytes({Student("Adams Ann", "A1"), lane});
    const std::string inTheMarker = Student("Adams Ann", "A1").Bytes() + becameTheMarker.Bytes();
    struct Case {
        const char* name;
        year_month_day today, removed;
        const char* marker;  // the Tuesday backup's marker
        const char* markerDate;
        const std::string* backup;
        SafeNetOutcome outcome;
        const char* told;  // what the user is told after the question; "" for nothing
    };
    const Case cases[] = {
        {"before the year, the day's backup", 2026y / July / 23, 2026y / July / 21, "Last Tuesday.AB",
         "7/21/2026", &held, SafeNetOutcome::RestoredFromBackup, ""},
        {"before the year, a backup of a week later", 2026y / July / 29, 2026y / July / 21, "Last Tuesday.AB",
         "7/28/2026", &inTheMarker, SafeNetOutcome::NoBackup,
         "The record was not found: no backup of 07-21-26 is kept any more."},
        {"in the year, the day's backup", 2026y / October / 15, 2026y / October / 13, "Last Tuesday.CY",
         "10/13/2026", &held, SafeNetOutcome::RestoredFromBackup, ""},
        {"in the year, the student only in the end marker", 2026y / October / 15, 2026y / October / 13,
         "Last Tuesday.CY", "10/13/2026", &inTheMarker, SafeNetOutcome::NotInBackup,
         "The record was not found: the backup of 10-13-26 does not hold it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : WorkFilesNamed("Last "))
            fs::remove(work / name);
        fs::remove(work / "exceptions.tmp");
        SetToday(c.removed);
        ASSERT_EQ(AppendException(ws.paths.WorkingDir, ws.dates.dj, lane, TodayWithoutCode(ws)), 0);
        SetToday(c.today);
        work.Write(c.marker, std::string(c.markerDate) + "\r\n08:00 AM\r\n");
        work.Write("TuesdayMaindata.bkp", *c.backup);
        work.Write("maindata.dat", StudentFileBytes({Student("Adams Ann", "A1")}));
        ws.store.students.Close();
        ASSERT_EQ(ws.store.students.Open(work / "maindata.dat", kStudentRecordLength), 0);
        ws.store.RecordCount = 1;

        fakes.prompter.messages.clear();
        fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
        const SafeNetResult result = CheckSafeNet(ws, "Lane Ruth", {}, StoreRecordSearch());
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_FALSE(fakes.prompter.messages.empty());
        EXPECT_EQ(
            fakes.prompter.messages.front().text,
            "This record was deleted on " + DayText(c.removed, true) + "\rWould you like to recover it?");
        EXPECT_EQ(fakes.prompter.messages.size() == 2 ? fakes.prompter.messages.back().text : "", c.told);
        const bool restored = c.outcome == SafeNetOutcome::RestoredFromBackup;
        EXPECT_EQ(ws.store.RecordCount, restored ? 2 : 1);
        EXPECT_TRUE(StudentRecord(ws.store.students.Read(ws.store.RecordCount + 1)).IsEndMarker());
        if (restored) {
            EXPECT_EQ(ws.store.CurrentStudent.StudentName(), lane.StudentName());
        }
    }
}

}  // namespace
}  // namespace varsen::test
