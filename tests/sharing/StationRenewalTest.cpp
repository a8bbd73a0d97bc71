// The claim of a station id lives by the clock, each workstation a process
// of its own on the computer the case names, the shared folder's clock
// moved by the test:
// - a publisher killed and started again after its computer restarted, or
//   from a second computer once its claim stops being renewed, is the same
//   station, still the publisher, and told nothing;
// - a claim a stop left cut or empty, or a log-on stopped at any of its
//   writes, leaves no other program behind;
// - a copy of a busy publisher's folder (a disk image, a folder moved and
//   copied back), started while the publisher's user acts every few seconds
//   for ten minutes, sees its claim renewed and becomes a station of its
//   own within two renewals: one publisher throughout, and everything the
//   publisher's user entered in its publication.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "LockStation.h"
#include "LoggedOnStation.h"
#include "OnComputer.h"
#include "SharedFolderClock.h"
#include "base/FileSystem.h"
#include "base/StationIdentity.h"
#include "base/WorkingFolderLock.h"
#include "sharing/FolderClock.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderSharing.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/TimerTicks.h"
#include "store/formats/CsvFields.h"
#include "store/records/StudentRecord.h"
#include "support/KillTrials.h"
#include "support/Signals.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::chrono::milliseconds Ms(std::chrono::seconds s) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(s);
}

// What a program reports of its log-on: its id, its role and what it was told.
struct LoggedOn {
    std::string id;
    std::string role;
    std::vector<std::string> told;
};

std::string Report(const LoggedOnStation& program) {
    std::string report = StationId(program.ws) + "\n" + program.ws.paths.NetUserStatus + "\n";
    for (const std::string& text : program.fakes.prompter.Texts())
        report += text + "\n";
    return report;
}

LoggedOn ReadReport(const std::string& report) {
    LoggedOn read;
    const std::vector<std::string> lines = TextFileLines(report);
    if (lines.size() >= 2) {
        read.id = lines[0];
        read.role = lines[1];
        read.told.assign(lines.begin() + 2, lines.end());
    }
    return read;
}

// The wait window of a program, which signals when it shows that the
// program checks whether another runs as its station.
class WatchingProgress : public FakeProgress {
public:
    explicit WatchingProgress(fs::path signal) : signal_(std::move(signal)) {}
    void Show(const std::string& caption, int most) override {
        FakeProgress::Show(caption, most);
        if (caption == kClaimCheckCaption)
            Signal(signal_);
    }

private:
    fs::path signal_;
};

class StationRenewalTest : public ::testing::Test {
protected:
    // A fresh school: `folders` as a workstation left it on the computer
    // "alpha", and nothing in the shared folder but the users. Its station id.
    std::string Prepare(const Workstation& folders) {
        fs::remove_all(school.Shared());
        fs::create_directories(school.Shared());
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
        fs::remove_all(folders.working);
        fs::remove_all(signals);
        fs::create_directories(signals);
        WriteWorkingFolder(folders.working, {.students = kStationStudents});
        const ThisComputerForTesting here("alpha");
        clock.StandStill();
        return StationIdOf(folders.working).value();
    }

    // The program of `folders` on `computer`, `uptime` into its start
    // `boot`, logged on as "pat" with the publisher's role asked for;
    // `running` runs while it stands logged on. It reports its log-on and
    // what it was told while it ran.
    ChildRoutine LogsOn(const Workstation& folders, const std::string& computer, const std::string& boot,
                        std::chrono::milliseconds uptime,
                        const std::function<void(LoggedOnStation&)>& running = {}) const {
        return [this, &folders, computer, boot, uptime, running](std::ostream& report) {
            const OnComputer here(computer, std::nullopt);
            const BootForTesting started(boot, uptime);
            const FolderClockAheadForTesting ahead = clock.Follow();
            LoggedOnStation program(folders, school.Shared());
            WatchingProgress progress(signals / "watching");
            program.ws.platform.progress = &progress;
            // The notice of a user table held, by a log-on that a stop cut
            // short, is no message.
            QuietWindows windows;
            program.ws.storeWindows = &windows;
            if (program.ws.folderLock.Take(folders.working) != WorkingFolderLock::Outcome::Taken)
                return 2;
            program.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok, MsgAnswer::Ok});
            if (running)
                running(program);
            report << Report(program);
            return 0;
        };
    }

    // A publisher killed at work on the computer "alpha".
    void KilledPublisher(const Workstation& folders) const {
        RunningChild killed =
            Workstations::Start(LogsOn(folders, "alpha", "alpha's first start", 1h, [this](LoggedOnStation&) {
                Signal(signals / "running");
                WaitFor(signals / "never");
            }));
        ASSERT_TRUE(killed.WaitForSignal(signals / "running")) << killed.Wait().report;
        ASSERT_TRUE(killed.Kill().killed);
    }

    // Waits until `program` shows that it checks its claim (true), or ends
    // (`ended` then says how).
    bool Watches(RunningChild& program, std::optional<ChildEnd>& ended) const {
        while (!fs::exists(signals / "watching")) {
            if ((ended = program.Ended()))
                return false;
            WaitFor(signals / "watching", 20ms);
        }
        return true;
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& other = school.Add("other");
    const fs::path signals = school.Shared().parent_path() / "signals";
    const MovableFolderClock clock{school.Shared().parent_path() / "clock"};
};

void ExpectSameStationUntold(const ChildEnd& end, const std::string& id) {
    ASSERT_TRUE(end.Passed()) << end.report;
    const LoggedOn logged = ReadReport(end.report);
    EXPECT_EQ(logged.id, id);
    EXPECT_EQ(logged.role, "Publish");
    EXPECT_EQ(logged.told, std::vector<std::string>{});
}

// Killed, its computer started again after a pause, and the program
// started again: the same station, the publisher, no word.
TEST_F(StationRenewalTest, APublisherStartedAgainAfterARestartIsItself) {
    struct Case {
        const char* name;
        std::chrono::seconds down;    // from the kill to the program's start again
        std::chrono::seconds uptime;  // of the computer at that start
    };
    for (const Case& c :
         std::vector<Case>{{"at once", 0s, 0s}, {"after 20 s", 20s, 12s}, {"after 4 minutes", 240s, 50s}}) {
        SCOPED_TRACE(c.name);
        const std::string id = Prepare(office);
        KilledPublisher(office);
        clock.StandStill(Ms(c.down));
        ExpectSameStationUntold(
            Workstations::Run(LogsOn(office, "alpha", "alpha's second start", Ms(c.uptime))), id);
    }
}

// The folder of a publisher that died, opened from a second computer (a
// network drive): the program there checks whether the claim is renewed,
// and once it is not, it is the same station, the publisher, with no word.
TEST_F(StationRenewalTest, TheSameFolderFromASecondComputerAfterACrashKeepsItsId) {
    const std::string id = Prepare(office);
    KilledPublisher(office);
    RunningChild second = Workstations::Start(LogsOn(office, "beta", "beta's start", 1h));
    std::optional<ChildEnd> ended;
    const bool watched = Watches(second, ended);
    EXPECT_TRUE(watched) << "it did not check whether the claim is renewed";
    clock.StandStill(Ms(kClaimGoneAge + 1s));
    ExpectSameStationUntold(ended ? *ended : second.Wait(), id);
}

// A claim of the station's id that a stop left cut, empty or unreadable,
// while no other program works with the folder: the program is its
// station, the publisher, and is told nothing. So after a log-on killed at
// any of its writes, and nothing of its claim is left beside the one.
TEST_F(StationRenewalTest, AClaimLeftCutOrEmptyIsNoOtherProgram) {
    for (const std::string& left : {std::string(), std::string("run,"), std::string("run,3f2a"),
                                    std::string("\xff\xfe garbage"), std::string("run,3f2a,12,a,b,c")}) {
        SCOPED_TRACE("a claim holding \"" + left + "\"");
        const std::string id = Prepare(office);
        WriteFileAtomic(school.Shared() / (id + ".stn"), left);
        ExpectSameStationUntold(Workstations::Run(LogsOn(office, "alpha", "alpha's start", 1h)), id);
    }
    // The log-on killed before each of its writes in turn.
    const auto logsOn = [this] {
        std::ostringstream ignored;
        LogsOn(office, "alpha", "alpha's start", 1h)(ignored);
    };
    Prepare(office);
    const std::optional<std::size_t> writes = ChildWrites(logsOn);
    ASSERT_TRUE(writes);
    std::cout << "[ stops ] a publisher's log-on: killed before each of " << *writes << " writes\n";
    for (std::size_t write = 1; write <= *writes; ++write) {
        SCOPED_TRACE("the log-on killed before its write " + std::to_string(write) + " of " +
                     std::to_string(*writes));
        const std::string id = Prepare(office);
        ASSERT_TRUE(RunKilledBeforeWrite(logsOn, write));
        // A lock of the user table the kill left is stale by now.
        clock.StandStill(2 * Ms(kStaleHold));
        ExpectSameStationUntold(Workstations::Run(LogsOn(office, "alpha", "alpha's start", 1h)), id);
        std::vector<std::string> claims;
        for (const std::string& name : NamesIn(school.Shared())) {
            if (name.find(".stn") != std::string::npos || name.ends_with(".stx"))
                claims.push_back(name);
        }
        EXPECT_EQ(claims, std::vector<std::string>{id + ".stn"});
    }
}

// A running publisher's claim damaged between two renewals (a sync or
// backup program, an antivirus, a person tidying the share), the program a
// process of its own: its next renewal writes the claim anew as it was, and
// it keeps its id and its role, its request check and its publication going
// on, with no word. Nothing is written through a link, or into a folder,
// standing in the claim's place. The claim it cannot read is a link in its
// place, which no read follows: a file without read permission reads all the
// same for the root user the tests run as.
TEST_F(StationRenewalTest, AClaimDamagedWhileThePublisherRunsIsWrittenAnew) {
    const fs::path elsewhere = signals.parent_path() / "elsewhere.txt";
    const std::string elsewheres = "a file of its own\r\n";
    const auto replace = [](const fs::path& claim, const std::string& bytes) {
        std::ofstream(claim, std::ios::binary | std::ios::trunc) << bytes;
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& claim, const std::string& whole)> damage;
    };
    const std::vector<Case> cases{
        {"emptied", [&](const fs::path& claim, const std::string&) { replace(claim, ""); }},
        {"cut in half", [&](const fs::path& claim,
                            const std::string& whole) { replace(claim, whole.substr(0, whole.size() / 2)); }},
        {"cut after its third field",
         [&](const fs::path& claim, const std::string& whole) {
             replace(claim, whole.substr(0, whole.find(',', whole.find(',', 4) + 1)));
         }},
        {"other bytes",
         [&](const fs::path& claim, const std::string&) { replace(claim, "\xff\xfe garbage\r\n"); }},
        {"a folder in its place",
         [&](const fs::path& claim, const std::string&) {
             fs::remove(claim);
             fs::create_directory(claim);
             replace(claim / "kept.txt", elsewheres);
         }},
        {"unreadable: a link in its place",
         [&](const fs::path& claim, const std::string&) {
             replace(elsewhere, elsewheres);
             fs::remove(claim);
             fs::create_symlink(elsewhere, claim);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = Prepare(office);
        fs::remove(elsewhere);
        RunningChild program =
            Workstations::Start(LogsOn(office, "alpha", "alpha's start", 1h, [](LoggedOnStation& p) {
                SharedFolderTimerWork work;
                p.ws.timerWork = &work;
                StopThisProcess();  // between two renewals: the claim is damaged
                ClaimTimerTick(p.ws, true);
                StopThisProcess();  // the claim the renewal left is read
                ClaimTimerTick(p.ws, true);
                p.ws.TickWork().PollSharedFolder(p.ws);
                p.ws.DataChanged = true;
                WebTimerTick(p.ws);
            }));
        ASSERT_TRUE(program.WaitStopped()) << program.Wait().report;
        const fs::path claim = school.Shared() / (id + ".stn");
        const std::string whole = ReadFileBytes(claim).value_or("");
        ASSERT_EQ(ReadCsvLine(TextFileLines(whole).at(0)).size(), 7u) << whole;
        c.damage(claim, whole);
        program.Continue();
        ASSERT_TRUE(program.WaitStopped()) << program.Wait().report;
        EXPECT_EQ(ReadFileBytes(claim).value_or("(unreadable)"), whole);
        program.Continue();
        ExpectSameStationUntold(program.Wait(), id);
        EXPECT_TRUE(fs::exists(school.Shared() / "pat.pub"));
        // What stood in the claim's place is as it was, wherever it stands.
        if (fs::exists(elsewhere))
            EXPECT_EQ(ReadFileBytes(elsewhere).value_or(""), elsewheres);
        for (const auto& entry : fs::recursive_directory_iterator(school.Shared())) {
            if (entry.path().filename() == "kept.txt") {
                EXPECT_EQ(ReadFileBytes(entry.path()).value_or(""), elsewheres);
                EXPECT_EQ(NamesIn(entry.path().parent_path()), std::vector<std::string>{"kept.txt"});
            }
        }
    }
}

// The phones a publication's student file holds, in record order.
std::vector<std::string> PublishedPhones(const fs::path& shared) {
    const std::optional<PublishedStudentFile> file = FindPublishedStudentFile(shared, "vrs26");
    const std::string bytes = file ? ReadFileBytes(file->path).value_or("") : std::string();
    std::vector<std::string> phones;
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        if (IsEndMarkerName(record.StudentName()))
            break;
        phones.push_back(TrimBlanks(record.Phone()));
    }
    return phones;
}

// The fake clock one second on.
void OneSecondOn(FakeClock& clock) {
    const auto now = std::chrono::local_days{clock.now.date} + clock.now.time.to_duration() + 1s;
    const auto day = std::chrono::floor<std::chrono::days>(now);
    clock.now.date = std::chrono::year_month_day{day};
    clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{now - day};
}

// The publisher's user acts every few seconds for ten minutes (a phone
// number changed, which the web timer publishes); the network timer ticks
// every second and never polls, the claim timer as its interval says. A
// copy of its folder, started beside it five and a half minutes on,
// checks the claim, sees it renewed and becomes a station of its own: it
// is no publisher, and the publisher never stops being one.
TEST_F(StationRenewalTest, ACopyBesideABusyPublisherIsPartedWithinTwoRenewals) {
    enum class Copy { DiskImage, MovedAndCopiedBack };
    constexpr int kSeconds = 600, kActEvery = 5, kPublishEvery = 6, kCopyStartsAt = 330;
    const int renewal = static_cast<int>(kClaimRenewal.count());
    for (const Copy copy : {Copy::DiskImage, Copy::MovedAndCopiedBack}) {
        SCOPED_TRACE(copy == Copy::DiskImage ? "a disk image" : "a folder moved and copied back");
        const std::string id = Prepare(office);
        fs::remove_all(other.working);
        const std::optional<std::string> machine =
            copy == Copy::DiskImage ? std::optional<std::string>("m1") : std::nullopt;
        // The publisher's folder, and the copy's: mv office other; cp -r
        // other office, before the publisher starts from where it was moved.
        Workstation publishers = office;
        Workstation copied = other;
        if (copy == Copy::MovedAndCopiedBack) {
            fs::rename(office.working, other.working);
            fs::copy(other.working, office.working, fs::copy_options::recursive);
            std::swap(publishers, copied);
        }
        RunningChild publisher = Workstations::Start([&](std::ostream& report) {
            const OnComputer here("alpha", machine);
            const FolderClockAheadForTesting ahead = clock.Follow();
            LoggedOnStation program(publishers, school.Shared());
            if (program.ws.folderLock.Take(publishers.working) != WorkingFolderLock::Outcome::Taken)
                return 2;
            Workspace& ws = program.ws;
            // The main window's timers tick into the sharing subsystem.
            SharedFolderTimerWork timerWork;
            ws.timerWork = &timerWork;
            program.LogOnAs("pat", RoleOption::Publisher);
            StampLastActivity(ws);
            std::vector<std::string> phones;
            for (const std::string& phone : PublishedPhones(school.Shared()))
                phones.push_back(phone);
            phones.resize(kStationStudents.size());
            for (int second = 1; second <= kSeconds; ++second) {
                OneSecondOn(program.fakes.clock);
                clock.StandStill(Ms(std::chrono::seconds(second)));
                if (second % kActEvery == 0) {
                    const long n = second / kActEvery % static_cast<long>(phones.size()) + 1;
                    std::string& phone = phones[static_cast<std::size_t>(n - 1)];
                    phone = "555-" + std::to_string(second);
                    StudentRecord student(ws.store.students.Read(n));
                    student.SetPhone(phone);
                    ws.store.students.Write(n, student.Bytes());
                    ws.store.students.Flush();
                    ws.DataChanged = true;
                    StampLastActivity(ws);
                }
                if (NetworkTimerTick(ws))
                    report << "polled at " << second << "; ";
                if (second % renewal == 0)
                    ClaimTimerTick(ws, true);
                if (second % kPublishEvery == 0 && ws.DataChanged)
                    WebTimerTick(ws);
                if (ws.paths.NetUserStatus != "Publish" || !program.fakes.prompter.Texts().empty())
                    report << "at " << second << ": " << ws.paths.NetUserStatus << " "
                           << ::testing::PrintToString(program.fakes.prompter.Texts()) << "; ";
                // Stopped where the copy starts, and once more after the
                // next renewal, until the copy has decided.
                if (second == kCopyStartsAt || second == (kCopyStartsAt / renewal + 1) * renewal)
                    StopThisProcess();
            }
            ws.Sharing().PublishNow(ws, PublishMoment::Running);
            report << "\n";
            for (const std::string& phone : phones)
                report << phone << "\n";
            return 0;
        });
        ASSERT_TRUE(publisher.WaitStopped()) << publisher.Wait().report;

        // A disk image, made as the publisher runs, carries the id's file as
        // a computer of the same machine id reads it as its own.
        if (copy == Copy::DiskImage) {
            fs::copy(publishers.working, copied.working, fs::copy_options::recursive);
            WriteTextFileAtomic(copied.working / "station.id", {id});
        }
        const std::string copyComputer = copy == Copy::DiskImage ? "image" : "alpha";
        RunningChild copyRuns = Workstations::Start([&](std::ostream& report) {
            const OnComputer here(copyComputer, machine);
            const FolderClockAheadForTesting ahead = clock.Follow();
            LoggedOnStation program(copied, school.Shared());
            WatchingProgress progress(signals / "watching");
            program.ws.platform.progress = &progress;
            if (program.ws.folderLock.Take(copied.working) != WorkingFolderLock::Outcome::Taken)
                return 2;
            const std::string idBefore = StationId(program.ws);
            const std::optional<std::chrono::nanoseconds> started = FolderClockNow(school.Shared());
            program.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok, MsgAnswer::Ok});
            // How long it took to decide, on the shared folder's clock.
            const std::optional<std::chrono::nanoseconds> decided = FolderClockNow(school.Shared());
            report << Report(program) << idBefore << "\n"
                   << (started && decided
                           ? std::chrono::duration_cast<std::chrono::seconds>(*decided - *started).count()
                           : -1)
                   << "\n";
            return 0;
        });
        std::optional<ChildEnd> copyEnd;
        const bool watched = Watches(copyRuns, copyEnd);
        publisher.Continue();
        ASSERT_TRUE(publisher.WaitStopped()) << publisher.Wait().report;
        if (!copyEnd)
            copyEnd = copyRuns.Wait();
        publisher.Continue();
        const ChildEnd publisherEnd = publisher.Wait();

        EXPECT_TRUE(watched) << "the copy did not check whether the claim is renewed";
        ASSERT_TRUE(copyEnd->Passed()) << copyEnd->report;
        LoggedOn logged = ReadReport(copyEnd->report);
        ASSERT_GE(logged.told.size(), 2u) << copyEnd->report;
        const long long decidedAfter = std::stoll(logged.told.back());
        const std::string idBefore = logged.told[logged.told.size() - 2];
        logged.told.resize(logged.told.size() - 2);
        EXPECT_EQ(idBefore, id) << "the copy does not keep the id by itself: the case tests nothing";
        EXPECT_NE(logged.id, id);
        EXPECT_EQ(logged.role, "Edit");
        EXPECT_EQ(logged.told.empty() ? std::string() : logged.told.front(), kStationTakenMessage);
        EXPECT_GE(decidedAfter, 0);
        EXPECT_LE(decidedAfter, 2 * renewal) << "parted later than two renewals";

        ASSERT_TRUE(publisherEnd.Passed()) << publisherEnd.report;
        const std::vector<std::string> lines = TextFileLines(publisherEnd.report);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "") << "the publisher: " << lines.front();
        EXPECT_EQ(PublishedPhones(school.Shared()), std::vector<std::string>(lines.begin() + 1, lines.end()));
        fs::remove_all(office.working);
        fs::remove_all(other.working);
    }
}

}  // namespace
}  // namespace varsen::test
