// A generated sweep of a school's sharing as it happens, on seeds. Three
// workstations, "office", "desk1" and "desk2" with the users pat, ed1 and
// ed2, each run as a process of its own at each of its runs, take the
// publisher's role in turn. A schedule drawn from the seed mixes:
// - changes of every kind the windows send (new students, entries, phones,
//   numbers, names, parent contacts, shared notes, an entry's code, removals,
//   new groups, new staff codes), made at any workstation, the publisher
//   included, each noted in the workstation's account of what it was told
//   (LoadSchool.h);
// - the shared folder out of reach while a workstation makes its changes,
//   and back;
// - polls, and the publisher's publications;
// - a new school day, with no publication of it yet;
// - Bump Publisher, also while the old publisher is in the middle of a
//   publication (stalled there, then going on, or killed);
// - the sharing set-up as publisher, with its bump;
// - the planned change: the publisher signs off, another logs on as
//   publisher;
// - a kill at any write of any run, and the starts after it.
// Then everything settles: each workstation starts and sends what waits,
// and the last publisher applies and publishes. Every change whose maker
// was told it was made stands exactly once in the last publication, which
// the last publisher's data is, or its maker was told it was not; nothing
// removed comes back; and nobody was told that a change was not applied,
// but of a request a stop left in doubt.
//
// VARSEN_SWEEP_SEED names the seed (tools/sweep-seeds.sh runs many), drawn
// otherwise and printed; VARSEN_SWEEP_STEPS sets the length of the schedule;
// VARSEN_SWEEP_KEEP names a folder where every folder of the school is kept
// as each run found it, one folder a step, for a person to look into.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "LoadSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "maintenance/SharingTools.h"
#include "sharing/FolderClock.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/SharingSetUp.h"
#include "store/formats/GroupFile.h"
#include "student/VideoWindow.h"
#include "support/WorkingFolder.h"

namespace varsen::test::load {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultSteps = 24;
constexpr std::size_t kStations = 3;
// The school days of a schedule, in October 2026 (Thursday, Friday, Monday).
constexpr unsigned kSchoolDays[] = {15, 16, 19};
constexpr int kLastDay = 2;
// A run killed is killed at one of its first so many writes (one that ends
// before is not killed).
constexpr std::size_t kKillWithin = 220;
// A publication stalled is stalled at one of its first so many writes.
constexpr std::size_t kStallWithin = 90;
// Every change kind, and a staff code and a group now and then.
const ChangeMix kMix{.changesPerGroup = 5, .entryCodes = true, .changesPerStaffCode = 7};
// What a user is told of a request the publisher refused.
constexpr std::string_view kNotApplied = "not applied by the publisher";
constexpr std::string_view kInDoubt = "may not have been applied";
// A run the test waits for ends long before this; a hung one is the
// progress watch's to fail (support/ProgressWatch.h).
constexpr auto kRunLimit = std::chrono::hours(24);

int StepsWanted() {
    const char* wanted = std::getenv("VARSEN_SWEEP_STEPS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : kDefaultSteps;
}

StationUser UserOf(std::size_t station, bool publisher) {
    StationUser user = Users()[station];
    user.role = publisher ? RoleOption::Publisher : RoleOption::Editor;
    user.roleWord = publisher ? "Publish" : "Edit";
    return user;
}

// One run of a workstation's program.
struct Run {
    std::size_t station = 0;
    bool publisher = false;
    int day = 0;
    int changes = 0;
    int polls = 0;
    bool close = false;
    std::size_t killAt = 0;  // stopped before this write and killed there; 0: never
    bool away = false;       // the shared folder is out of reach while it makes its changes
    // Held back as an editor at its start (another's marker stands): it bumps that publisher off.
    bool bumps = false;
    bool setsUpAsPublisher = false;  // it runs the sharing set-up as publisher after its start
    std::size_t stallPublishAt = 0;  // its publication stalls before this write (after its changes)
    // Another workstation's copy stalls: its hold on the shared folder is
    // broken at once, as one that stood past the stale age.
    bool breaksHolds = false;
};

class Sweep {
public:
    explicit Sweep(unsigned seed) : random_(seed) {}

    void MakeSchool() {
        for (std::size_t s = 0; s < kStations; ++s) {
            const StationUser& user = Users()[s];
            school_.Add(user.station);
            const fs::path home = Home(s);
            WriteWorkingFolder(home, {.students = {"Adams Ann", "Baker Bob", "Chen Cy"}});
            ASSERT_EQ(HashVerificationCodeCheaply(home / "site.dat"), kFileOk);
            ASSERT_EQ(WriteTextFileAtomic(home / "sharing.txt",
                                          {UserOf(s, s == 0).roleWord + "," + school_.Shared().string()}),
                      kFileOk);
        }
        ASSERT_EQ(WriteFileAtomic(school_.Shared() / "cntrl.csv", UserTableBytes()), kFileOk);
    }

    // The schedule: `steps` steps drawn from the seed, each done at once.
    void RunSchedule(int steps) {
        // The first publication, taken by the editors.
        Do(Run{.station = 0, .publisher = true, .polls = 1, .close = true}, "office publishes the school");
        for (std::size_t s = 1; s < kStations; ++s)
            Do(Run{.station = s, .close = true}, Users()[s].station + " starts");
        for (int step = 0; step < steps && !::testing::Test::HasFatalFailure(); ++step)
            DrawStep();
    }

    // Everything settles, and the invariant is checked.
    void SettleAndCheck() {
        trail_.push_back("-- settling");
        // Each workstation sends what waits (and takes what was published).
        for (std::size_t s = 0; s < kStations; ++s) {
            if (s != holder_)
                Do(Run{.station = s, .day = day_, .polls = 1, .close = true}, Users()[s].station + " sends");
        }
        // The last publisher applies what waits and signs off, publishing.
        Do(Run{.station = holder_, .publisher = true, .day = day_, .polls = 4, .close = true},
           Users()[holder_].station + " applies, publishes and signs off");
        ASSERT_FALSE(RequestsWait(school_.Shared()))
            << "requests still wait: " << ::testing::PrintToString(NamesIn(school_.Shared())) << Trail();

        const std::optional<PublishedStudentFile> last = FindPublishedStudentFile(school_.Shared(), "vrs26");
        ASSERT_TRUE(last);
        const fs::path holderHome = Home(holder_);
        EXPECT_EQ(Records(ResolveFileName(holderHome, "maindata.dat")), Records(last->path))
            << "the last publisher's data is not its publication" << Trail();
        const GroupFileReading groups = GroupFile(holderHome).Read();
        const std::vector<std::string> staff =
            ReadTextLines(holderHome / "teacher.dat").value_or(std::vector<std::string>{});
        Tally tally;
        for (std::size_t s = 0; s < kStations; ++s) {
            const SentLog log(school_[Users()[s].station].program / std::string(kSentLog));
            CheckEditor(last->path, school_.Shared() / "NotesVRS26", groups.groups, staff,
                        static_cast<int>(s) + 1, log.Read(), tally);
        }
        // The refusals no workstation read yet.
        for (const fs::path& ack : FilesWithExtension(school_.Shared(), ".ack")) {
            for (const std::string& line : ReadTextLines(ack).value_or(std::vector<std::string>{}))
                NoteTold(ack.filename().string(), line);
        }
        std::cout << "[ sweep ] " << tally.sent << " changes told made, " << tally.applied << " applied, "
                  << tally.notSent << " told not made, " << tally.unknown << " not told (killed); " << kills_
                  << " kills, " << stalls_ << " publications stalled, " << bumps_ << " bumps, " << setUps_
                  << " set-ups, " << logOns_ << " log-ons as publisher, " << away_
                  << " runs with the shared folder out of reach, " << day_ << " days on" << std::endl;
        EXPECT_TRUE(tally.faults.empty()) << ::testing::PrintToString(tally.faults) << Trail();
        EXPECT_EQ(tally.applied, tally.sent) << Trail();
        EXPECT_TRUE(toldNotApplied_.empty()) << ::testing::PrintToString(toldNotApplied_) << Trail();
    }

private:
    fs::path Home(std::size_t s) const { return school_[Users()[s].station].working / "vrs26"; }

    std::string Trail() const {
        std::string text = "\nthe schedule:";
        for (const std::string& step : trail_)
            text += "\n  " + step;
        return text;
    }

    // The publisher's marker stands: it runs, or was stopped or left
    // without signing off (another's start is held back).
    bool MarkerStands() const {
        return FileExistsCi(school_.Shared(), Users()[holder_].id + std::string(kPublisherMarkerExtension));
    }

    std::size_t Draw(std::size_t n) { return random_() % n; }
    bool Coin(int percent) { return static_cast<int>(Draw(100)) < percent; }
    std::size_t Other(std::size_t s) { return (s + 1 + Draw(kStations - 1)) % kStations; }

    void DrawStep() {
        const std::size_t s = Draw(kStations);
        const std::size_t other = Other(holder_);
        const int pick = static_cast<int>(Draw(100));
        if (pick < 42) {
            Work(s, false);
        } else if (pick < 50) {
            Work(s, true);
        } else if (pick < 58) {
            Run run{
                .station = s, .publisher = s == holder_, .day = day_, .polls = 1 + static_cast<int>(Draw(2))};
            Finish(run);
            Do(run, Users()[s].station + " polls");
        } else if (pick < 63) {
            if (day_ < kLastDay) {
                ++day_;
                trail_.push_back("a new school day");
            }
        } else if (pick < 73) {
            Bump(other, false);
        } else if (pick < 81) {
            Bump(other, true);
        } else if (pick < 90) {
            SetUp(other);
        } else {
            LogOn(other);
        }
    }

    // How a run ends: closed, left (as a program the power took), or killed at a write.
    void Finish(Run& run) {
        const int how = static_cast<int>(Draw(100));
        run.close = how < 45;
        if (how >= 70)
            run.killAt = 1 + Draw(kKillWithin);
    }

    void Work(std::size_t s, bool away) {
        Run run{.station = s,
                .publisher = s == holder_,
                .day = day_,
                .changes = 1 + static_cast<int>(Draw(4)),
                .polls = static_cast<int>(Draw(2)),
                .away = away};
        Finish(run);
        if (away)
            run.killAt = 0;
        Do(run, Users()[s].station +
                    (away ? " makes changes with the shared folder out of reach" : " makes changes"));
    }

    // `s` bumps the publisher off and starts as the publisher; with `stalled`,
    // while the publisher is in the middle of a publication.
    void Bump(std::size_t s, bool stalled) {
        if (!MarkerStands()) {
            LogOn(s);
            return;
        }
        ++bumps_;
        RunningChild old;
        if (stalled) {
            Run publication{.station = holder_,
                            .publisher = true,
                            .day = day_,
                            .changes = 1,
                            .stallPublishAt = 1 + Draw(kStallWithin)};
            trail_.push_back(Describe(publication, Users()[holder_].station + " publishes, stalled"));
            old = Workstations::Start(Routine(publication));
            if (!old.WaitStopped(std::chrono::steady_clock::now() + kRunLimit)) {
                Ended(old.WaitUntil(std::chrono::steady_clock::now() + kRunLimit), publication);
                old = RunningChild();
            } else {
                ++stalls_;
            }
        }
        Do(Run{.station = s, .publisher = true, .day = day_, .bumps = true, .breaksHolds = old.Running()},
           Users()[s].station + " bumps the publisher off");
        const std::size_t previous = holder_;
        holder_ = s;
        Run first{.station = s,
                  .publisher = true,
                  .day = day_,
                  .changes = static_cast<int>(Draw(3)),
                  .polls = 1,
                  .breaksHolds = old.Running()};
        Finish(first);
        Do(first, Users()[s].station + " starts as the publisher");
        if (old.Running()) {
            if (Coin(50)) {
                trail_.push_back(Users()[previous].station + " goes on from where it stalled");
                old.Continue();
                Ended(old.WaitUntil(std::chrono::steady_clock::now() + kRunLimit), Run{.station = previous});
            } else {
                trail_.push_back(Users()[previous].station + " is killed where it stalled");
                old.Kill();
                ++kills_;
            }
        }
    }

    void SetUp(std::size_t s) {
        // The set-up offers the bump only to a workstation it names for the
        // first time: one set up before bumps through the utilities.
        if (MarkerStands() && FileExistsCi(Home(s), kPublisherIdFile)) {
            Bump(s, false);
            return;
        }
        ++setUps_;
        Do(Run{.station = s, .day = day_, .setsUpAsPublisher = true},
           Users()[s].station + " is set up as publisher");
        holder_ = s;
        Run first{
            .station = s, .publisher = true, .day = day_, .changes = static_cast<int>(Draw(3)), .polls = 1};
        Finish(first);
        Do(first, Users()[s].station + " starts as the publisher");
    }

    // The planned change: the publisher signs off, `s` logs on as the publisher.
    void LogOn(std::size_t s) {
        ++logOns_;
        if (MarkerStands())
            Do(Run{.station = holder_, .publisher = true, .day = day_, .close = true},
               Users()[holder_].station + " signs off");
        holder_ = s;
        Run first{
            .station = s, .publisher = true, .day = day_, .changes = static_cast<int>(Draw(3)), .polls = 1};
        Finish(first);
        Do(first, Users()[s].station + " logs on as the publisher");
    }

    std::string Describe(const Run& run, const std::string& what) const {
        std::string text = what + " (day " + std::to_string(run.day);
        if (run.changes)
            text += ", " + std::to_string(run.changes) + " changes";
        if (run.polls)
            text += ", " + std::to_string(run.polls) + " polls";
        if (run.stallPublishAt)
            text += ", stalled before write " + std::to_string(run.stallPublishAt) + " of its publication";
        text += run.killAt  ? ", killed before write " + std::to_string(run.killAt)
                : run.close ? ", closed"
                            : ", left running";
        return text + ")";
    }

    // Runs `run` to its end, or kills it where it stopped itself.
    void Do(const Run& run, const std::string& what) {
        // For a person who looks into a failure: every folder of the school
        // as each run found it.
        if (const char* keep = std::getenv("VARSEN_SWEEP_KEEP")) {
            const fs::path before = fs::path(keep) / std::to_string(trail_.size());
            fs::remove_all(before);
            fs::create_directories(before);
            fs::copy(school_.Shared().parent_path(), before, fs::copy_options::recursive);
        }
        trail_.push_back(Describe(run, what));
        RunningChild child = Workstations::Start(Routine(run));
        const auto deadline = [] { return std::chrono::steady_clock::now() + kRunLimit; };
        if (run.away) {
            // Out of reach once it has started, and back once it made its
            // changes: a file stands in its place, so that nothing can be
            // read there or made under it, as on a share that is gone.
            const fs::path away = school_.Shared().string() + ".away";
            const auto back = [&] {
                if (!fs::exists(away))
                    return;
                fs::remove(school_.Shared());
                fs::rename(away, school_.Shared());
            };
            for (int phase = 0; phase < 2; ++phase) {
                if (!child.WaitStopped(deadline()))
                    break;
                if (phase == 0) {
                    fs::rename(school_.Shared(), away);
                    WriteFileAtomic(school_.Shared(), "");
                } else {
                    back();
                }
                child.Continue();
            }
            back();
            ++away_;
        } else if (run.killAt > 0) {
            if (child.WaitStopped(deadline())) {
                child.Kill();
                ++kills_;
                trail_.back() += " - killed";
                return;
            }
        }
        Ended(child.WaitUntil(deadline()), run);
    }

    void Ended(const ChildEnd& end, const Run& run) {
        if (!end.Passed()) {
            ADD_FAILURE() << Users()[run.station].station << "'s run did not pass ("
                          << (end.overran ? "it overran" : "code " + std::to_string(end.exitCode))
                          << "): " << end.report << Trail();
            return;
        }
        for (const std::string& line : SplitLines(end.report))
            NoteTold(Users()[run.station].station, line);
    }

    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        if (start < text.size())
            lines.push_back(text.substr(start));
        return lines;
    }

    void NoteTold(const std::string& where, const std::string& text) {
        if (text.find(kNotApplied) != std::string::npos && text.find(kInDoubt) == std::string::npos)
            toldNotApplied_.push_back(where + ": " + text);
    }

    // The run in a child process: what it was told goes to the report, one line each.
    ChildRoutine Routine(const Run& run) const {
        return [this, run](std::ostream& report) {
            const StationUser user = UserOf(run.station, run.publisher);
            LaunchedWorkstation launch(school_[user.station], user);
            launch.fakes.clock.Set(2026, 10, kSchoolDays[static_cast<std::size_t>(run.day)]);
            std::optional<PauseAtWriteForTesting> kill;
            if (run.killAt > 0)
                kill.emplace(run.killAt, StopThisProcess);
            std::optional<StaleHoldAgeForTesting> staleAtOnce;
            if (run.breaksHolds)
                staleAtOnce.emplace(std::chrono::milliseconds(0));
            const auto told = [&] {
                for (std::string text : launch.prompter.texts) {
                    std::replace(text.begin(), text.end(), '\n', ' ');
                    report << text << "\n";
                }
            };
            try {
                const std::optional<std::string> stopped = launch.Start();
                if (run.bumps) {
                    // Held back as an editor while the other's marker stands.
                    if (!stopped || !launch.loggedOn) {
                        report << "not held back: " << stopped.value_or("") << "\n";
                        told();
                        return 1;
                    }
                    launch.prompter.answers = {MsgAnswer::Yes};
                    launch.prompter.typed = {std::string(kVerificationCode)};
                    BumpPublisher(launch.ws);
                    report << "the bump did not end the program\n";
                    told();
                    return 1;
                }
                if (stopped) {
                    report << *stopped << "\n";
                    return 1;
                }
                if (run.setsUpAsPublisher) {
                    launch.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
                    launch.prompter.typed = {"Station " + user.station, std::string(kVerificationCode)};
                    if (!SetUpSharing(launch.ws, school_.Shared(), ShareAs::Publisher, false).written) {
                        report << "not set up\n";
                        told();
                        return 1;
                    }
                    told();
                    return 0;
                }
                if (run.away)
                    StopThisProcess();
                const SentLog log(school_[user.station].program / std::string(kSentLog));
                std::map<int, std::vector<Step>> steps = log.Read();
                int last = 0;
                for (const auto& [subject, of] : steps) {
                    if (subject < kGroupSubjects)
                        last = subject;
                }
                for (int change = 0; change < run.changes; ++change)
                    MakeChange(launch, log, steps, static_cast<int>(run.station) + 1, ++last, kMix);
                RecordWindowUnloaded(launch.ws);
                if (run.away)
                    StopThisProcess();
                if (run.stallPublishAt > 0) {
                    const PauseAtWriteForTesting stall(run.stallPublishAt, StopThisProcess);
                    launch.ws.Sharing().PublishNow(launch.ws, PublishMoment::Running);
                }
                for (int poll = 0; poll < run.polls; ++poll) {
                    launch.ws.TickWork().PollSharedFolder(launch.ws);
                    if (run.publisher && launch.ws.DataChanged)
                        launch.ws.TickWork().PublishOnWebTimer(launch.ws);
                }
                if (run.close)
                    launch.Close();
            } catch (const ProgramEndRequested&) {
            }
            told();
            return 0;
        };
    }

    Workstations school_;
    std::mt19937 random_;
    std::size_t holder_ = 0;
    int day_ = 0;
    int kills_ = 0, stalls_ = 0, bumps_ = 0, setUps_ = 0, logOns_ = 0, away_ = 0;
    std::vector<std::string> trail_;
    std::vector<std::string> toldNotApplied_;
};

TEST(SharingSweepTest, EveryChangeToldMadeStandsOnceWhateverTheScheduleOfRolesKillsAndDays) {
    const NoDiskWaitsForTesting noDiskWaits;
    const unsigned seed = SeedWanted("VARSEN_SWEEP_SEED");
    const int steps = StepsWanted();
    std::cout << "[ sweep ] seed " << seed << " (VARSEN_SWEEP_SEED=" << seed << " runs it again), " << steps
              << " steps" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Sweep sweep(seed);
    sweep.MakeSchool();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    sweep.RunSchedule(steps);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    sweep.SettleAndCheck();
}

}  // namespace
}  // namespace varsen::test::load
