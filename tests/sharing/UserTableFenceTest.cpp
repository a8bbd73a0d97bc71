// A workstation setting its password (taking the lock, rewriting the table
// and giving it back), on a share that lets folders be made and on one
// that lets only files be made, stopped in a process of its own before each of its
// writes and each of its looks at the shared folder's clock, while that
// clock moves past the stale age: two other workstations set their
// passwords meanwhile, breaking its lock, and it is then let go on. Every
// password a user was told is set is in the table afterwards, the stopped
// one's included only when it was told so, the table ends free with no
// lock left, and every user logs on with the password they were told.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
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

// `id` sets the password "<id>-new" in place of "<id>-old". 0 when it was
// told the password is set, 1 when it was told in a message box that it
// was not, 2 when it was not told.
int SetNewPassword(const fs::path& root, const std::string& id, std::ostream& report) {
    LockStation station(root, id);
    station.fakes.prompter.inputs = {id + "-old"};
    station.fakes.prompter.answers = {MsgAnswer::Ok};
    LogOnForm form;
    form.userId = id;
    form.password = form.password2 = id + "-new";
    form.role = RoleOption::Editor;
    const PasswordSetResult result = SetPassword(station.ws, form, HashCost::Minimum);
    report << id << "'s password change gave " << static_cast<int>(result) << "; ";
    for (const MessageRequest& message : station.fakes.prompter.messages)
        report << message.text << "; ";
    if (result == PasswordSetResult::Set)
        return 0;
    return station.fakes.prompter.messages.empty() ? 2 : 1;
}

// A workstation on a share that lets folders be made, or one that lets
// only files be made (`noFolders`).
struct OnTheShare {
    explicit OnTheShare(bool noFolders) {
        if (noFolders)
            files.emplace();
    }
    std::optional<NoFoldersMadeForTesting> files;
};

// Ann stopped at each step of her password change in turn, she on a share
// that lets her make no folder where `annNoFolders`, the others where
// `othersNoFolders`.
void SweepStoppedHolder(bool annNoFolders, bool othersNoFolders) {
    const auto stale = std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold);
    const std::vector<std::string> others{"bob", "cat"};
    for (std::size_t stop = 1;; ++stop) {
        SCOPED_TRACE("ann stopped at her step " + std::to_string(stop));
        TempDir root;
        const fs::path shared = root / "shared";
        fs::create_directories(shared);
        WriteTextFileAtomic(shared / "cntrl.csv",
                            {UserLine("ann", "ann-old", "Publish"), UserLine("bob", "bob-old", "Edit"),
                             UserLine("cat", "cat-old", "Edit")});
        const MovableFolderClock clock(root / "clock");
        clock.StandStill();

        RunningChild ann = Workstations::Start([&](std::ostream& report) {
            const OnTheShare share(annNoFolders);
            const FolderClockAheadForTesting ahead = clock.Follow();
            std::size_t steps = 0;
            const auto step = [&] {
                if (++steps == stop)
                    StopThisProcess();
            };
            const PauseAtEachWriteForTesting writes(1, [&](std::size_t) { step(); });
            const PauseAtEachClockLookForTesting looks(step);
            return SetNewPassword(root.Path(), "ann", report);
        });
        if (!ann.WaitStopped()) {
            // Ann's change has fewer steps: the sweep is done.
            const ChildEnd end = ann.Wait();
            EXPECT_TRUE(end.Passed()) << end.report;
            EXPECT_GT(stop, 15u);
            std::cout << "[ stops ] a password change"
                      << (annNoFolders      ? " on a share of files only"
                          : othersNoFolders ? " beside workstations that make no folder"
                                            : "")
                      << ": stopped at each of " << stop - 1 << " writes and looks at the clock\n";
            break;
        }
        // Ann is stopped past the stale age: each other breaks her lock.
        clock.MoveTo(3 * stale);
        std::vector<ChildEnd> ends;
        for (const std::string& id : others) {
            ends.push_back(Workstations::Run([&](std::ostream& report) {
                const OnTheShare share(othersNoFolders);
                const FolderClockAheadForTesting ahead = clock.Follow();
                return SetNewPassword(root.Path(), id, report);
            }));
        }
        ann.Continue();
        ends.push_back(ann.Wait());
        ASSERT_TRUE(ends.back().exited) << ends.back().report;

        const std::optional<std::vector<UserTableLine>> table = ReadUserTableFile(shared / "cntrl.csv");
        ASSERT_TRUE(table) << ::testing::PrintToString(NamesIn(shared));
        EXPECT_EQ(LockFilesIn(shared), std::vector<std::string>{"cntrl.csv"});
        const OnTheShare share(othersNoFolders);
        const std::vector<std::string> ids{"bob", "cat", "ann"};
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::optional<UserTableLine> line = LineOf(*table, ids[i]);
            ASSERT_TRUE(line);
            const bool told = ends[i].exited && ends[i].exitCode == 0;
            // The others met no live holder: each was told its password is
            // set. Ann was told whichever way it went.
            EXPECT_TRUE(told || (ids[i] == "ann" && ends[i].exitCode == 1)) << ends[i].report;
            EXPECT_TRUE(CheckUserPassword(*line, ids[i] + (told ? "-new" : "-old"))) << ends[i].report;
            // And logs on with it, through the lock.
            LockStation station(root.Path(), ids[i] + "-check");
            UserTableLock lock = station.Lock();
            ASSERT_TRUE(lock.Held());
            const std::optional<std::vector<UserTableLine>> held = lock.Read();
            ASSERT_TRUE(held);
            EXPECT_EQ(
                CheckLogOnPassword(lock, *held, ids[i], ids[i] + (told ? "-new" : "-old"), HashCost::Minimum),
                PasswordOutcome::Done);
        }
    }
}

// On a share that lets folders be made, on one that lets only files be
// made (the lock's place is then made of files), and on one that lets Ann
// make folders and the others not.
TEST(UserTableFenceTest, AHolderStoppedAtAnyStepPastTheStaleAgeNeverWritesOverAnothersWork) {
    struct Case {
        const char* name;
        bool annNoFolders;
        bool othersNoFolders;
    };
    for (const Case& c : {Case{"a share that lets folders be made", false, false},
                          Case{"a share that lets no folder be made", true, true},
                          Case{"a share that lets Ann alone make folders", false, true}}) {
        SCOPED_TRACE(c.name);
        SweepStoppedHolder(c.annNoFolders, c.othersNoFolders);
    }
}

}  // namespace
}  // namespace varsen::test
