// The start-up's backups with the backup subsystem wired in, as the program
// runs them: the daily backup, the repair's file, the spare copy, the close.
#include <gtest/gtest.h>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

class StartUpBackupsTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        ws.backupServices = &backups;
        WriteWorkingFolder(Home(), {.students = {"Adams Ann", "Baker Bob", "Chen Cy", "Diaz Dee"}});
    }
    std::string Record(const std::string& file, long n) const {
        return dir.Read(fs::path("vrs/vrs26") / file)
            .substr(static_cast<std::size_t>(n - 1) * kStudentRecordLength, kStudentRecordLength);
    }
    // The trimmed names of a student file up to its end marker.
    std::vector<std::string> Students(const std::string& file) const {
        return StudentNamesIn(dir.Read(fs::path("vrs/vrs26") / file));
    }

    MaintenanceBackups backups;
};

// A repair that removed students (here: all but two grades' worth) leaves
// fixdata.dat; the start-up puts it in place before the spare is taken, so
// the close's verification finds nobody missing and brings nobody back. The
// daily backup, taken before, keeps the file of before the repair.
TEST_F(StartUpBackupsTest, StudentsARepairRemovedDoNotComeBackAtTheClose) {
    dir.Write("vrs/vrs26/safeNet.bkp", dir.Read("vrs/vrs26/maindata.dat"));
    dir.Write("vrs/vrs26/fixdata.dat",
              Record("maindata.dat", 1) + Record("maindata.dat", 3) + Record("maindata.dat", 5));
    ASSERT_EQ(Run().end, StartUpEnd::ShowMainWindow);
    EXPECT_EQ(Students("ThursdayMaindata.bkp"),
              (std::vector<std::string>{"Adams Ann", "Baker Bob", "Chen Cy", "Diaz Dee"}));
    EXPECT_EQ(Students("safeNet.bkp"), (std::vector<std::string>{"Adams Ann", "Chen Cy"}));

    EXPECT_TRUE(Close());
    EXPECT_EQ(Students("maindata.dat"), (std::vector<std::string>{"Adams Ann", "Chen Cy"}));
}

// A student file emptied before the launch never replaces the good copies:
// the spare and the day's backup stay as they were, the user is told once
// for each, and the trace says why.
TEST_F(StartUpBackupsTest, AnEmptiedStudentFileLeavesTheSpareAndTheDailyBackupAsTheyWere) {
    const std::string good = dir.Read("vrs/vrs26/maindata.dat");
    dir.Write("vrs/vrs26/safeNet.bkp", good);
    dir.Write("vrs/vrs26/ThursdayMaindata.bkp", good);
    dir.Write("vrs/vrs26/Last Thursday.AB", "10/8/2026\r\n08:00 AM\r\n");
    dir.Write("vrs/vrs26/maindata.dat", Record("maindata.dat", 5));  // the end marker alone

    fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::No};
    Run();
    EXPECT_EQ(dir.Read("vrs/vrs26/safeNet.bkp"), good);
    EXPECT_EQ(dir.Read("vrs/vrs26/ThursdayMaindata.bkp"), good);
    EXPECT_TRUE(fs::exists(Home() / "Last Thursday.AB"));
    const std::vector<std::string> told = MessageTexts();
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told[0],
              "Today's backup of your data was not made: the student file holds no student, while "
              "safeNet.bkp holds 4. "
              "The earlier backups were kept as they were. If students are missing, look at Roll Back Data "
              "in the utilities window.");
    EXPECT_EQ(told[1],
              "The spare copy of the student file (safeNet.bkp) was not renewed: the student file holds no "
              "student, while safeNet.bkp holds 4. It was kept as it was.");
    EXPECT_EQ(
        TraceCount("Daily backup not taken: the student file holds no student, while safeNet.bkp holds 4"),
        1);
}

}  // namespace
}  // namespace varsen::test
