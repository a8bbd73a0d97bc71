// A publisher killed while it copied the exceptions file into the shared
// folder leaves the copy's temporary file there. Only the publisher writes
// that file: its next start clears what a killed copy left once it is
// older than a copy can take by the shared folder's clock, and leaves a copy
// that may still be under way (a publisher bumped off, closing).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/SharedFolderClock.h"
#include "store/formats/Secrets.h"
#include "support/LaunchedWorkstation.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

const StationUser kPublisher{"office", "pat", "pat-secret", RoleOption::Publisher, "Publish"};

// The process id of a process that has ended: the one a killed copy had.
int EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(child);
}

TEST(LeftExceptionsCopyTest, ThePublishersStartClearsWhatAKilledCopyOfTheExceptionsFileLeft) {
    Workstations school;
    const MovableFolderClock clock(school.Shared().parent_path() / "clock");
    const FolderClockAheadForTesting ahead = clock.Follow();
    const std::string hash = HashVerificationCode("pat-secret", HashCost::Minimum).value();
    ASSERT_EQ(WriteTextFileAtomic(school.Shared() / "cntrl.csv", {"pat,PAT,\"" + hash + "\",Publish"}),
              kFileOk);
    const Workstation& office = school.Add("office");
    WriteWorkingFolder(office.working / "vrs26");
    ASSERT_EQ(WriteTextFileAtomic(office.working / "vrs26" / "sharing.txt",
                                  {"Publish," + school.Shared().string()}),
              kFileOk);

    // What a copy killed part way leaves: the first lines, under its
    // temporary name.
    const fs::path killed = school.Shared() / (".exceptions.tmp.tmp" + std::to_string(EndedProcess()));
    ASSERT_EQ(WriteFileAtomic(killed, "CJ,1001      ,Adams Ann"), kFileOk);
    clock.MoveTo(2 * std::chrono::duration_cast<std::chrono::milliseconds>(StaleHoldAge()));
    // A copy under way this moment.
    const fs::path underWay = school.Shared() / (".exceptions.tmp.tmp" + std::to_string(EndedProcess()));
    ASSERT_EQ(WriteFileAtomic(underWay, "CK,1002"), kFileOk);

    LaunchedWorkstation publisher(office, kPublisher);
    ASSERT_EQ(publisher.Start(), std::nullopt);
    EXPECT_FALSE(fs::exists(killed)) << "the start left what a killed copy left";
    EXPECT_TRUE(fs::exists(underWay)) << "a copy under way was taken away";
    publisher.Close();
}

}  // namespace
}  // namespace varsen::test
