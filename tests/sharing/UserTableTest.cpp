#include "sharing/UserTable.h"

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "sharing/FolderClock.h"
#include "sharing/UserTableCopies.h"
#include "store/StoreFilesFixture.h"
#include "support/WorkingFolder.h"
#include "support/Workstations.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processor time this thread has used.
std::chrono::nanoseconds ThreadCpuTime() {
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// Records the timed notices, and lets a test act as another workstation
// while one is up.
class WaitingWindows : public RecordingWindows {
public:
    void ShowTimedNotice(Workspace& ws, const std::string& text) override {
        RecordingWindows::ShowTimedNotice(ws, text);
        ++notices;
        if (whileShown)
            whileShown(notices);
    }
    std::function<void(int)> whileShown;
    int notices = 0;
};

class UserTableTest : public StoreFilesFixture {
protected:
    void SetUp() override {
        StoreFilesFixture::SetUp();
        fs::create_directories(shared());
        fs::create_directories(dir / "base");
        ws.paths.BasePath = dir / "base";
        ws.paths.SharingPath = shared().string() + "/";
        ws.storeWindows = &waits;
    }

    fs::path shared() const { return dir / "shared"; }
    bool InShared(const std::string& name) const { return fs::exists(shared() / name); }
    // The shared folder's files but the probe the lock reads the folder's
    // clock by and the workstations' copies of the table.
    std::vector<std::string> SharedFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(shared())) {
            const std::string name = entry.path().filename().string();
            if (name != kFolderClockFile && !name.starts_with(kPostedUserTableCopyPrefix))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void WriteTable(const std::string& bytes) const { dir.Write("shared/cntrl.csv", bytes); }
    UserTableLock Lock() { return TestCntrlHld(ws, shared()); }
    std::vector<UserTableLine> Table() const { return ReadUserTable(shared()).value(); }
    // The event log lines that hold `text`.
    std::vector<std::string> Logged(const std::string& text) const {
        std::vector<std::string> found;
        if (!fs::exists(dir / "Log.dat"))
            return found;
        for (const std::string& line : Lines("Log.dat")) {
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

    WaitingWindows waits;
};

// ---- The old digest ----

// Worked by hand: the accumulator adds each byte and multiplies by 10, so
// "apub" (97, 112, 117, 98) gives ((((97)*10+112)*10+117)*10+98)*10 =
// 1094680, and 10946.8 after the division by 100. Longer texts follow the
// same sum, sum of c(i) * 10^(n-i+1) / 100; the exact values are given
// beside the fifteen significant digits the digest keeps.
TEST_F(UserTableTest, OldDigestMatchesTheStoredForm) {
    struct Case {
        std::string text;
        std::string digest;
    };
    const Case cases[] = {
        {"apub", "10946.8"},
        {"asub", "10976.8"},  // the level letters are digested too
        {"Apub", "7746.8"},   // capitals differ from lower case
        {"Passwordpub", "90978135246.8"},
        {"PASSWORDpub", "87422580046.8"},
        {"\xE9"
         "clairpub",
         "2440887646.8"},  // a byte above 127 counts as its code page value (233)
        // Eleven letters: 107901234567946.8 exactly, fifteen digits round the
        // decimal away, and no exponent.
        {"abcdefghijkpub", "107901234567947"},
        // Thirteen letters: 10790123456790146.8, beyond 10^15, so the
        // exponent form.
        {"abcdefghijklmpub", "1.07901234567901E+16"},
        {"secret1234567edi", "1.26215314567906E+16"},
        // Twenty letters: 135555555555555555555476.8.
        {"zzzzzzzzzzzzzzzzzzzzsub", "1.35555555555556E+23"},
        {"", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Encrypted(c.text), c.digest) << c.text;
}

TEST_F(UserTableTest, PasswordCheckByKindOfEntry) {
    struct Case {
        UserTableLine user;
        std::string typed;
        bool accepted;
    };
    const UserTableLine old{"ann", "a1", "90978135246.8", "Publisher"};
    const UserTableLine oldSub{"ann", "a1", "90978135246.8", "Subscriber"};
    const UserTableLine unset{"bob", "b1", "b1", "Editor"};
    const UserTableLine hashed{"cat", "c1", HashVerificationCode("tiger7", HashCost::Minimum).value(),
                               "Staff"};
    const Case cases[] = {
        {old, "Password", true},
        {old, "password", false},
        {old, "90978135246.8", false},  // the stored digest is no password
        {oldSub, "Password", false},    // the digest holds the level
        {unset, "b1", false},           // no password yet: knowing the id is not enough
        {unset, "", false},
        {hashed, "tiger7", true},
        {hashed, "Tiger7", false},
        {hashed, hashed.digest, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUserPassword(c.user, c.typed), c.accepted) << c.user.userName << " " << c.typed;
}

TEST_F(UserTableTest, AnOldDigestIsAcceptedOnceAndReplacedByAHash) {
    WriteTable("ann,a1,90978135246.8,Publisher\r\nbob,b1,b1,Editor\r\n");

    UserTableLock lock = Lock();
    ASSERT_TRUE(lock.Held());
    EXPECT_EQ(CheckLogOnPassword(lock, lock.Read().value(), "A1", "Password", HashCost::Minimum),
              PasswordOutcome::Done);

    EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"});
    const std::string bytes = dir.Read("shared/cntrl.csv");
    EXPECT_EQ(bytes.find("Password"), std::string::npos);
    EXPECT_EQ(bytes.find("90978135246.8"), std::string::npos);
    EXPECT_NE(bytes.find("ann,a1,\"$argon2id$"), std::string::npos) << bytes;
    const std::vector<UserTableLine> table = Table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(PasswordKindOf(table[0]), PasswordKind::Hashed);
    EXPECT_TRUE(CheckUserPassword(table[0], "Password"));
    EXPECT_FALSE(CheckUserPassword(table[0], "password"));
    EXPECT_EQ(table[1].digest, "b1");
    EXPECT_EQ(table[0].level, "Publisher");
}

TEST_F(UserTableTest, AWrongPasswordChangesNothingAndReleasesTheLock) {
    const std::string before = "ann,a1,90978135246.8,Publisher\r\n";
    WriteTable(before);
    {
        UserTableLock lock = Lock();
        EXPECT_EQ(CheckLogOnPassword(lock, lock.Read().value(), "ann", "password", HashCost::Minimum),
                  PasswordOutcome::Refused);
    }
    {
        UserTableLock lock = Lock();
        EXPECT_EQ(ChangePassword(lock, "ann", "nope", "newpass", HashCost::Minimum),
                  PasswordOutcome::Refused);
    }
    {
        UserTableLock lock = Lock();
        EXPECT_EQ(ChangePassword(lock, "zed", "Password", "newpass", HashCost::Minimum),
                  PasswordOutcome::UnknownUser);
    }
    EXPECT_EQ(dir.Read("shared/cntrl.csv"), before);
    EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"});
}

// Each line naming the user is checked on its own: a line that the old
// password opens (each with its own level letters) takes the new one, a
// line without a password keeps having none.
TEST_F(UserTableTest, AUserListedTwiceIsChangedInEachLineTheOldPasswordOpens) {
    WriteTable("ann,a1,90978135246.8,Publisher\r\nbob,b1,b1,Editor\r\nANN,a2," + Encrypted("Passwordsta") +
               ",Staff\r\nann,a3,a3,Subscriber\r\n");

    UserTableLock lock = Lock();
    EXPECT_EQ(ChangePassword(lock, "ann", "Password", "n3wpass", HashCost::Minimum), PasswordOutcome::Done);

    const std::vector<UserTableLine> table = Table();
    ASSERT_EQ(table.size(), 4u);
    for (int line : {0, 2}) {
        EXPECT_TRUE(CheckUserPassword(table[line], "n3wpass")) << line;
        EXPECT_FALSE(CheckUserPassword(table[line], "Password")) << line;
    }
    EXPECT_EQ(table[1].digest, "b1");
    EXPECT_EQ(table[2].alternativeId, "a2");
    EXPECT_EQ(table[3].digest, "a3");
    EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"});
}

// Two users whose ids cross: ann's alternative id is bob's user name. What
// ann types and verifies changes ann's line only, never bob's.
TEST_F(UserTableTest, APasswordOfOneUserNeverChangesAnotherUsersLine) {
    ws.site.VerificationCode = HashVerificationCode("site42", HashCost::Minimum).value();
    const std::string bobs =
        "bob,b2,\"" + HashVerificationCode("bobpass", HashCost::Minimum).value() + "\",Edit\r\n";
    struct Case {
        const char* name;
        std::string annsLine;
        std::function<PasswordOutcome(UserTableLock&)> change;
    };
    const Case cases[] = {
        {"a password change typed under bob's id", "ann,bob," + Encrypted("annpasspub") + ",Publish\r\n",
         [](UserTableLock& lock) {
             return ChangePassword(lock, "bob", "annpass", "taken1", HashCost::Minimum);
         }},
        {"a first password set under bob's id", "ann,bob,bob,Publish\r\n",
         [this](UserTableLock& lock) {
             return SetFirstPassword(lock, ws.site, "bob", "taken1", "site42", HashCost::Minimum);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTable(c.annsLine + bobs);
        {
            UserTableLock lock = Lock();
            EXPECT_EQ(c.change(lock), PasswordOutcome::Done);
        }
        const std::vector<UserTableLine> table = Table();
        ASSERT_EQ(table.size(), 2u);
        EXPECT_TRUE(CheckUserPassword(table[0], "taken1"));
        EXPECT_TRUE(CheckUserPassword(table[1], "bobpass"));
        EXPECT_FALSE(CheckUserPassword(table[1], "taken1"));
    }
}

TEST_F(UserTableTest, AFailedRewriteKeepsTheTableAndReleasesTheLock) {
    const std::string before = "ann,a1,90978135246.8,Publisher\r\nbob,b1,b1,Editor\r\n";
    WriteTable(before);

    UserTableLock lock = Lock();
    {
        FailWritesAfterForTesting full(10);
        EXPECT_EQ(ChangePassword(lock, "ann", "Password", "n3wpass", HashCost::Minimum),
                  PasswordOutcome::Failed);
    }
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(dir.Read("shared/cntrl.csv"), before);
    EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"});
}

TEST_F(UserTableTest, AFirstPasswordNeedsTheVerificationCode) {
    ws.site.VerificationCode = HashVerificationCode("site42", HashCost::Minimum).value();
    struct Case {
        std::string id;
        std::string code;
        PasswordOutcome outcome;
    };
    const Case cases[] = {
        {"bob", "", PasswordOutcome::Refused},
        {"bob", "b1", PasswordOutcome::Refused},      // the id is no code
        {"ann", "site42", PasswordOutcome::Refused},  // has a password: it is changed with it
        {"bob", "site42", PasswordOutcome::Done},
    };
    const std::string before = "ann,a1,90978135246.8,Publisher\r\nbob,b1,b1,Editor\r\n";
    for (const Case& c : cases) {
        WriteTable(before);
        {
            UserTableLock lock = Lock();
            EXPECT_EQ(SetFirstPassword(lock, ws.site, c.id, "first1", c.code, HashCost::Minimum), c.outcome)
                << c.id << " " << c.code;
        }
        EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"}) << c.code;
        const std::vector<UserTableLine> table = Table();
        const UserTableLine* user = FindUser(table, c.id);
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(CheckUserPassword(*user, "first1"), c.outcome == PasswordOutcome::Done)
            << c.id << " " << c.code;
        if (c.outcome != PasswordOutcome::Done) {
            EXPECT_EQ(dir.Read("shared/cntrl.csv"), before);
        }
    }
}

// ---- The lock ----

TEST_F(UserTableTest, TakingTheLock) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> sharedFiles;
        std::optional<std::chrono::minutes> holderAge;  // how long ago the holder's line was written
        int releasedAtNotice;                           // the other holder lets go during this wait; 0 never
        int notices;
        std::string heldTable;  // what "cntrl.hld" holds afterwards
        const char* logged;     // a break in the event log; nullptr none
    };
    const Case cases[] = {
        {"free", {{"cntrl.csv", "free\r\n"}}, std::nullopt, 0, 0, "free\r\n", nullptr},
        {"released during the second wait",
         {{"cntrl.hld", "theirs\r\n"}, {"cntrl-holder.txt", "1f,7,ed\r\n"}},
         std::chrono::minutes(0),
         2,
         2,
         "theirs\r\n",
         nullptr},
        // However often the notice is put away, a live lock is waited for.
        {"live, released at the tenth wait",
         {{"cntrl.hld", "theirs\r\n"}, {"cntrl-holder.txt", "1f,7,ed\r\n"}},
         std::chrono::minutes(0),
         10,
         10,
         "theirs\r\n",
         nullptr},
        {"stale by its holder's age",
         {{"cntrl.hld", "stale\r\n"}, {"cntrl-holder.txt", "1f,7,ed\r\n"}},
         std::chrono::minutes(4),
         0,
         0,
         "stale\r\n",
         "it was held by ed for longer"},
        {"stale beside a free table",
         {{"cntrl.hld", "stale\r\n"}, {"cntrl-holder.txt", "1f,7,ed\r\n"}, {"cntrl.csv", "free\r\n"}},
         std::chrono::minutes(4),
         0,
         0,
         "free\r\n",
         "it was held by ed"},
        {"only an interrupted rewrite", {{"cntrl.tmp", "new\r\n"}}, std::nullopt, 0, 0, "new\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(shared());
        fs::create_directories(shared());
        fs::remove(dir / "Log.dat");
        for (const auto& [name, bytes] : c.sharedFiles)
            dir.Write("shared/" + name, bytes);
        if (c.holderAge)
            fs::last_write_time(shared() / "cntrl-holder.txt",
                                fs::file_time_type::clock::now() - *c.holderAge);
        waits.notices = 0;
        waits.whileShown = [&](int notice) {
            if (notice == c.releasedAtNotice) {
                fs::remove(shared() / "cntrl-holder.txt");
                fs::rename(shared() / "cntrl.hld", shared() / "cntrl.csv");
            }
        };

        UserTableLock lock = Lock();

        EXPECT_TRUE(lock.Held());
        EXPECT_EQ(waits.notices, c.notices);
        EXPECT_TRUE(InShared("cntrl.hld"));
        EXPECT_FALSE(InShared("cntrl.csv"));
        EXPECT_EQ(dir.Read("shared/cntrl.hld"), c.heldTable);
        EXPECT_NE(dir.Read("shared/cntrl-holder.txt"), "1f,7,ed\r\n");
        EXPECT_EQ(Logged("was broken").size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(Logged(c.logged).size(), 1u);
        }

        lock.Release();
        EXPECT_TRUE(InShared("cntrl.csv"));
        EXPECT_FALSE(InShared("cntrl.hld"));
        EXPECT_FALSE(InShared("cntrl-holder.txt"));
    }
    waits.whileShown = nullptr;
    EXPECT_EQ(waits.shown.back(), "notice:" + std::string(kUserTableHeldNotice));
}

// A lock that its holder left without its line (a workstation stopped
// between the two) is broken once seen unchanged for the stale age.
TEST_F(UserTableTest, ALockWithoutItsHoldersLineIsBrokenOnceSeenUnchangedLongEnough) {
    StaleHoldAgeForTesting shortened(std::chrono::milliseconds(300));
    // The folder's clock stands still: the lock never grows old on it, and
    // only the workstation's own watch of it can find it stale.
    const MovableFolderClock clock(dir / "clock");
    const FolderClockAheadForTesting ahead = clock.Follow();
    clock.StandStill();
    dir.Write("shared/cntrl.hld", "left\r\n");
    const auto start = std::chrono::steady_clock::now();
    UserTableLock lock = Lock();
    EXPECT_TRUE(lock.Held());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_GE(waits.notices, 1);
    EXPECT_EQ(Logged("left no name").size(), 1u);
    EXPECT_EQ(dir.Read("shared/cntrl.hld"), "left\r\n");
}

// A workstation releases only the lock it holds: one that another broke
// and took meanwhile is left to it.
TEST_F(UserTableTest, AReleaseLeavesALockThatAnotherWorkstationTook) {
    WriteTable("ann,a1,a1,Publish\r\n");
    UserTableLock lock = Lock();
    ASSERT_TRUE(lock.Held());
    dir.Write("shared/cntrl-holder.txt", "2e,9,other\r\n");

    lock.Release();
    EXPECT_TRUE(InShared("cntrl.hld"));
    EXPECT_FALSE(InShared("cntrl.csv"));
    EXPECT_EQ(dir.Read("shared/cntrl-holder.txt"), "2e,9,other\r\n");
    EXPECT_EQ(Logged("taken by another workstation").size(), 1u);

    // Nor is the table rewritten under it.
    fs::rename(shared() / "cntrl.hld", shared() / "cntrl.csv");
    fs::remove(shared() / "cntrl-holder.txt");
    UserTableLock again = Lock();
    dir.Write("shared/cntrl-holder.txt", "2e,9,other\r\n");
    EXPECT_NE(again.Replace({{"ann", "a1", "x", "Publish"}}), kFileOk);
    EXPECT_EQ(dir.Read("shared/cntrl.hld"), "ann,a1,a1,Publish\r\n");
    EXPECT_FALSE(InShared("cntrl.tmp"));
}

// A lost table is put back from the program folder's copy only with the
// site's verification code, and the event log records it.
TEST_F(UserTableTest, ALostTableIsRestoredFromTheLocalCopyOnlyWithTheCode) {
    WriteWorkingFolder(dir.Path());
    dir.Write("base/cntrl.csv", "local\r\n");

    // A wrong code restores nothing; No to turning networking off returns.
    fakes.prompter.inputs = {std::string("999")};
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(Lock().Held());
    EXPECT_TRUE(SharedFiles().empty());
    EXPECT_TRUE(Logged("Net control file restored").empty());

    fakes.prompter.messages.clear();
    fakes.prompter.inputs = {std::string("617")};
    fakes.prompter.answers = {MsgAnswer::Ok};
    UserTableLock lock = Lock();
    EXPECT_TRUE(lock.Held());
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    // A copy a person put there says nothing of when it was made.
    EXPECT_EQ(fakes.prompter.messages[0].text,
              std::string(kUserTableRestored) + "\n\n" + std::string(kRestoredCopyAgeUnknown));
    EXPECT_TRUE(fakes.prompter.prompts.back().masked);
    EXPECT_EQ(dir.Read("shared/cntrl.hld"), "local\r\n");
    EXPECT_EQ(Logged("Net control file restored").size(), 1u);
}

TEST_F(UserTableTest, TheLockIsReleasedWhenItsHolderGoesAway) {
    WriteTable("free\r\n");
    {
        UserTableLock lock = Lock();
        EXPECT_TRUE(InShared("cntrl.hld"));
        UserTableLock moved = std::move(lock);
        EXPECT_FALSE(lock.Held());
        EXPECT_TRUE(moved.Held());
    }
    EXPECT_EQ(SharedFiles(), std::vector<std::string>{"cntrl.csv"});
}

TEST_F(UserTableTest, NoTableAndNothingToRestore) {
    dir.Write("sharing.txt", "Publish\r\nshared\r\n");
    dir.Write("OldSharing.txt", "older\r\n");

    // No: the call returns without the lock and changes nothing.
    fakes.prompter.answers = {MsgAnswer::No};
    EXPECT_FALSE(Ends([&] { EXPECT_FALSE(Lock().Held()); }));
    ASSERT_EQ(fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(fakes.prompter.messages[0].text, std::string(kUserTableLostQuestion) + ws.paths.SharingPath +
                                                   "\n\n" + std::string(kTurnOffNetworkingQuestion));
    EXPECT_EQ(fakes.prompter.messages[0].title, kNetworkingErrorTitle);
    EXPECT_TRUE(SharedFiles().empty());
    EXPECT_TRUE(fs::exists(dir / "sharing.txt"));

    // Yes: networking is turned off and the program ends asking for a relaunch.
    fakes.prompter.messages.clear();
    fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
    EXPECT_TRUE(Ends([&] { Lock(); }));
    ASSERT_EQ(fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(fakes.prompter.messages[1].text, kRelaunchNotice);
    EXPECT_FALSE(fs::exists(dir / "sharing.txt"));
    EXPECT_EQ(dir.Read("OldSharing.txt"), "Publish\r\nshared\r\n");
    EXPECT_TRUE(SharedFiles().empty());
}

// The table is renamed as each workstation takes it and lets it go, and a
// listing made meanwhile may see it under neither name: a start-up that
// looks for it once would take a table in use for a lost one.
TEST_F(UserTableTest, ATableBetweenItsNamesIsLookedForAgainBeforeItCountsAsMissing) {
    EXPECT_EQ(FindUserTable(shared()), std::nullopt);
    // The look, in a process of its own, is stopped in a pause after a look
    // that found nothing; the table takes its name meanwhile. A look that
    // ended before it could be stopped so is tried again.
    for (int trial = 1;; ++trial) {
        ASSERT_LE(trial, 20) << "the look was never stopped in a pause";
        RemoveFile(shared() / "cntrl.csv");
        RunningChild look = Workstations::Start([&](std::ostream& report) {
            const std::optional<fs::path> found = FindUserTable(shared());
            report << (found ? found->string() : "none");
            return 0;
        });
        const bool paused = look.StopWhileAsleep();
        if (paused)
            WriteTable("office,office,pub\r\n");
        look.Continue();
        const ChildEnd end = look.Wait();
        ASSERT_TRUE(end.Passed()) << end.report;
        if (!paused) {
            EXPECT_EQ(end.report, "none");
            continue;
        }
        EXPECT_EQ(end.report, (shared() / "cntrl.csv").string());
        break;
    }
}

TEST_F(UserTableTest, TheTableIsWrittenThroughTheOneCsvCodec) {
    const std::vector<UserTableLine> table = {
        {"ann", "a1", "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA", "Publisher"},
        {"o\"neil", "o,1", "o,1", "Editor"},
    };
    EXPECT_EQ(UserTableLines(table),
              (std::vector<std::string>{"ann,a1,\"$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA\",Publisher",
                                        "\"o\"\"neil\",\"o,1\",\"o,1\",Editor"}));
    WriteTable(JoinCrlf(UserTableLines(table)));
    const std::vector<UserTableLine> back = Table();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].digest, table[0].digest);
    EXPECT_EQ(back[1].userName, table[1].userName);
    EXPECT_EQ(back[1].alternativeId, table[1].alternativeId);
}

// A quoted field keeps the blanks at its ends through a rewrite of the table.
TEST_F(UserTableTest, ARewriteKeepsTheBlanksOfAQuotedField) {
    WriteTable("\" ann \",a1," + Encrypted("Passwordpub") + ",\"Publish \"\r\n");
    UserTableLock lock = Lock();
    ASSERT_EQ(ChangePassword(lock, "a1", "Password", "n3wpass", HashCost::Minimum), PasswordOutcome::Done);
    const std::vector<UserTableLine> table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].userName, " ann ");
    EXPECT_EQ(table[0].level, "Publish ");
}

// Only the costs this program writes are accepted: a line asking for a
// huge one is refused at once rather than stalling the log-on.
TEST_F(UserTableTest, AHashAskingForAnotherCostIsRefusedAtOnce) {
    const std::string minimum = HashVerificationCode("tiger7", HashCost::Minimum).value();
    const std::string interactive = HashVerificationCode("tiger7", HashCost::Interactive).value();
    const std::size_t salt = minimum.find('$', minimum.find("p=1"));
    const std::string params = minimum.substr(0, salt);
    struct Case {
        std::string digest;
        bool accepted;
    };
    const Case cases[] = {
        {minimum, true},
        {interactive, true},
        {"$argon2id$v=19$m=1048576,t=8,p=1" + minimum.substr(salt), false},
        {"$argon2id$v=19$m=8,t=3,p=1" + minimum.substr(salt), false},
        {"$argon2i$v=19" + params.substr(std::string("$argon2id$v=19").size()) + minimum.substr(salt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digest);
        // Timed by this thread's own work, which other programs on the
        // machine do not lengthen: a refusal computes no hash.
        const std::chrono::nanoseconds start = ThreadCpuTime();
        EXPECT_EQ(CheckUserPassword({"cat", "c1", c.digest, "Staff"}, "tiger7"), c.accepted);
        if (!c.accepted) {
            EXPECT_LT(ThreadCpuTime() - start, std::chrono::milliseconds(100));
        }
    }
}

}  // namespace
}  // namespace varsen::test
