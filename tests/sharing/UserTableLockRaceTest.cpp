// Workstations as separate processes taking the user table's lock in a loop
// over one shared folder, some of them killed (kill -9) at random moments:
// never two holders at once, and never a lock held for good.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kTable = "ann,a1,a1,Publish\r\nbob,b1,b1,Edit\r\n";

// A workstation without a window: the wait notice is only the lock's own pause.
class QuietWindows : public StoreWindows {
public:
    void ShowNewYearWindow(Workspace&, const std::string&) override {}
    void ShowVerificationWindow(Workspace&) override {}
    void ShowRollBackWindow(Workspace&) override {}
    void ShowArchiveNotice(Workspace&, const std::string&) override {}
    void ShowTimedNotice(Workspace&, const std::string&) override {}
};

// Inside the lock each holder posts "inside" with its process id, made only
// when there is none. Finding one of a process that still runs means two
// holders at once; one of a killed process is what its kill left.
bool EnterInside(const fs::path& shared) {
    const fs::path inside = shared / "inside";
    const std::string mine = std::to_string(::getpid());
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (std::FILE* file = std::fopen(inside.c_str(), "wx")) {
            std::fputs(mine.c_str(), file);
            std::fclose(file);
            return true;
        }
        const std::optional<std::string> other = ReadFileBytes(inside);
        pid_t pid = 0;
        if (other && !other->empty() && other->find_first_not_of("0123456789") == std::string::npos)
            pid = static_cast<pid_t>(std::stol(*other));
        if (pid > 0 && ::kill(pid, 0) == 0)
            return false;
        fs::remove(inside);
    }
    return false;
}

void LeaveInside(const fs::path& shared) {
    fs::remove(shared / "inside");
}

// One workstation: takes the lock `rounds` times, reads the table under it
// and lets go, or now and then writes it back. Exits 0, or 1 on a second
// holder, 2 on a lock not taken, 3 on a table that is not whole, 4 on a
// rewrite refused although the lock was held.
int RunStation(const fs::path& root, int station, int rounds) {
    FakePlatform fakes;
    QuietWindows windows;
    Workspace ws;
    ws.platform = fakes.Wire();
    ws.storeWindows = &windows;
    ws.StartUpTrace = false;
    const fs::path own = root / ("station" + std::to_string(station));
    fs::create_directories(own);
    ws.paths.WorkingDir = own;
    ws.paths.BasePath = own;
    ws.paths.UserId = "station" + std::to_string(station);
    const fs::path shared = root / "shared";
    ws.paths.SharingPath = shared.string() + "/";
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    int code = 0;
    for (int round = 0; round < rounds && code == 0; ++round) {
        UserTableLock lock = TestCntrlHld(ws, shared);
        if (!lock.Held()) {
            code = 2;
            break;
        }
        if (!EnterInside(shared)) {
            code = 1;
            break;
        }
        const std::optional<std::vector<UserTableLine>> table = lock.Read();
        if (!table || table->size() != 2)
            code = 3;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        LeaveInside(shared);
        // Now and then the table is rewritten, as a password change does.
        if (table && round % 4 == 3 && lock.Replace(*table) != kFileOk)
            code = 4;
    }
    return code;
}

struct Race {
    int stations;
    int kills;
};

class UserTableLockRaceTest : public ::testing::TestWithParam<Race> {};

TEST_P(UserTableLockRaceTest, NeverTwoHoldersAndNeverStuckForGood) {
    const Race race = GetParam();
    StaleHoldAgeForTesting stale(1500ms);
    TempDir root;
    fs::create_directories(root / "shared");
    root.Write("shared/cntrl.csv", std::string(kTable));
    constexpr int kRounds = 25;
    const auto deadline = std::chrono::steady_clock::now() + 90s;

    std::vector<RunningChild> running;
    int started = 0;
    const auto start = [&] {
        const int station = started++;
        running.push_back(Workstations::Start(
            [&root, station](std::ostream&) { return RunStation(root.Path(), station, kRounds); }));
    };
    for (int i = 0; i < race.stations; ++i)
        start();

    std::mt19937 random(20261015);
    std::vector<std::string> failures;
    // Kill a random running station now and then, and start another in its place.
    for (int kill = 0; kill < race.kills; ++kill) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 400));
        const std::size_t victim = random() % running.size();
        const ChildEnd end = running[victim].Kill();
        if (end.exited && end.exitCode != 0)
            failures.push_back("a station ended with code " + std::to_string(end.exitCode) + end.report);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(victim));
        start();
    }
    for (RunningChild& station : running) {
        const ChildEnd end = station.WaitUntil(deadline);
        if (end.overran)
            failures.push_back("the lock was stuck: a station never finished");
        else if (!end.Passed())
            failures.push_back("a station ended with code " + std::to_string(end.exitCode) + end.report);
    }
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The table is whole and free again.
    EXPECT_EQ(root.Read("shared/cntrl.csv"), kTable);
    EXPECT_FALSE(fs::exists(root / "shared" / "cntrl.hld"));
}

INSTANTIATE_TEST_SUITE_P(Stations, UserTableLockRaceTest, ::testing::Values(Race{2, 2}, Race{3, 3}),
                         [](const ::testing::TestParamInfo<Race>& info) {
                             return std::to_string(info.param.stations) + "Stations" +
                                    std::to_string(info.param.kills) + "Kills";
                         });

}  // namespace
}  // namespace varsen::test
