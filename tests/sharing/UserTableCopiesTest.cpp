// The user table on every share, and put back from its copies: each
// workstation a process of its own over one shared folder, the folder's
// clock moved by the test.
// - On a share that lets files but no folders be made, the log-on's check
//   and a password change work, and nothing of the lock is left.
// - The table lost, a workstation puts back the newest copy any workstation
//   took, and says how old it is; with only an older one of its own, it
//   says that too: no password change is undone without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LockStation.h"
#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "base/MainWindowState.h"
#include "sharing/FolderClock.h"
#include "sharing/FullNetworking.h"
#include "sharing/LogOn.h"
#include "sharing/UserTable.h"
#include "sharing/UserTableCopies.h"
#include "store/formats/Secrets.h"
#include "store/formats/SharingFile.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class UserTableCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shared);
        WriteTextFileAtomic(shared / "cntrl.csv",
                            {UserLine("ann", "ann-old", "Publish"), UserLine("bob", "bob-old", "Edit"),
                             UserLine("cat", "cat-old", "Edit")});
        clock.StandStill();
    }

    // `work` at the workstation `name`, in a process of its own; its exit
    // code is 0 when it passed, and it reports what it saw.
    ChildEnd At(const std::string& name, const std::function<int(LockStation&, std::ostream&)>& work,
                bool noFolders = false) const {
        return Workstations::Run([&](std::ostream& report) {
            std::optional<NoFoldersMadeForTesting> files;
            if (noFolders)
                files.emplace();
            const FolderClockAheadForTesting ahead = clock.Follow();
            LockStation station(root.Path(), name);
            return work(station, report);
        });
    }

    // `id` changes the password "<id>-<from>" to "<id>-<to>".
    static int ChangesPassword(LockStation& station, std::ostream& report, const std::string& from,
                               const std::string& to) {
        const std::string id = station.ws.paths.UserId;
        station.fakes.prompter.inputs = {id + "-" + from};
        station.fakes.prompter.answers = {MsgAnswer::Ok};
        LogOnForm form;
        form.userId = id;
        form.password = form.password2 = id + "-" + to;
        form.role = RoleOption::Editor;
        const PasswordSetResult result = SetPassword(station.ws, form, HashCost::Minimum);
        for (const MessageRequest& message : station.fakes.prompter.messages)
            report << message.text << "; ";
        return result == PasswordSetResult::Set ? 0 : 1;
    }

    // The log-on's check of `password` for `id`, through the lock.
    static int LogsOn(LockStation& station, std::ostream& report, const std::string& id,
                      const std::string& password) {
        UserTableLock lock = station.Lock();
        const std::optional<std::vector<UserTableLine>> held = lock.Read();
        if (!lock.Held() || !held) {
            report << "the lock was not taken";
            return 2;
        }
        const PasswordOutcome outcome = CheckLogOnPassword(lock, *held, id, password, HashCost::Minimum);
        report << "the log-on gave " << static_cast<int>(outcome);
        return outcome == PasswordOutcome::Done ? 0 : 1;
    }

    // A start of the workstation as a publisher of full networking (which
    // downloads nothing): it finds the table, putting one back where it is
    // lost, keeps a copy of it and logs on with `logOn`. 0 when it did.
    static int Starts(LockStation& station, std::ostream& report,
                      const std::function<int(LockStation&, std::ostream&)>& logOn) {
        WriteSharingFile(station.ws.paths.WorkingDir, "Publish", station.Shared().string());
        MainWindowState main;
        int loggedOn = 3;
        const StartUpRestart restart =
            RunFullNetworking(station.ws, main, [&](Workspace&) { loggedOn = logOn(station, report); }, {});
        if (restart != StartUpRestart::None)
            report << "the start stopped: " << static_cast<int>(restart);
        return loggedOn;
    }
    static int Starts(LockStation& station, std::ostream& report) {
        return Starts(station, report, [](LockStation&, std::ostream&) { return 0; });
    }

    // The names of the shared folder but its clock's probe.
    std::vector<std::string> SharedNames() const {
        std::vector<std::string> names = NamesIn(shared);
        std::erase(names, std::string(kFolderClockFile));
        return names;
    }

    TempDir root;
    const fs::path shared = root / "shared";
    const MovableFolderClock clock{root / "clock"};
};

TEST_F(UserTableCopiesTest, OnAShareOfFilesOnlyTheLogOnAndAPasswordChangeWork) {
    const auto changes = [](LockStation& station, std::ostream& report) {
        return ChangesPassword(station, report, "old", "new");
    };
    const ChildEnd changed = At("ann", changes, true);
    EXPECT_TRUE(changed.Passed()) << changed.report;
    const ChildEnd loggedOn = At(
        "bob",
        [](LockStation& station, std::ostream& report) { return LogsOn(station, report, "ann", "ann-new"); },
        true);
    EXPECT_TRUE(loggedOn.Passed()) << loggedOn.report;
    std::vector<std::string> left = SharedNames();
    std::erase_if(left, [](const std::string& name) { return name.starts_with(kPostedUserTableCopyPrefix); });
    EXPECT_EQ(left, std::vector<std::string>{"cntrl.csv"});
    const std::optional<std::vector<UserTableLine>> table = ReadUserTableFile(shared / "cntrl.csv");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 3u);
    EXPECT_TRUE(CheckUserPassword(*LineOf(*table, "ann"), "ann-new"));
    EXPECT_TRUE(CheckUserPassword(*LineOf(*table, "bob"), "bob-old"));
}

// Bob's workstation started first; an hour on Ann changed her password; an
// hour later Cat's workstation started; an hour after that the shared
// folder lost the table, and Bob's workstation, started, puts one back: the
// newest copy, Cat's, and says how old it is. Where the shared folder lost
// the others' copies too, Bob's own is put back, and he is told how old it
// is and that a password changed since must be set again.
TEST_F(UserTableCopiesTest, ALostTableIsPutBackFromTheNewestCopyAndItsAgeIsTold) {
    for (const bool othersCopiesLost : {false, true}) {
        SCOPED_TRACE(othersCopiesLost ? "only Bob's own copy is left" : "every copy is left");
        SetUp();
        for (const char* name : {"ann", "bob", "cat"})
            fs::remove_all(root / name);
        ASSERT_TRUE(At("bob", [](LockStation& station, std::ostream& report) {
                        return Starts(station, report);
                    }).Passed());
        clock.StandStill(1h);
        const ChildEnd changed = At("ann", [](LockStation& station, std::ostream& report) {
            return ChangesPassword(station, report, "old", "new");
        });
        ASSERT_TRUE(changed.Passed()) << changed.report;
        clock.StandStill(2h);
        ASSERT_TRUE(At("cat", [](LockStation& station, std::ostream& report) {
                        return Starts(station, report);
                    }).Passed());
        clock.StandStill(3h);
        fs::remove(shared / "cntrl.csv");
        if (othersCopiesLost) {
            for (const std::string& name : SharedNames())
                fs::remove(shared / name);
        }

        const ChildEnd restored = At("bob", [](LockStation& station, std::ostream& report) {
            WriteWorkingFolder(station.ws.paths.WorkingDir);
            station.fakes.prompter.inputs = {std::string("617")};
            station.fakes.prompter.answers = {MsgAnswer::Ok};
            const int loggedOn = Starts(station, report, [](LockStation& at, std::ostream& out) {
                return LogsOn(at, out, "bob", "bob-old");
            });
            report << "\n";
            for (const MessageRequest& message : station.fakes.prompter.messages)
                report << message.text << "\n";
            return loggedOn;
        });
        ASSERT_TRUE(restored.Passed()) << restored.report;
        const std::string told = restored.report.substr(restored.report.find('\n') + 1);
        if (othersCopiesLost) {
            EXPECT_EQ(told, std::string(kUserTableRestored) + "\n\n" + std::string(kRestoredCopyAge) +
                                "3 hours" + std::string(kRestoredCopyAgeAfter) + "\n");
        } else {
            EXPECT_EQ(told, std::string(kUserTableRestoredFromPosted) + "\n\n" +
                                std::string(kRestoredCopyAge) + "60 minutes" +
                                std::string(kRestoredCopyAgeAfter) + "\n");
        }
        // Ann's password is the one she set, unless she was told to set it again.
        const std::string annsPassword = othersCopiesLost ? "ann-old" : "ann-new";
        const ChildEnd ann = At("ann", [&annsPassword](LockStation& station, std::ostream& report) {
            return LogsOn(station, report, "ann", annsPassword);
        });
        EXPECT_TRUE(ann.Passed()) << ann.report;
    }
}

}  // namespace
}  // namespace varsen::test
