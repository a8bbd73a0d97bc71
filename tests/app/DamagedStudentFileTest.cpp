// A student file damaged as a failing disk or an interrupted copy leaves it,
// met by the real start-up with the backup subsystem wired in: no student is
// lost, and the good copies are never renewed from the damaged set.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"

namespace varsen::test {
namespace {

class DamagedStudentFileTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        ws.backupServices = &backups;
        WriteWorkingFolder(Home());
        school = BuildSchool(Home(), {.students = 20, .entriesPerStudent = 30});
    }
    // A fresh launch of the program on `day` of October 2026 (the 15th and
    // the 22nd are Thursdays).
    StartUpResult LaunchOn(unsigned day) {
        ws = Workspace{};
        WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs);
        ws.backupServices = &backups;
        fakes.clock.Set(2026, 10, day);
        fakes.prompter.messages.clear();
        windows.shown.clear();
        return Run();
    }
    // A first day with the school as built: the day's backup and the spare taken, the program closed.
    void FirstDay() {
        ASSERT_EQ(LaunchOn(15).end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
        ASSERT_TRUE(Close());
        spare = Read("safeNet.bkp");
        thursday = Read("ThursdayMaindata.bkp");
        ASSERT_EQ(Students("safeNet.bkp"), school.names);
    }
    std::string Read(const std::string& file) const { return dir.Read(fs::path("vrs/vrs26") / file); }
    void Write(const std::string& file, const std::string& bytes) {
        dir.Write(fs::path("vrs/vrs26") / file, bytes);
    }
    std::vector<std::string> Students(const std::string& file) const { return StudentNamesIn(Read(file)); }
    std::string AllMessages() const {
        std::string all;
        for (const std::string& text : MessageTexts())
            all += text + "\n";
        return all;
    }
    // A name as the records and the event log's lines hold it, 28 characters.
    static std::string Padded(std::string name) {
        name.resize(kStudentNameWidth, ' ');
        return name;
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> log = Lines(Home() / "Log.dat");
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    MaintenanceBackups backups;
    BuiltSchool school;
    std::string spare, thursday;
};

// "truncate -s 1000 maindata.dat": three whole records and part of a fourth
// are left of twenty. A week later the start says how many students the cut
// took and puts them back from the spare; the spare and the day's backup
// wait for the mend and are then taken of the whole school.
TEST_F(DamagedStudentFileTest, ACutStudentFileGetsTheStudentsItLostBackFromTheSpare) {
    FirstDay();
    fs::resize_file(Home() / "maindata.dat", 1000);

    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    ASSERT_EQ(LaunchOn(22).end, StartUpEnd::ShowMainWindow) << AllMessages();
    EXPECT_EQ(Students("safeNet.bkp"), school.names);
    EXPECT_EQ(Students("ThursdayMaindata.bkp"), school.names);
    EXPECT_EQ(Students("maindata.dat"), school.names);
    const std::vector<std::string> told = MessageTexts();
    ASSERT_EQ(told.size(), 1u) << AllMessages();
    // The cut fell past the end of the fourth student's history (its link
    // to the older history was left): no entry of it was lost.
    EXPECT_NE(told[0].find("The student file ended part-way through the record of " + school.names[3] +
                           ", past the end of its history: the record was kept whole.\r\r16 students "
                           "stood in the part of the student file that was lost. They were put back from "
                           "safeNet.bkp, the copy of the student file taken when the program last started; "
                           "anything entered for them since then is lost."),
              std::string::npos)
        << told[0];
    EXPECT_TRUE(Logged(Padded(school.names[19]) + " recovered from safeNet.bkp"));

    // The next start has the whole school again, and says nothing.
    ASSERT_TRUE(Close());
    fakes.prompter.messages.clear();
    ASSERT_EQ(LaunchOn(22).end, StartUpEnd::ShowMainWindow) << AllMessages();
    EXPECT_TRUE(MessageTexts().empty()) << AllMessages();
    EXPECT_EQ(Students("safeNet.bkp"), school.names);
}

// Without the spare (a roll back removes it) the newest daily backup that
// holds the students the cut took is offered; No leaves them out and says
// where they still are.
TEST_F(DamagedStudentFileTest, ACutStudentFileWithoutTheSpareOffersTheDailyBackupThatHoldsTheStudents) {
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
        fs::remove_all(dir / "vrs");
        SetUp();
        FirstDay();
        fs::resize_file(Home() / "maindata.dat", 1000);
        fs::remove(Home() / "safeNet.bkp");

        // The question; the repairs. The Friday backup waits for the mend.
        fakes.prompter.answers = {answer, MsgAnswer::Ok};
        ASSERT_EQ(LaunchOn(16).end, StartUpEnd::ShowMainWindow) << AllMessages();
        EXPECT_EQ(Students("FridayMaindata.bkp"), Students("maindata.dat"));
        EXPECT_EQ(Read("ThursdayMaindata.bkp"), thursday);
        const std::vector<std::string> told = MessageTexts();
        ASSERT_EQ(told.size(), 2u) << AllMessages();
        EXPECT_EQ(told[0],
                  "The student file was cut short: 16 students who are in the Thursday backup of 10-15-26 "
                  "are missing from it. Put them back from that backup? Anything entered for them since "
                  "then would be lost.");
        if (answer == MsgAnswer::Yes) {
            EXPECT_EQ(Students("maindata.dat"), school.names);
            EXPECT_NE(told[1].find("16 students stood in the part of the student file that was lost. They "
                                   "were put back from the Thursday backup of 10-15-26; anything entered "
                                   "for them since then is lost."),
                      std::string::npos)
                << told[1];
        } else {
            EXPECT_EQ(Students("maindata.dat").size(), 4u);
            EXPECT_NE(told[1].find("16 students stood in the part of the student file that was lost, and "
                                   "were not put back. The Thursday backup of 10-15-26 still holds them: "
                                   "Roll Back Data in the utilities window can bring your data back to it."),
                      std::string::npos)
                << told[1];
        }
    }
}

// Record 2 zeroed, as a write that never reached the disk leaves it: the
// rebuild puts the student back from the spare, names the student in a
// message that stays up and in the event log, and the spare keeps the
// student through the start that found the damage.
TEST_F(DamagedStudentFileTest, ABlankedRecordIsPutBackFromTheSpareAndNamed) {
    FirstDay();
    std::string bytes = Read("maindata.dat");
    std::fill_n(bytes.begin() + kStudentRecordLength, kStudentRecordLength, '\0');
    Write("maindata.dat", bytes);

    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    ASSERT_EQ(LaunchOn(15).end, StartUpEnd::EndProgram);
    EXPECT_EQ(Read("safeNet.bkp"), spare);
    EXPECT_TRUE(windows.shown.empty()) << ::testing::PrintToString(windows.shown);
    ASSERT_EQ(MessageTexts().size(), 1u) << AllMessages();
    EXPECT_EQ(MessageTexts()[0],
              "Minor File Repair: Maindata contained blank entries. File rebuilt. Please relaunch your "
              "program.\r\r" +
                  school.names[1] +
                  " was put back from safeNet.bkp, the copy of the student file taken when the program last "
                  "started: the record had been blanked. Anything entered for this student since then is "
                  "lost.");
    EXPECT_TRUE(Logged(Padded(school.names[1]) + " recovered from safeNet.bkp"));

    ASSERT_EQ(LaunchOn(15).end, StartUpEnd::ShowMainWindow) << AllMessages();
    EXPECT_EQ(Students("maindata.dat"), school.names);
    EXPECT_EQ(Students("safeNet.bkp"), school.names);
}

// A blanked record of a student no copy holds (added since the spare and the
// daily backup were taken): nothing can bring the student back here, so the
// message and the event log say where the record stood and where else to
// look.
TEST_F(DamagedStudentFileTest, ABlankedRecordTheSpareDoesNotHoldIsReportedWhereItStood) {
    FirstDay();
    std::string bytes = Read("maindata.dat");
    const std::string without =
        bytes.substr(0, kStudentRecordLength) + bytes.substr(2 * kStudentRecordLength);
    Write("safeNet.bkp", without);
    Write("ThursdayMaindata.bkp", without);
    std::fill_n(bytes.begin() + kStudentRecordLength, kStudentRecordLength, '\0');
    Write("maindata.dat", bytes);

    fakes.prompter.answers.assign(1, MsgAnswer::Ok);
    ASSERT_EQ(LaunchOn(15).end, StartUpEnd::EndProgram);
    ASSERT_EQ(MessageTexts().size(), 1u) << AllMessages();
    EXPECT_EQ(
        MessageTexts()[0],
        "Minor File Repair: Maindata contained blank entries. File rebuilt. Please relaunch your "
        "program.\r\rRecord 2 of the student file, between " +
            school.names[0] + " and " + school.names[2] +
            ", had been blanked, and no copy of the student file holds a student missing from there. If "
            "a student is missing, look for the student with Lost Record Recovery, or with the Search of "
            "Roll Back Data, in the utilities window.");
    EXPECT_TRUE(Logged("record 2 was blank, between " + school.names[0] + " and " + school.names[2]));
}

}  // namespace
}  // namespace varsen::test
