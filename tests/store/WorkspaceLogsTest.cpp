#include <gtest/gtest.h>

#include "base/LogFormat.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using test::FakePlatform;
using test::TempDir;

struct LogFixture : ::testing::Test {
    LogFixture() {
        ws.platform = fakes.Wire();
        fakes.clock.Set(2026, 12, 14);
        fakes.clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{
            std::chrono::hours{13} + std::chrono::minutes{5} + std::chrono::seconds{9}};
        std::filesystem::create_directories(dir / "prog");
        std::filesystem::create_directories(dir / "work");
        ws.paths.BasePath = dir / "prog";
        ws.paths.WorkingDir = dir / "work";
    }
    TempDir dir;
    FakePlatform fakes;
    Workspace ws;
};

TEST(LogFormat, PrintZonesNumbersAndTimes) {
    EXPECT_EQ(PrintZoneLine({"", "x"}), std::string(14, ' ') + "x");
    EXPECT_EQ(PrintZoneLine({"12/14/2026", "1:05:09 PM", "text"}), "12/14/2026    1:05:09 PM    text");
    // An item that fills its zone pushes the next one a zone further.
    EXPECT_EQ(PrintZoneLine({std::string(14, 'a'), "b"}), std::string(14, 'a') + std::string(14, ' ') + "b");
    EXPECT_EQ(NumberText(57), " 57");
    EXPECT_EQ(NumberText(-3), "-3");
    EXPECT_EQ(BoolText(false), "False");
    using namespace std::chrono;
    EXPECT_EQ(LongTimeText(hh_mm_ss<seconds>{hours{0} + minutes{7}}, true), "12:07:00 AM");
    EXPECT_EQ(LongTimeText(hh_mm_ss<seconds>{hours{13} + minutes{7}}, false), "13:07:00");
    EXPECT_EQ(ShortDateText(year{2026} / 3 / 5, false), "5/3/2026");
}

TEST_F(LogFixture, TraceKeepsOnlyTheLatestLaunch) {
    OpenStartUpTrace(ws, "/home/office");
    Trace(ws, "BasePath = " + ws.paths.BasePath.string());
    OpenStartUpTrace(ws, "/home/office");
    Trace(ws, "VRSDIR = vrs26");
    TraceIndented(ws, "Sub PublishNow called");
    Trace(ws, "Looking for last record. j=" + NumberText(12));
    CloseStartUpTrace(ws);
    Trace(ws, "not written: the switch is off");
    EXPECT_EQ(dir.Read("prog/StartUp.log"),
              "VRS launched: 12/14/2026 1:05:09 PM\r\n"
              "/home/office\r\n"
              "=======================\r\n"
              "VRSDIR = vrs26\r\n"
              "              Sub PublishNow called\r\n"
              "Looking for last record. j= 12\r\n"
              "Closing log at 12/14/2026 1:05:09 PM\r\n");
}

TEST_F(LogFixture, EventLogRecordsFramesAndTestBench) {
    AppendEvent(ws, "Net control file restored", 55);
    TestBenchLine(ws, "Program Launching");  // no marker file: nothing
    dir.Write("work/TESTBENCH", "");
    ws.store.CurrentStudent.SetStudentName("Lane Ruth");
    TestBenchLine(ws, "Exit CheckOrder");
    std::string frame(55, '=');
    EXPECT_EQ(dir.Read("work/Log.dat"),
              frame + "\r\n12/14/2026    1:05:09 PM    Net control file restored\r\n" + frame + "\r\n" +
                  "12/14/2026    1:05:09 PM    TestBench:Exit CheckOrder - Lane Ruth" + std::string(19, ' ') +
                  "\r\n");
}

TEST_F(LogFixture, EndProgramClosesTheRecordFiles) {
    ASSERT_EQ(ws.store.students.Open(dir / "work" / "maindata.dat", 256), 0);
    try {
        EndProgram(ws, 3);
        FAIL() << "EndProgram returned";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode, 3);
    }
    EXPECT_FALSE(ws.store.students.IsOpen());
}

}  // namespace
}  // namespace varsen
