// A holder stalled at any write of its turn with the user table (a log-on,
// or a password change), while the shared folder's clock moves past the
// stale age: another workstation breaks the lock and holds the table. The
// stalled one goes on and is stopped again at each of its later writes, the
// moments it gives the table back. At each of them a third workstation that
// asks for the lock waits for it; the second holder finishes its own turn
// there in one run, and after the stalled one in another. The table never
// stands free while another holds it, each holder's work is what it was told,
// and the table ends free and whole, without a lock left for the stale age.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "LockStation.h"
#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/LogOn.h"
#include "sharing/UserTable.h"
#include "store/formats/Secrets.h"
#include "support/TempDir.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Turn { LogOn, PasswordChange };
enum class SecondEnds { WhileTheStalledOneGivesBack, AfterIt };

// `id`'s turn with the table it holds: its log-on (the table released), or
// its password changed to "<id>-new" (the table rewritten). 0 when it was done.
int TakeTurn(UserTableLock& lock, Turn turn, const std::string& id, std::ostream& report) {
    PasswordOutcome outcome = PasswordOutcome::Done;
    if (turn == Turn::LogOn) {
        const std::optional<std::vector<UserTableLine>> table = lock.Read();
        if (!table)
            return 3;
        outcome = CheckLogOnPassword(lock, *table, id, id + "-old", HashCost::Minimum);
    } else {
        outcome = ChangePassword(lock, id, id + "-old", id + "-new", HashCost::Minimum);
    }
    report << id << "'s turn gave " << static_cast<int>(outcome);
    return outcome == PasswordOutcome::Done ? 0 : 1;
}

TEST(UserTableFreeStallTest, AHolderStalledWhileItGivesTheTableBackNeverFreesAnothersLock) {
    const auto stale = std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold);
    int thirds = 0;
    for (const Turn turn : {Turn::LogOn, Turn::PasswordChange}) {
        for (const SecondEnds ends : {SecondEnds::WhileTheStalledOneGivesBack, SecondEnds::AfterIt}) {
            for (std::size_t write = 1;; ++write) {
                SCOPED_TRACE(std::string(turn == Turn::LogOn ? "a log-on" : "a password change") +
                             " stalled before its write " + std::to_string(write) +
                             (ends == SecondEnds::AfterIt
                                  ? "; the breaker ends after it"
                                  : "; the breaker ends while it gives the table back"));
                TempDir root;
                const fs::path shared = root / "shared";
                fs::create_directories(shared);
                WriteTextFileAtomic(shared / "cntrl.csv", {UserLine("ann", "ann-old", "Publish"),
                                                           UserLine("bob", "bob-old", "Edit")});
                const MovableFolderClock clock(root / "clock");
                clock.StandStill();

                RunningChild stalled = Workstations::Start([&](std::ostream& report) {
                    const FolderClockAheadForTesting ahead = clock.Follow();
                    LockStation station(root.Path(), "a");
                    UserTableLock lock = station.Lock();
                    if (!lock.Held())
                        return 2;
                    PauseAtEachWriteForTesting pause(write, [](std::size_t) { StopThisProcess(); });
                    return TakeTurn(lock, turn, "ann", report);
                });
                if (!stalled.WaitStopped()) {
                    // The turn makes fewer writes: the sweep is done.
                    const ChildEnd end = stalled.Wait();
                    EXPECT_TRUE(end.Passed()) << end.report;
                    EXPECT_GT(write, 2u);
                    break;
                }
                clock.MoveTo(3 * stale);
                RunningChild breaker = Workstations::Start([&](std::ostream& report) {
                    const FolderClockAheadForTesting ahead = clock.Follow();
                    LockStation station(root.Path(), "b");
                    UserTableLock lock = station.Lock();
                    if (!lock.Held())
                        return 2;
                    StopThisProcess();
                    const std::vector<std::string> before = NamesIn(shared);
                    const int code = TakeTurn(lock, turn, "bob", report);
                    if (code != 0)
                        report << "; the shared folder held " << ::testing::PrintToString(before);
                    return code;
                });
                ASSERT_TRUE(breaker.WaitStopped()) << breaker.Wait().report;

                std::optional<ChildEnd> b;
                stalled.Continue();
                while (stalled.WaitStopped()) {
                    if (ends == SecondEnds::WhileTheStalledOneGivesBack && !b) {
                        breaker.Continue();
                        b = breaker.Wait();
                    }
                    if (!b) {
                        // The breaker holds the table: a third that asks waits.
                        ++thirds;
                        RunningChild third = Workstations::Start([&](std::ostream& report) {
                            const FolderClockAheadForTesting ahead = clock.Follow();
                            LockStation station(root.Path(), "c");
                            station.windows.onNotice = [] { StopThisProcess(); };
                            const UserTableLock lock = station.Lock();
                            report << (lock.Held() ? "the third took the lock" : "the third found no table");
                            return 1;
                        });
                        EXPECT_TRUE(third.WaitStopped()) << third.Wait().report;
                        third.Kill();
                    }
                    stalled.Continue();
                }
                const ChildEnd a = stalled.Wait();
                if (!b) {
                    breaker.Continue();
                    b = breaker.Wait();
                }
                ASSERT_TRUE(a.exited) << a.report;
                EXPECT_TRUE(b->Passed()) << b->report;

                // Whatever each was told is what the table holds, and it is free.
                const std::optional<std::vector<UserTableLine>> table =
                    ReadUserTableFile(shared / "cntrl.csv");
                ASSERT_TRUE(table) << ::testing::PrintToString(NamesIn(shared));
                const std::optional<UserTableLine> ann = LineOf(*table, "ann");
                const std::optional<UserTableLine> bob = LineOf(*table, "bob");
                ASSERT_TRUE(ann && bob);
                const bool changes = turn == Turn::PasswordChange;
                EXPECT_TRUE(CheckUserPassword(*ann, changes && a.exitCode == 0 ? "ann-new" : "ann-old"))
                    << a.report;
                EXPECT_TRUE(CheckUserPassword(*bob, changes ? "bob-new" : "bob-old"));
                EXPECT_EQ(LockFilesIn(shared), std::vector<std::string>{"cntrl.csv"});
            }
        }
    }
    EXPECT_GT(thirds, 0);
}

}  // namespace
}  // namespace varsen::test
