// Workstations as separate processes taking the user table's lock over one
// shared folder: in a loop, some of them killed (kill -9) at random moments,
// never two holders at once and never a lock held for good; a holder stalled
// until its lock was broken writes nothing; a lock its holder left without
// its line is broken by workstations that start again and again; and an
// entry that can hold no holder's line ends the wait with a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LockStation.h"
#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"
#include "support/Fakes.h"
#include "support/ProgressWatch.h"
#include "support/TempDir.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kRaceTable = "ann,a1,a1,Publish\r\nbob,b1,b1,Edit\r\n";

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
int RunStation(const fs::path& root, const MovableFolderClock& clock, int station, int rounds) {
    const FolderClockAheadForTesting ahead = clock.Follow();
    LockStation own(root, "station" + std::to_string(station));
    const fs::path shared = root / "shared";
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    int code = 0;
    for (int round = 0; round < rounds && code == 0; ++round) {
        UserTableLock lock = own.Lock();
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

// The process ids named by the holders' lines in the shared folder: the
// holder file's and those set aside by a release or a break under way.
std::vector<pid_t> ClaimingProcesses(const fs::path& shared) {
    std::vector<pid_t> pids;
    for (const std::string& name : NamesIn(shared)) {
        if (!name.starts_with("cntrl-holder."))
            continue;
        const std::string claim = ReadFileBytes(shared / name).value_or("");
        const std::size_t first = claim.find(',');
        const std::size_t second = first == std::string::npos ? first : claim.find(',', first + 1);
        if (second != std::string::npos)
            pids.push_back(
                static_cast<pid_t>(std::atol(claim.substr(first + 1, second - first - 1).c_str())));
    }
    return pids;
}

struct Race {
    int stations;
    int kills;
};

class UserTableLockRaceTest : public ::testing::TestWithParam<Race> {};

// The lock is judged stale only by the shared folder's clock, which the
// test moves: a station killed while it held the lock leaves it to the
// others, who break it once the test has moved the clock past its age, and
// a station that runs, however slowly this machine lets it, is never taken
// for a dead one (the stale age is far longer than the whole run).
TEST_P(UserTableLockRaceTest, NeverTwoHoldersAndNeverStuckForGood) {
    const Race race = GetParam();
    StaleHoldAgeForTesting stale(std::chrono::minutes(10));
    TempDir root;
    fs::create_directories(root / "shared");
    root.Write("shared/cntrl.csv", std::string(kRaceTable));
    const MovableFolderClock clock(root / "clock");
    constexpr int kRounds = 25;

    std::vector<RunningChild> running;
    int started = 0;
    const auto start = [&] {
        const int station = started++;
        running.push_back(Workstations::Start([&root, &clock, station](std::ostream&) {
            return RunStation(root.Path(), clock, station, kRounds);
        }));
    };
    std::vector<std::string> failures;
    // With every station standing still, a lock whose holder's line names
    // no running station (or that has no line at all) is one a killed
    // station left: the clock moves past its age. A station between taking
    // the table and writing its line meets a breaker at the line, which
    // only one of them can write. The table's free name does not say that
    // no lock stands: a station killed in its release after the table got
    // its free name back, and before its held name was dropped, leaves the
    // table under both names, a lock the others wait for until it is
    // stale. So the clock moves whenever no line names a running station;
    // where nothing is held that changes nothing a running station relies
    // on. A line of a running station may stand beside a lock of the dead:
    // a releaser's line set aside until it is done, while a station that
    // took the table freed meanwhile is killed. So the move a kill owes is
    // made at the first look after it at which no line names a running
    // station, while the test waits. Each lock of the dead is left at a
    // kill and aged by the move it owes: a lock still held at the end is
    // one the program never let go.
    std::chrono::milliseconds moved{0};
    bool owed = false;
    const auto ageLocksOfTheDead = [&] {
        std::vector<RunningChild*> stopped;
        for (RunningChild& station : running) {
            if (station.Stop())
                stopped.push_back(&station);
        }
        const fs::path shared = root / "shared";
        bool live = false;
        for (const pid_t pid : ClaimingProcesses(shared)) {
            for (const RunningChild* station : stopped)
                live = live || station->Pid() == pid;
        }
        if (!live) {
            moved += 2 * std::chrono::duration_cast<std::chrono::milliseconds>(StaleHoldAge());
            clock.MoveTo(moved);
            owed = false;
        }
        for (RunningChild* station : stopped)
            station->Continue();
    };
    for (int i = 0; i < race.stations; ++i)
        start();

    std::mt19937 random(20261015);
    // Kill a random running station now and then, and start another in its
    // place: any moment is a moment a station may be killed at.
    const auto wait = [&](std::chrono::milliseconds time) {
        if (owed)
            ageLocksOfTheDead();
        std::this_thread::sleep_for(time);
    };
    for (int kill = 0; kill < race.kills; ++kill) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 + random() % 400);
        while (std::chrono::steady_clock::now() < next)
            wait(20ms);
        const std::size_t victim = random() % running.size();
        const ChildEnd end = running[victim].Kill();
        if (end.exited && end.exitCode != 0)
            failures.push_back("a station ended with code " + std::to_string(end.exitCode) + end.report);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(victim));
        owed = true;
        ageLocksOfTheDead();
        start();
    }
    // A lock stuck for good leaves the stations waiting: no station
    // finishes, and the progress watch fails the test.
    while (!running.empty()) {
        for (auto station = running.begin(); station != running.end();) {
            if (const std::optional<ChildEnd> end = station->Ended()) {
                if (!end->Passed())
                    failures.push_back("a station ended with code " + std::to_string(end->exitCode) +
                                       end->report);
                station = running.erase(station);
                NoteProgress("a station finished its rounds");
            } else {
                ++station;
            }
        }
        wait(20ms);
    }
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The table is whole and free again.
    EXPECT_EQ(root.Read("shared/cntrl.csv"), kRaceTable);
    EXPECT_FALSE(fs::exists(root / "shared" / "cntrl.hld"));
}

INSTANTIATE_TEST_SUITE_P(Stations, UserTableLockRaceTest, ::testing::Values(Race{2, 2}, Race{3, 3}),
                         [](const ::testing::TestParamInfo<Race>& info) {
                             return std::to_string(info.param.stations) + "Stations" +
                                    std::to_string(info.param.kills) + "Kills";
                         });

// A holder stalled past the stale age (a share reconnecting, a machine
// suspended) finds, when it wakes, its lock broken and another workstation
// rewriting the table: it writes nothing, and the other's table is the
// table, wherever that rewrite stood when the stalled one woke.
TEST(UserTableLockTrialsTest, AHolderWhoseLockWasBrokenWritesNothing) {
    for (std::size_t pauseAt = 1; pauseAt <= 8; ++pauseAt) {
        SCOPED_TRACE("the new holder stalls before its write " + std::to_string(pauseAt));
        TempDir root;
        fs::create_directories(root / "shared");
        fs::create_directories(root / "signals");
        root.Write("shared/cntrl.csv", std::string(kRaceTable));
        const fs::path signals = root / "signals";
        const MovableFolderClock clock(root / "clock");

        RunningChild stalled = Workstations::Start([&](std::ostream& report) {
            const FolderClockAheadForTesting ahead = clock.Follow();
            LockStation a(root.Path(), "a");
            UserTableLock lock = a.Lock();
            if (!lock.Held())
                return 2;
            Signal(signals / "a holds");
            WaitFor(signals / "a wakes");
            const int written = lock.Replace({{"ann", "a1", "from a", "Publish"}});
            report << "the stalled holder's rewrite gave " << written;
            return written == kFileOk ? 1 : 0;
        });
        ASSERT_TRUE(stalled.WaitForSignal(signals / "a holds")) << stalled.Wait().report;
        clock.MoveTo(3 * std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));
        RunningChild breaker = Workstations::Start([&](std::ostream& report) {
            const FolderClockAheadForTesting ahead = clock.Follow();
            LockStation b(root.Path(), "b");
            UserTableLock lock = b.Lock();
            if (!lock.Held())
                return 2;
            PauseAtWriteForTesting pause(pauseAt, [&] {
                Signal(signals / "b stalls");
                WaitFor(signals / "b wakes");
            });
            const int written = lock.Replace({{"ann", "a1", "from b", "Publish"}});
            report << "the new holder's rewrite gave " << written;
            return written == kFileOk ? 0 : 1;
        });
        // The new holder stalls at its write, or ends first where it makes fewer.
        std::optional<ChildEnd> early;
        if (!breaker.WaitForSignal(signals / "b stalls"))
            early = breaker.Wait();
        Signal(signals / "a wakes");
        const ChildEnd a = stalled.Wait();
        Signal(signals / "b wakes");
        const ChildEnd b = early ? *early : breaker.Wait();

        EXPECT_TRUE(a.Passed()) << a.report;
        EXPECT_TRUE(b.Passed()) << b.report;
        EXPECT_EQ(ReadFileBytes(root / "shared" / "cntrl.csv"), "ann,a1,from b,Publish\r\n");
        EXPECT_EQ(LockFilesIn(root / "shared"), std::vector<std::string>{"cntrl.csv"});
        if (!early)
            continue;
        EXPECT_GT(pauseAt, 1u);
        break;
    }
}

// A lock left without its holder's line (a stop between taking the table and
// writing the line, or inside a release after the line was set aside) is
// judged by its age on the shared folder's clock: a workstation that looks
// while the lock is young waits for it (and is stopped before it has seen
// it for the stale age); one that starts again once the folder's clock has
// passed the stale age breaks it at its first look, though it has looked
// for no time itself, and what the stop left beside it goes.
TEST(UserTableLockTrialsTest, ALockLeftWithoutItsHoldersLineIsBrokenByWorkstationsThatStartAgainSooner) {
    const std::vector<std::vector<std::string>> leftBeside{{}, {"cntrl-holder.0123456789abcdef.aside"}};
    for (const std::vector<std::string>& left : leftBeside) {
        SCOPED_TRACE(left.empty() ? "no holder's line" : "its line set aside");
        TempDir root;
        fs::create_directories(root / "shared");
        // The folder's clock stands still while the lock is left: it stays
        // young, however long the first workstation takes to look at it.
        const MovableFolderClock clock(root / "clock");
        clock.StandStill();
        root.Write("shared/cntrl.csv", std::string(kRaceTable));
        for (const std::string& name : left)
            root.Write("shared/" + name, "0123456789abcdef,7,gone\r\n");
        fs::rename(root / "shared" / "cntrl.csv", root / "shared" / "cntrl.hld");
        // Takes the lock and lets it go; 0 when it took it without waiting.
        // One that waits stops there, when it is to be killed at its wait.
        const auto station = [&](bool stopAtWait) -> ChildRoutine {
            return [&, stopAtWait](std::ostream& report) {
                const FolderClockAheadForTesting ahead = clock.Follow();
                LockStation own(root.Path(), stopAtWait ? "s1" : "s2");
                own.windows.onNotice = [&] {
                    if (stopAtWait)
                        StopThisProcess();
                };
                UserTableLock lock = own.Lock();
                report << own.windows.notices << " waits";
                return lock.Held() && own.windows.notices == 0 && lock.Release() == kFileOk ? 0 : 1;
            };
        };

        RunningChild first = Workstations::Start(station(true));
        ASSERT_TRUE(first.WaitStopped()) << first.WaitUntil(std::chrono::steady_clock::now()).report;
        EXPECT_TRUE(first.Kill().killed);
        clock.MoveTo(2 * std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));
        const ChildEnd again = Workstations::Run(station(false));
        EXPECT_TRUE(again.Passed()) << again.report;
        EXPECT_EQ(root.Read("shared/cntrl.csv"), kRaceTable);
        EXPECT_EQ(LockFilesIn(root / "shared"), std::vector<std::string>{"cntrl.csv"});
    }
}

// Under the holder file's name stands something no holder writes (a folder,
// a link): no workstation could ever hold the lock, and each would wait for
// it for ever. The first to look says what is wrong and stops waiting, and
// the table keeps, or gets back, its free name.
TEST(UserTableLockTrialsTest, AFolderOrLinkUnderTheHoldersNameEndsTheWaitWithAMessage) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& holder)> place;
    };
    const std::vector<Case> cases{
        {"a folder", [](const fs::path& holder) { fs::create_directories(holder); }},
        {"a link to a file",
         [](const fs::path& holder) { fs::create_symlink(holder.parent_path() / "cntrl.csv", holder); }},
        {"a link to nothing", [](const fs::path& holder) { fs::create_symlink("nowhere", holder); }},
    };
    for (const Case& c : cases) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (held ? ", the table held" : ", the table free"));
            TempDir root;
            fs::create_directories(root / "shared");
            root.Write("shared/cntrl.csv", std::string(kRaceTable));
            c.place(root / "shared" / "cntrl-holder.txt");
            if (held)
                fs::rename(root / "shared" / "cntrl.csv", root / "shared" / "cntrl.hld");

            const ChildEnd end = Workstations::Run([&](std::ostream& report) {
                LockStation station(root.Path(), "s");
                station.fakes.prompter.answers = {MsgAnswer::Ok};
                UserTableLock lock = station.Lock();
                for (const MessageRequest& message : station.fakes.prompter.messages)
                    report << message.text;
                return lock.Held() ? 1 : 0;
            });
            EXPECT_TRUE(end.Passed()) << (end.overran ? "the workstation still waited" : end.report);
            EXPECT_NE(end.report.find("cntrl-holder.txt"), std::string::npos) << end.report;
            EXPECT_EQ(root.Read("shared/cntrl.csv"), kRaceTable);
            EXPECT_FALSE(fs::exists(root / "shared" / "cntrl.hld"));
        }
    }
}

}  // namespace
}  // namespace varsen::test
