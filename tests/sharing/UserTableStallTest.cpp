// A password change stalled at any of its writes (its process stopped, as a
// share that stops answering or a suspended machine stops it) while the
// shared folder's clock moves past the stale age: another workstation breaks
// the lock and takes the table, and finishes, or still holds the table when
// the stalled one goes on. The breaker is this program, or one that takes
// the lock as the network administration program and earlier versions do
// (no holder's line, a rewrite through "cntrl.tmp"). Whatever the stalled
// change reports is what the table holds, the breaker's work is never
// undone, and the table ends free and whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

enum class Breaker { ThisProgram, OlderProgram };
enum class BreakerWork { LogsOn, ChangesItsPassword };
enum class BreakerEnds { BeforeTheStalledOneGoesOn, AfterIt };

// The breaker as a program that knows only the names "cntrl.csv",
// "cntrl.hld" and "cntrl.tmp": it breaks a lock it has seen too long by
// giving "cntrl.hld" the free name (or deleting it, where the free name
// stands as well), takes the table, and, once let go on, logs "bob" on (and
// frees the table) or rewrites it with bob's new password. 0 when each of
// its steps went through.
int OlderBreaker(const fs::path& shared, BreakerWork work) {
    const fs::path held = shared / "cntrl.hld";
    const fs::path table = shared / "cntrl.csv";
    if (fs::exists(table))
        fs::remove(held);
    else
        std::rename(held.c_str(), table.c_str());
    if (std::rename(table.c_str(), held.c_str()) != 0)
        return 2;
    StopThisProcess();
    const std::optional<std::vector<UserTableLine>> read = ReadUserTableFile(held);
    const std::optional<UserTableLine> bob = read ? LineOf(*read, "bob") : std::nullopt;
    if (!bob || !CheckUserPassword(*bob, "bob-old"))
        return 3;
    if (work == BreakerWork::LogsOn)
        return std::rename(held.c_str(), table.c_str()) == 0 ? 0 : 4;
    std::vector<UserTableLine> changed = *read;
    for (UserTableLine& line : changed) {
        if (line.userName == "bob")
            line.digest = HashVerificationCode("bob-new", HashCost::Minimum).value();
    }
    const fs::path fresh = shared / "cntrl.tmp";
    if (WriteTextFileAtomic(fresh, UserTableLines(changed)) != kFileOk || !fs::remove(held) ||
        std::rename(fresh.c_str(), table.c_str()) != 0)
        return 5;
    return 0;
}

// The breaker as this program: takes the lock, stands still holding it
// until let go on, then logs "bob" on or changes bob's password.
int ThisProgramBreaker(const fs::path& root, BreakerWork work) {
    LockStation station(root, "b");
    UserTableLock lock = station.Lock();
    if (!lock.Held())
        return 2;
    StopThisProcess();
    if (work == BreakerWork::LogsOn) {
        const std::optional<std::vector<UserTableLine>> table = lock.Read();
        if (!table)
            return 3;
        return CheckLogOnPassword(lock, *table, "bob", "bob-old", HashCost::Minimum) == PasswordOutcome::Done
                   ? 0
                   : 4;
    }
    return ChangePassword(lock, "bob", "bob-old", "bob-new", HashCost::Minimum) == PasswordOutcome::Done ? 0
                                                                                                         : 5;
}

TEST(UserTableStallTest, AStalledPasswordChangeReportsWhatTheTableHoldsAndUndoesNoBreakersWork) {
    const auto stale = std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold);
    for (const Breaker breaker : {Breaker::ThisProgram, Breaker::OlderProgram}) {
        for (const BreakerWork work : {BreakerWork::LogsOn, BreakerWork::ChangesItsPassword}) {
            for (const BreakerEnds ends : {BreakerEnds::BeforeTheStalledOneGoesOn, BreakerEnds::AfterIt}) {
                for (std::size_t write = 1;; ++write) {
                    SCOPED_TRACE(
                        std::string(breaker == Breaker::ThisProgram ? "this program" : "an older one") +
                        (work == BreakerWork::LogsOn ? " logs on" : " changes a password") +
                        (ends == BreakerEnds::AfterIt ? " and still holds the table" : " and is done") +
                        "; stalled before write " + std::to_string(write));
                    TempDir root;
                    fs::create_directories(root / "shared");
                    const fs::path shared = root / "shared";
                    WriteTextFileAtomic(shared / "cntrl.csv", {UserLine("ann", "ann-old", "Publish"),
                                                               UserLine("bob", "bob-old", "Edit")});
                    // The clock stands still until the stall: the holder's
                    // claim is young whatever this machine's speed.
                    const MovableFolderClock clock(root / "clock");
                    clock.StandStill();

                    RunningChild stalled = Workstations::Start([&](std::ostream& report) {
                        const FolderClockAheadForTesting ahead = clock.Follow();
                        LockStation station(root.Path(), "a");
                        UserTableLock lock = station.Lock();
                        if (!lock.Held())
                            return 2;
                        PauseAtWriteForTesting pause(write, StopThisProcess);
                        const PasswordOutcome outcome =
                            ChangePassword(lock, "ann", "ann-old", "ann-new", HashCost::Minimum);
                        report << "the change gave " << static_cast<int>(outcome);
                        return outcome == PasswordOutcome::Done ? 0 : 1;
                    });
                    if (!stalled.WaitStopped()) {
                        // The change makes fewer writes: the sweep is done.
                        const ChildEnd end = stalled.Wait();
                        EXPECT_TRUE(end.Passed()) << end.report;
                        EXPECT_GT(write, 3u);
                        break;
                    }
                    clock.MoveTo(3 * stale);
                    RunningChild breaking = Workstations::Start([&](std::ostream&) {
                        const FolderClockAheadForTesting ahead = clock.Follow();
                        return breaker == Breaker::ThisProgram ? ThisProgramBreaker(root.Path(), work)
                                                               : OlderBreaker(shared, work);
                    });
                    ASSERT_TRUE(breaking.WaitStopped()) << breaking.Wait().report;
                    ChildEnd a;
                    ChildEnd b;
                    if (ends == BreakerEnds::BeforeTheStalledOneGoesOn) {
                        breaking.Continue();
                        b = breaking.Wait();
                        stalled.Continue();
                        a = stalled.Wait();
                    } else {
                        stalled.Continue();
                        a = stalled.Wait();
                        breaking.Continue();
                        b = breaking.Wait();
                    }
                    ASSERT_TRUE(a.exited) << a.report;
                    EXPECT_TRUE(b.Passed()) << "the breaker ended with " << b.exitCode;

                    const std::optional<std::vector<UserTableLine>> table =
                        ReadUserTableFile(shared / "cntrl.csv");
                    ASSERT_TRUE(table) << ::testing::PrintToString(NamesIn(shared)) << a.report;
                    const std::optional<UserTableLine> ann = LineOf(*table, "ann");
                    const std::optional<UserTableLine> bob = LineOf(*table, "bob");
                    ASSERT_TRUE(ann && bob);
                    const bool reportedDone = a.exitCode == 0;
                    EXPECT_TRUE(CheckUserPassword(*ann, reportedDone ? "ann-new" : "ann-old")) << a.report;
                    EXPECT_TRUE(CheckUserPassword(
                        *bob, work == BreakerWork::ChangesItsPassword ? "bob-new" : "bob-old"));
                    EXPECT_EQ(LockFilesIn(shared), std::vector<std::string>{"cntrl.csv"});
                }
            }
        }
    }
}

// "Set Password" looks the user up as the log-on does, through the lock,
// while the table stands between its names: rewritten by a program that
// takes the lock as the administration program does and stopped before its
// new table took the free name, or held by a workstation stopped holding it
// (broken once stale). A known user's password is changed, never refused
// as unknown.
TEST(UserTableStallTest, APasswordChangeFindsAKnownUserWhereverTheTableStands) {
    enum class Table { RewrittenByAnOlderProgram, HeldByAStoppedWorkstation };
    for (const Table stands : {Table::RewrittenByAnOlderProgram, Table::HeldByAStoppedWorkstation}) {
        SCOPED_TRACE(stands == Table::RewrittenByAnOlderProgram ? "only the older program's new table stands"
                                                                : "held by a stopped workstation");
        TempDir root;
        const fs::path shared = root / "shared";
        fs::create_directories(shared);
        const std::vector<std::string> lines{UserLine("ann", "ann-old", "Publish"),
                                             UserLine("bob", "bob-old", "Edit")};
        WriteTextFileAtomic(shared / "cntrl.csv", lines);
        const MovableFolderClock clock(root / "clock");

        RunningChild other = Workstations::Start([&](std::ostream&) {
            if (stands == Table::HeldByAStoppedWorkstation) {
                LockStation station(root.Path(), "b");
                UserTableLock lock = station.Lock();
                StopThisProcess();
                return 0;
            }
            const fs::path held = shared / "cntrl.hld";
            if (std::rename((shared / "cntrl.csv").c_str(), held.c_str()) != 0 ||
                WriteTextFileAtomic(shared / "cntrl.tmp", lines) != kFileOk || !fs::remove(held))
                return 2;
            StopThisProcess();
            std::rename((shared / "cntrl.tmp").c_str(), (shared / "cntrl.csv").c_str());
            return 0;
        });
        ASSERT_TRUE(other.WaitStopped()) << other.Wait().report;
        clock.MoveTo(3 * std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));

        const ChildEnd change = Workstations::Run([&](std::ostream& report) {
            const FolderClockAheadForTesting ahead = clock.Follow();
            LockStation station(root.Path(), "a");
            station.fakes.prompter.inputs = {std::string("ann-old")};
            LogOnForm form;
            form.userId = "ann";
            form.password = form.password2 = "ann-new";
            form.role = RoleOption::Publisher;
            const PasswordSetResult result = SetPassword(station.ws, form, HashCost::Minimum);
            for (const MessageRequest& message : station.fakes.prompter.messages)
                report << message.text << "\n";
            return result == PasswordSetResult::Set ? 0 : 1;
        });
        EXPECT_TRUE(change.Passed()) << change.report;
        other.Continue();
        other.Wait();

        const std::optional<std::vector<UserTableLine>> table = ReadUserTableFile(shared / "cntrl.csv");
        ASSERT_TRUE(table);
        const std::optional<UserTableLine> ann = LineOf(*table, "ann");
        ASSERT_TRUE(ann);
        EXPECT_TRUE(CheckUserPassword(*ann, "ann-new"));
    }
}

}  // namespace
}  // namespace varsen::test
