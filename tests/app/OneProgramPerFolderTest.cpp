// One program at a time works with a working folder: a second start on a
// folder that a running program holds is refused with a message that names
// the folder, by whatever path it reaches it, and writes nothing there; once
// the first program has closed, or was killed, the folder is free again.
// Each program runs the real start-up in a process of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "app/StartUpFixture.h"
#include "support/Signals.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

using namespace std::chrono_literals;

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path()).value_or("");
    }
    return files;
}

TEST(OneProgramPerFolderTest, ASecondStartOnAFolderARunningProgramHoldsIsRefused) {
    enum class First { Running, Closed, Killed };
    struct Case {
        const char* name;
        First first;
        bool anotherPath;  // the second program's pointer reaches the folder through a link
    };
    const Case cases[] = {
        {"the first still runs", First::Running, false},
        {"the first still runs, the folder reached by another path", First::Running, true},
        {"the first closed", First::Closed, false},
        {"the first was killed, the folder reached by another path", First::Killed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const fs::path working = root / "vrs" / "vrs26";
        WriteWorkingFolder(working);
        const fs::path signals = root / "signals";
        fs::create_directories(signals);

        RunningChild first = Workstations::Start([&](std::ostream& report) {
            Launch program(root.Path());
            const StartUpResult started = program.Start();
            if (started.end != StartUpEnd::ShowMainWindow) {
                report << "the first start ended: "
                       << ::testing::PrintToString(program.fakes.prompter.Texts());
                return 2;
            }
            Signal(signals / "running");
            // The main window shows until the test closes the program.
            WaitFor(signals / "close");
            return 0;
        });
        ASSERT_TRUE(first.WaitForSignal(signals / "running")) << first.Wait().report;
        if (c.first == First::Closed) {
            Signal(signals / "close");
            ASSERT_TRUE(first.Wait().Passed());
        } else if (c.first == First::Killed) {
            ASSERT_TRUE(first.Kill().killed);
        }

        fs::path reached = working;
        if (c.anotherPath) {
            reached = root / "alias";
            fs::create_directory_symlink(working, reached);
            root.Write("prog/vrspath", reached.string() + "\r\n");
        }
        const std::map<std::string, std::string> before = Contents(working);
        {
            Launch second(root.Path());
            if (c.first == First::Running)
                second.fakes.prompter.answers = {MsgAnswer::Ok};
            const StartUpResult started = second.Start();
            if (c.first == First::Running) {
                EXPECT_EQ(started.end, StartUpEnd::EndProgram);
                EXPECT_EQ(
                    second.fakes.prompter.Texts(),
                    std::vector<std::string>{
                        "Another VRS program is working with the data in " + reached.string() +
                        " at this moment. Only one program at a time may work with a data folder: please "
                        "use that program, or close it and start VRS again."});
                EXPECT_EQ(Contents(working), before) << "nothing is written in the folder";
            } else {
                EXPECT_EQ(started.end, StartUpEnd::ShowMainWindow)
                    << ::testing::PrintToString(second.fakes.prompter.Texts());
            }
        }
        if (c.first == First::Running) {
            Signal(signals / "close");
            EXPECT_TRUE(first.Wait().Passed());
            // Closed, the first program's folder takes the next start.
            Launch third(root.Path());
            EXPECT_EQ(third.Start().end, StartUpEnd::ShowMainWindow)
                << ::testing::PrintToString(third.fakes.prompter.Texts());
        }
    }
}

}  // namespace
}  // namespace varsen::test
