// What a repair of the opening says belongs to the repair: a program
// stopped once the repair is on the disk, before the user saw its message
// or the event log had its lines, tells and logs it at the next start, so
// the user learns that students came back from the spare and enters again
// what was entered for them since.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/StartUpFixture.h"
#include "maintenance/Backups.h"
#include "store/records/StudentRecord.h"
#include "support/SchoolBuilder.h"
#include "support/StoppedRun.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

// What the repair of the cut student file says, in its message.
constexpr std::string_view kPutBackSentence =
    "16 students stood in the part of the student file that was lost. They were put back from safeNet.bkp";

class MendToldTest : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        WriteWorkingFolder(Home());
        school = BuildSchool(Home(), {.students = 20, .entriesPerStudent = 30});
        // A first day with the school as built: its backup and the spare taken, the program closed.
        ASSERT_EQ(LaunchOn(15).end, StartUpEnd::ShowMainWindow);
        ASSERT_TRUE(Close());
        Damage();
        cut = Snapshot();
    }
    // The damage the launch of the 22nd finds: the student file cut in the fourth record.
    virtual void Damage() { fs::resize_file(Home() / "maindata.dat", 1000); }
    // A fresh launch of the program on `day` of October 2026, every box
    // answered OK (by `prompter` when given).
    StartUpResult LaunchOn(unsigned day, Prompter* prompter = nullptr) {
        ws = Workspace{};
        WireForStartUp(ws, dir.Path(), fakes, windows, timers, repairs);
        ws.backupServices = &backups;
        if (prompter)
            ws.platform.prompter = prompter;
        fakes.clock.Set(2026, 10, day);
        fakes.prompter.messages.clear();
        fakes.prompter.answers.assign(8, MsgAnswer::Ok);
        return Run();
    }
    // The launch of the 22nd, stopped once `writes` of its writes reached the
    // disk: the boxes it showed until then.
    std::vector<std::string> StoppedLaunch(std::size_t writes) {
        CrashAfterWritesForTesting crash(writes);
        UntilTheStopPrompter untilTheStop(crash);
        try {
            LaunchOn(22, &untilTheStop);
        } catch (const ProgramEndRequested&) {
        }
        return untilTheStop.told;
    }
    // The writes of the launch of the 22nd on the damaged school.
    std::size_t WritesOfTheLaunch() {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        LaunchOn(22);
        return count.WritesSeen();
    }
    // The working folder's files and their bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Home())) {
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadFileBytes(entry.path()).value_or("");
        }
        return files;
    }
    void PutBack(const std::map<std::string, std::string>& files) {
        for (const auto& entry : fs::directory_iterator(Home())) {
            if (entry.is_regular_file())
                fs::remove(entry.path());
        }
        for (const auto& [name, bytes] : files)
            dir.Write((fs::path("vrs/vrs26") / name).string(), bytes);
    }
    long Logged(const std::string& text) const {
        const std::vector<std::string> log = Lines(Home() / "Log.dat");
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static long Saying(const std::vector<std::string>& told, std::string_view text) {
        return std::count_if(told.begin(), told.end(),
                             [&](const std::string& box) { return box.find(text) != std::string::npos; });
    }
    void ExpectEachLineOfTheRepairLoggedOnce() const {
        EXPECT_EQ(Logged("maindata.dat ended 232 bytes into record 4"), 1);
        for (std::size_t n = 4; n < school.names.size(); ++n) {
            std::string name = school.names[n];
            name.resize(kStudentNameWidth, ' ');
            EXPECT_EQ(Logged(name + " recovered from safeNet.bkp"), 1) << name;
        }
    }
    std::vector<std::string> Students() const {
        return StudentNamesIn(ReadFileBytes(Home() / "maindata.dat").value_or(""));
    }

    MaintenanceBackups backups;
    BuiltSchool school;
    std::map<std::string, std::string> cut;
};

// Killed as it was about to show the repair's message, the repair on the
// disk: the next start shows the message, first of its boxes, and the event
// log holds every line of the repair once.
TEST_F(MendToldTest, AProgramKilledBeforeTheRepairWasToldTellsItAtTheNextStart) {
    const fs::path toldFile = dir / "told in the killed launch";
    const ChildEnd killed = Workstations::Run(
        [&](std::ostream&) {
            struct KilledAtTheRepair : Prompter {
                MsgAnswer Message(const MessageRequest& request) override {
                    if (request.text.find(kPutBackSentence) != std::string::npos) {
                        std::ofstream(file) << told;
                        ::kill(::getpid(), SIGKILL);
                    }
                    told += request.text + "\n";
                    return MsgAnswer::Ok;
                }
                std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
                void Beep() override {}
                fs::path file;
                std::string told;
            } killedAtTheRepair;
            killedAtTheRepair.file = toldFile;
            LaunchOn(22, &killedAtTheRepair);
            return 1;
        },
        std::chrono::minutes(2));
    ASSERT_FALSE(killed.exited) << killed.report;
    ASSERT_TRUE(fs::exists(toldFile));
    ASSERT_EQ(Students(), school.names);

    ASSERT_EQ(LaunchOn(22).end, StartUpEnd::ShowMainWindow);
    const std::vector<std::string> told = MessageTexts();
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told[0].find(kPutBackSentence), std::string::npos) << ::testing::PrintToString(told);
    EXPECT_EQ(Saying(told, kPutBackSentence), 1);
    ExpectEachLineOfTheRepairLoggedOnce();
    EXPECT_EQ(Students(), school.names);
}

// Stopped at each write of the launch that finds the file cut: no student
// is lost or doubled, the repair is told at least once (at the next start
// where the stop came before its box, first of that start's boxes when the
// repair was on the disk), each line of it is in the event log once, and
// neither its journal (finished or set aside) nor its message is left
// behind.
TEST_F(MendToldTest, AStopAtAnyWriteOfTheRepairLosesNeitherItsMessageNorItsLines) {
    const std::size_t writes = WritesOfTheLaunch();
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(writes) + " writes");
        PutBack(cut);
        const long toldBefore = Saying(StoppedLaunch(stop), kPutBackSentence);
        const bool repaired = Students() == school.names;

        ASSERT_EQ(LaunchOn(22).end, StartUpEnd::ShowMainWindow) << ::testing::PrintToString(MessageTexts());
        const std::vector<std::string> told = MessageTexts();
        const long toldNext = Saying(told, kPutBackSentence);
        EXPECT_EQ(Students(), school.names);
        EXPECT_LE(toldBefore, 1);
        EXPECT_LE(toldNext, 1);
        EXPECT_GE(toldBefore + toldNext, 1);
        if (toldNext == 1 && repaired) {
            EXPECT_NE(told[0].find(kPutBackSentence), std::string::npos) << ::testing::PrintToString(told);
        }
        ExpectEachLineOfTheRepairLoggedOnce();
        EXPECT_FALSE(fs::exists(Home() / "maindata.journal"));
        EXPECT_FALSE(fs::exists(Home() / "maindata.journal.bad"))
            << ::testing::PrintToString(Lines(Home() / "Log.dat"));
        EXPECT_FALSE(fs::exists(Home() / "maindata.untold"));
    }
}

// The student file with a record zeroed, as a write that never reached the
// disk leaves it: the launch that finds it rebuilds the file with the
// student put back from the spare, says so and ends.
class BlankRefillToldTest : public MendToldTest {
protected:
    void Damage() override {
        std::string bytes = ReadFileBytes(Home() / "maindata.dat").value_or("");
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(kStudentRecordLength * kBlanked),
                    kStudentRecordLength, '\0');
        dir.Write("vrs/vrs26/maindata.dat", bytes);
    }
    // Launches of the 22nd, every box answered OK, until one shows the main
    // window (a launch that rebuilds the file ends): the boxes they showed.
    std::vector<std::string> LaunchesUntilTheMainWindow() {
        std::vector<std::string> told;
        for (int launch = 0; launch < 3; ++launch) {
            const StartUpEnd end = LaunchOn(22).end;
            const std::vector<std::string> texts = MessageTexts();
            told.insert(told.end(), texts.begin(), texts.end());
            if (end == StartUpEnd::ShowMainWindow)
                return told;
        }
        ADD_FAILURE() << "no main window after three launches: " << ::testing::PrintToString(told);
        return told;
    }
    static constexpr std::size_t kBlanked = 1;  // record 2
};

// Stopped at each write of the launch that rebuilds the file: no student is
// lost or doubled, the student put back is told once (by the next start
// when the stop came first; twice only where the stop fell between the box
// and the removal of its note), and the event log holds the line of it once.
TEST_F(BlankRefillToldTest, AStopAtAnyWriteOfTheRebuildTellsTheStudentPutBackOnce) {
    const std::string sentence = school.names[kBlanked] + " was put back from safeNet.bkp";
    std::string line = school.names[kBlanked];
    line.resize(kStudentNameWidth, ' ');
    line += " recovered from safeNet.bkp";
    const std::size_t writes = WritesOfTheLaunch();
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(writes) + " writes");
        PutBack(cut);
        const long toldBefore = Saying(StoppedLaunch(stop), sentence);
        const bool noteLeft = fs::exists(Home() / "maindata.untold");

        const std::vector<std::string> told = LaunchesUntilTheMainWindow();
        const long toldNext = Saying(told, sentence);
        EXPECT_EQ(Students(), school.names);
        EXPECT_LE(toldNext, 1) << ::testing::PrintToString(told);
        if (!(toldBefore == 1 && noteLeft)) {
            EXPECT_EQ(toldBefore + toldNext, 1) << ::testing::PrintToString(told);
        }
        EXPECT_EQ(Logged(line), 1);
        EXPECT_FALSE(fs::exists(Home() / "maindata.journal"));
        EXPECT_FALSE(fs::exists(Home() / "maindata.untold"));
    }
}

}  // namespace
}  // namespace varsen::test
