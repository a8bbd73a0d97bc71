/*
 * Checks the exact bytes of the two text logs and the way the program ends, on a fake clock and a
 * temporary folder. The program and working folders are kept apart, so the tests also show that
 * the start-up trace goes to the first and the event log to the second. The trace depends on call
 * order: opening starts it afresh, and closing it silences later lines.
 */
#include <gtest/gtest.h>

#include "base/NumberText.h"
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
        // 13:05:09 lies past noon, so the expected texts must show the 12-hour form, 1:05:09 PM.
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

TEST_F(LogFixture, TraceKeepsOnlyTheLatestLaunch) {
    OpenStartUpTrace(ws, "/home/office");
    Trace(ws, "BasePath = " + ws.paths.BasePath.string());
    // The second opening discards the first launch, which is why the BasePath line is absent from
    // the expected text.
    OpenStartUpTrace(ws, "/home/office");
    Trace(ws, "VRSDIR = vrs26");
    TraceIndented(ws, "Sub PublishNow called");
    // NumberText puts a blank before a positive number, hence "j= 12" below.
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
    // The frame is as long as the 55 passed to AppendEvent. The student's name is written at its
    // padded width: 9 characters and 19 blanks make 28.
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
        // Reached only if EndProgram fails to throw; FAIL then leaves the test at once.
        FAIL() << "EndProgram returned";
    } catch (const ProgramEndRequested& end) {
        EXPECT_EQ(end.exitCode, 3);
    }
    EXPECT_FALSE(ws.store.students.IsOpen());
}

}  // namespace
}  // namespace varsen
