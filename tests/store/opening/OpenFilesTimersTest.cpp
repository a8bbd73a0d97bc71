// The opening stops the timers while it works and starts them again
// however it ends: a file it cannot open must not leave them stopped.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/StoreFilesFixture.h"
#include "store/opening/OpenFiles.h"

namespace varsen {
namespace {

class OpenFilesTimersTest : public test::StoreFilesFixture {};

TEST_F(OpenFilesTimersTest, AFileThatCannotBeOpenedLeavesTheTimersRunning) {
    std::filesystem::create_directory(dir / "maindata.dat");
    EXPECT_NE(OpenFiles(ws, OpenMode::SkipCheck), 0);
    EXPECT_EQ(timers.calls, "stop start ");

    // Ending the program on the way restarts them too.
    std::filesystem::remove(dir / "maindata.dat");
    WriteStudents({Student("Abbott Amy", "1"), Marker()});
    std::filesystem::remove(dir / "extend.dat");
    timers.calls.clear();
    EXPECT_TRUE(Ends([&] { OpenFiles(ws, OpenMode::SkipCheck); }));
    EXPECT_EQ(timers.calls, "stop start ");
}

}  // namespace
}  // namespace varsen
