// The shared folder's clock is read from a probe file that every reading
// stamps. Whatever stands under the probe's name instead of a plain file of
// one name (a pipe, a link, a second name of a file elsewhere) neither
// stops a workstation nor has its times set: the lock wait goes on as
// before, and the file elsewhere keeps its times and bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "LockStation.h"
#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTable.h"
#include "support/TempDir.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kTable = "ann,a1,a1,Publish\r\nbob,b1,b1,Edit\r\n";
constexpr std::time_t kLongAgo = 978307200;  // 2001-01-01

// The times of `file` as they stood long ago: a stamp set by the clock
// reading would show.
void StampLongAgo(const fs::path& file) {
    const struct timespec times[2] = {{kLongAgo, 0}, {kLongAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

std::time_t WrittenAt(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
}

TEST(FolderClockProbeTest, WhatStandsUnderTheProbesNameNeitherStopsTheLockWaitNorIsStamped) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& probe, const fs::path& outside)> place;
    };
    const std::vector<Case> cases{
        {"a pipe",
         [](const fs::path& probe, const fs::path&) { ASSERT_EQ(::mkfifo(probe.c_str(), 0644), 0); }},
        {"a second name of a file outside",
         [](const fs::path& probe, const fs::path& outside) { fs::create_hard_link(outside, probe); }},
        {"a link to a file outside",
         [](const fs::path& probe, const fs::path& outside) { fs::create_symlink(outside, probe); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        fs::create_directories(root / "shared");
        const fs::path outside = root / "outside.txt";
        root.Write("outside.txt", "not the share's\r\n");
        StampLongAgo(outside);
        c.place(root / "shared" / std::string(kFolderClockFile), outside);
        // The table is held by a workstation that died long ago, by the
        // shared folder's clock.
        root.Write("shared/cntrl.hld", std::string(kTable));
        root.Write("shared/cntrl-holder.txt", "0123456789abcdef,7,gone\r\n");
        const MovableFolderClock clock(root / "clock");
        clock.MoveTo(3 * std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));

        const ChildEnd end = Workstations::Run([&](std::ostream& report) {
            const FolderClockAheadForTesting ahead = clock.Follow();
            LockStation station(root.Path(), "s");
            const auto age = AgeOnFolderClock(root / "shared" / "cntrl.hld", FileStamp::Changed);
            report << (age ? "the clock reads" : "the clock does not read");
            UserTableLock lock = station.Lock();
            const bool held = lock.Held() && lock.Release() == kFileOk;
            report << (held ? ", the lock is taken" : ", the lock is not taken");
            return age && held ? 0 : 1;
        });
        EXPECT_TRUE(end.Passed()) << (end.overran ? "the workstation still waited" : end.report);
        EXPECT_EQ(WrittenAt(outside), kLongAgo);
        EXPECT_EQ(root.Read("outside.txt"), "not the share's\r\n");
        EXPECT_EQ(root.Read("shared/cntrl.csv"), kTable);
    }
}

}  // namespace
}  // namespace varsen::test
