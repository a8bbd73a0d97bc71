// Three workstations of one school as separate processes over one shared
// folder: the publisher "pat" and the editors "ed1" and "ed2", each in its
// own working and program folder, each started and logged on as the program
// starts. The editors send every kind of request their windows send,
// through the routines the windows call: new students with an entry and a
// phone, and later number and name changes, parent contacts, shared notes
// and removals of those students, and new groups (no workstation begins
// with a group file). Every few changes an editor's network tick reads its
// notices and takes each new publication, comparing its students with the
// publisher's list first. The publisher applies and publishes as its
// timers do, without their idle wait. Any workstation is killed (SIGKILL)
// at random moments and started again. In the middle of the run the
// publisher changes, and a new school day begins with it, which no
// publication holds yet: one of the kills is the publisher's, and "pat"
// then logs on at another workstation, the library, which is held back as
// another publisher's while the killed one's marker stands, makes a few
// changes as an editor (their requests wait: the office is gone), bumps it
// (Utilities, Bump Publisher) and publishes from then on; the requests the
// office had seen must not be applied again there, nor the library's own.
// The publisher, at the office and then at the library, makes changes of
// its own between its ticks. At the end every student is held once, under
// its latest number and name, with every entry once; every change a
// workstation (an editor or a publisher) was told it made is in the last
// publication; every new group is in the group file once; every editor's
// next start brings the last publication, and the user table is whole.
//
// VARSEN_LOAD_REQUESTS sets how many requests the editors send (a few
// thousand by default). The kills and their moments come from a seed, which
// the test prints and VARSEN_LOAD_SEED sets (tools/load-seeds.sh runs the
// test on many seeds); without it each run draws its own. The kills come with the editors' progress, not
// with the clock, so that a slow machine meets as many as a fast one. A
// kill leaves everything a process wrote in the system's cache, whether
// the process waited for the disk or not; only a lost power would tell the
// two apart. So the workstations do not wait for the disk here, and spend
// the test's time on what it checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include "LoadSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "maintenance/SharingTools.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/requests/RequestFile.h"
#include "store/formats/GroupFile.h"
#include "store/formats/Secrets.h"
#include "student/VideoWindow.h"
#include "support/ProgressWatch.h"
#include "support/WorkingFolder.h"

namespace varsen::test::load {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultRequests = 2100;
// Made by the test when the editors are done: the publisher applies what
// waits, publishes and closes.
constexpr std::string_view kStopFile = "load-stop";
// An editor's network tick comes every so many of its changes.
constexpr int kChangesPerTick = 4;
// A kill comes after the editors logged a random number of lines more,
// between these (a line is about this many bytes); the publisher's tick
// after this many.
constexpr std::uintmax_t kKillAfterLeast = 40, kKillAfterMost = 160, kLogLineBytes = 14;
constexpr std::uintmax_t kLinesPerPublisherTick = 40;
// Past this many requests the gaps between kills grow with the count: every
// start reads the whole data set, which grows with the requests, and some
// sixty kills at any count kill each workstation many times over.
constexpr int kRequestsPerKillGapStep = 4200;
// The kill that is the publisher's, after which the library publishes.
constexpr int kPublisherChangeAtKill = 5;
inline constexpr std::string_view kNewPublisherStation = "library";
// A run the test waits for ends long before this; a hung one is the
// progress watch's to fail (support/ProgressWatch.h).
constexpr auto kNoLimit = 24h;

int RequestsWanted() {
    const char* wanted = std::getenv("VARSEN_LOAD_REQUESTS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : kDefaultRequests;
}

fs::path Home(const Workstations& school, const StationUser& user) {
    return school[user.station].working / std::string(kYearFolder);
}

// The school day: the day of the first start, and from the change of
// publisher on the next (a new day that no publication holds yet). The
// test writes it into the day file; each start reads it.
constexpr std::string_view kDayFile = "load-day";
constexpr unsigned kFirstDay = 15, kNextDay = 16;  // of October 2026
fs::path DayFile(const Workstations& school) {
    return school.Shared().parent_path() / std::string(kDayFile);
}

// The start of a workstation's program on the school day.
std::optional<std::string> StartOnTheDay(const Workstations& school, LaunchedWorkstation& launch) {
    launch.fakes.clock.Set(2026, 10, fs::exists(DayFile(school)) ? kNextDay : kFirstDay);
    return launch.Start();
}

// The changes a workstation makes whose number follows those of its account.
int NextChange(const std::map<int, std::vector<Step>>& steps) {
    int last = 0;
    for (const auto& [subject, of] : steps) {
        if (subject < kGroupSubjects)
            last = subject;
    }
    return last + 1;
}

// The publishers' own changes: no group (the letters are the editors').
constexpr ChangeMix kPublisherMix{.changesPerGroup = 1 << 30};
// The numbers of the publishers' accounts, after the editors'.
constexpr int kOfficeNumber = 3, kLibraryNumber = 4;
// Changes the library makes as an editor before it takes the role, which
// wait in the request file the stopped office never takes.
constexpr int kChangesBeforeTheRole = 3;

// Makes changes until the editor has tried `requests` requests, counting
// those of its earlier runs, then closes.
int RunEditor(const Workstations& school, const StationUser& user, int editor, int requests,
              std::ostream& report) {
    LaunchedWorkstation launch(school[user.station], user);
    if (const std::optional<std::string> stopped = StartOnTheDay(school, launch)) {
        report << user.id << ": " << *stopped;
        return 1;
    }
    const SentLog log(school[user.station].program / std::string(kSentLog));
    std::map<int, std::vector<Step>> steps = log.Read();
    int tried = 0;
    for (const auto& [subject, of] : steps)
        tried += static_cast<int>(of.size());
    for (int change = NextChange(steps); tried < requests; ++change) {
        tried += MakeChange(launch, log, steps, editor, change);
        if (change % kChangesPerTick == 0) {
            // The network timer's tick, the record windows closed: refusals,
            // and the new data after a publication.
            RecordWindowUnloaded(launch.ws);
            const std::size_t shown = launch.prompter.texts.size();
            launch.ws.TickWork().PollSharedFolder(launch.ws);
            for (const std::string& text : launch.MessagesSince(shown))
                report << user.id << " was told: " << text << "\n";
        }
    }
    launch.Close();
    return 0;
}

// The bytes of the editors' logs so far: how far they are.
std::uintmax_t EditorsLogged(const Workstations& school) {
    std::uintmax_t bytes = 0;
    for (std::size_t i = 1; i < Users().size(); ++i) {
        std::error_code ec;
        const std::uintmax_t size =
            fs::file_size(school[Users()[i].station].program / std::string(kSentLog), ec);
        bytes += ec ? 0 : size;
    }
    return bytes;
}

// The publisher's work: between its ticks, a change of its own now and
// then (noted in its account, `number`), as its user makes them.
int RunPublisher(const Workstations& school, const StationUser& user, int number, std::ostream& report) {
    LaunchedWorkstation launch(school[user.station], user);
    if (const std::optional<std::string> stopped = StartOnTheDay(school, launch)) {
        report << user.id << ": " << *stopped;
        return 1;
    }
    Workspace& ws = launch.ws;
    const SentLog log(school[user.station].program / std::string(kSentLog));
    std::map<int, std::vector<Step>> steps = log.Read();
    const fs::path stop = school.Shared().parent_path() / std::string(kStopFile);
    std::uintmax_t tickAt = 0;
    for (;;) {
        const bool last = fs::exists(stop);
        // The network timer's poll, then the web timer's publication; as a
        // publisher's idle ticks do, each takes what a number of changes
        // sent meanwhile, however fast the editors send them.
        if (last || EditorsLogged(school) >= tickAt) {
            tickAt = EditorsLogged(school) + kLogLineBytes * kLinesPerPublisherTick;
            if (!last) {
                MakeChange(launch, log, steps, number, NextChange(steps), kPublisherMix);
                RecordWindowUnloaded(ws);
            }
            ws.TickWork().PollSharedFolder(ws);
            if (ws.DataChanged)
                ws.TickWork().PublishOnWebTimer(ws);
        }
        if (last && !RequestsWait(school.Shared()))
            break;
        std::this_thread::sleep_for(10ms);
    }
    launch.Close();
    return 0;
}

// The publisher at a workstation that takes the role over: while another
// publisher's marker stands, its start is held back as an editor's (and
// brings the last publication); its user makes a few changes as an
// editor's, whose requests wait (the office that would take them is
// stopped for good), then bumps the other publisher off, which ends the
// program, and starts again as the publisher, whose data holds those
// changes.
int RunNewPublisher(const Workstations& school, const StationUser& user, std::ostream& report) {
    {
        LaunchedWorkstation launch(school[user.station], user);
        const std::optional<std::string> stopped = StartOnTheDay(school, launch);
        if (stopped && launch.loggedOn && launch.ws.paths.NetUserStatus != user.roleWord) {
            const SentLog log(school[user.station].program / std::string(kSentLog));
            std::map<int, std::vector<Step>> steps = log.Read();
            for (int change = 0; change < kChangesBeforeTheRole; ++change)
                MakeChange(launch, log, steps, kLibraryNumber, NextChange(steps), kPublisherMix);
            RecordWindowUnloaded(launch.ws);
            launch.prompter.answers = {MsgAnswer::Yes};
            launch.prompter.typed = {std::string(kVerificationCode)};
            try {
                const BumpOutcome outcome = BumpPublisher(launch.ws);
                report << user.id << " at " << user.station << " could not bump the publisher off ("
                       << static_cast<int>(outcome) << "): " << launch.Messages();
                return 1;
            } catch (const ProgramEndRequested&) {
            }
        } else if (stopped) {
            report << user.id << " at " << user.station << ": " << *stopped;
            return 1;
        } else {
            launch.Close();
        }
    }
    return RunPublisher(school, user, kLibraryNumber, report);
}

// Starts a workstation and closes it again: its start-up's work.
int StartAndClose(const Workstations& school, const StationUser& user, std::ostream& report) {
    LaunchedWorkstation launch(school[user.station], user);
    if (const std::optional<std::string> stopped = StartOnTheDay(school, launch)) {
        report << user.id << ": " << *stopped;
        return 1;
    }
    launch.Close();
    return 0;
}

// How a run that did not pass ended, for the test's message.
std::string HowItEnded(const ChildEnd& end) {
    if (end.overran)
        return "it was still running at its time limit: ";
    if (end.exited)
        return "it ended with code " + std::to_string(end.exitCode) + ": ";
    return "it was stopped by a signal: ";
}

std::vector<std::string> LastLines(const fs::path& file, std::size_t count) {
    std::vector<std::string> lines = ReadTextLines(file).value_or(std::vector<std::string>{});
    if (lines.size() > count)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

TEST(SharingLoadTest, EveryRequestSentIsAppliedOnceThroughKillsOfAnyWorkstation) {
    const NoDiskWaitsForTesting noDiskWaits;
    const int requests = RequestsWanted();
    const int requestsEach = (requests + 1) / 2;
    const unsigned seed = SeedWanted("VARSEN_LOAD_SEED");
    std::cout << "[ load ] seed " << seed << " (VARSEN_LOAD_SEED=" << seed << " runs it again)" << std::endl;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    Workstations school;
    StationUser newPublisher = Users()[0];
    newPublisher.station = std::string(kNewPublisherStation);
    std::vector<StationUser> stationUsers = Users();
    stationUsers.push_back(newPublisher);
    for (const StationUser& user : stationUsers) {
        school.Add(user.station);
        WriteWorkingFolder(Home(school, user), {.students = {"Adams Ann", "Baker Bob", "Chen Cy"}});
        ASSERT_EQ(HashVerificationCodeCheaply(Home(school, user) / "site.dat"), kFileOk);
        ASSERT_EQ(WriteTextFileAtomic(Home(school, user) / "sharing.txt",
                                      {user.roleWord + "," + school.Shared().string()}),
                  kFileOk);
    }
    const std::string table = UserTableBytes();
    ASSERT_EQ(WriteFileAtomic(school.Shared() / "cntrl.csv", table), kFileOk);

    // The publisher, at the office until the change of publisher, at the library after it.
    bool publisherChanged = false;
    const auto routine = [&](std::size_t index) -> ChildRoutine {
        const StationUser& user = Users()[index];
        if (index == 0 && publisherChanged) {
            return [&school, &newPublisher](std::ostream& report) {
                return RunNewPublisher(school, newPublisher, report);
            };
        }
        if (index == 0)
            return [&school, &user](std::ostream& report) {
                return RunPublisher(school, user, kOfficeNumber, report);
            };
        return [&school, &user, index, requestsEach](std::ostream& report) {
            return RunEditor(school, user, static_cast<int>(index), requestsEach, report);
        };
    };
    // The publisher's first start and close publish the school before the editors start.
    ASSERT_TRUE(Workstations::Run(
                    [&](std::ostream& report) { return StartAndClose(school, Users()[0], report); }, kNoLimit)
                    .Passed());

    const auto began = Clock::now();
    std::vector<RunningChild> running(Users().size());
    std::vector<bool> done(Users().size(), false);
    std::vector<std::string> reports;
    for (std::size_t i = 0; i < running.size(); ++i)
        running[i] = Workstations::Start(routine(i));
    int kills = 0, restarts = 0, failedStarts = 0;
    const auto sentSoFar = [&school] { return EditorsLogged(school); };
    const std::uintmax_t killGapScale =
        static_cast<std::uintmax_t>(std::max(1, requests / kRequestsPerKillGapStep));
    const auto nextKillAt = [&] {
        return sentSoFar() + killGapScale * kLogLineBytes *
                                 (kKillAfterLeast + random() % (kKillAfterMost - kKillAfterLeast));
    };
    std::uintmax_t killAt = nextKillAt();
    std::uintmax_t sent = 0;
    while (!(done[1] && done[2])) {
        // The progress the watch sees: a workstation that starts again and
        // again and sends nothing stands still.
        if (const std::uintmax_t now = sentSoFar(); now > sent) {
            sent = now;
            NoteProgress("the editors sent requests");
        }
        for (std::size_t i = 0; i < running.size(); ++i) {
            if (std::optional<ChildEnd> end = running[i].Ended()) {
                if (!end->report.empty())
                    reports.push_back(end->report);
                if (end->Passed() && i > 0) {
                    done[i] = true;
                    continue;
                }
                if (!end->Passed()) {
                    ++failedStarts;
                    reports.push_back(Users()[i].id + " ended with code " + std::to_string(end->exitCode));
                }
                running[i] = Workstations::Start(routine(i));
                ++restarts;
            }
        }
        if (sentSoFar() >= killAt) {
            const bool changePublisher = !publisherChanged && kills + 1 == kPublisherChangeAtKill;
            const std::size_t victim = changePublisher ? 0 : random() % running.size();
            if (running[victim].Running()) {
                const ChildEnd end = running[victim].Kill();
                if (changePublisher) {
                    publisherChanged = true;
                    // The next school day begins with the change of publisher.
                    EXPECT_EQ(WriteFileAtomic(DayFile(school), ""), kFileOk);
                }
                if (end.killed) {
                    ++kills;
                    running[victim] = Workstations::Start(routine(victim));
                    ++restarts;
                } else if (!end.report.empty()) {
                    reports.push_back(end.report);
                }
                if (end.exited && end.Passed() && victim > 0)
                    done[victim] = true;
            }
            killAt = nextKillAt();
        }
        std::this_thread::sleep_for(5ms);
    }

    // The publisher applies what waits, publishes and closes; no more kills.
    ASSERT_EQ(WriteFileAtomic(school.Shared().parent_path() / std::string(kStopFile), ""), kFileOk);
    ChildEnd publisher = running[0].WaitUntil(Clock::now() + kNoLimit);
    if (!publisher.Passed()) {
        reports.push_back(publisher.report);
        publisher = Workstations::Run(routine(0), kNoLimit);
    }
    ASSERT_TRUE(publisher.Passed())
        << HowItEnded(publisher) << publisher.report << "; the shared folder holds "
        << ::testing::PrintToString(NamesIn(school.Shared())) << "; the publisher's event log ends "
        << ::testing::PrintToString(
               LastLines(Home(school, publisherChanged ? newPublisher : Users()[0]) / "Log.dat", 12))
        << ::testing::PrintToString(reports);
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - began);

    // Every editor starts again and takes the last publication.
    const std::optional<PublishedStudentFile> last = FindPublishedStudentFile(school.Shared(), kYearFolder);
    ASSERT_TRUE(last);
    for (std::size_t i = 1; i < Users().size(); ++i) {
        const ChildEnd start = Workstations::Run(
            [&, i](std::ostream& report) { return StartAndClose(school, Users()[i], report); }, kNoLimit);
        EXPECT_TRUE(start.Passed()) << Users()[i].id << ": " << start.report;
        EXPECT_EQ(Records(ResolveFileName(Home(school, Users()[i]), "maindata.dat")), Records(last->path))
            << Users()[i].id << "'s student file is not the last publication";
    }

    EXPECT_TRUE(publisherChanged) << "the run ended before the change of publisher";
    const fs::path finalPublisher = Home(school, publisherChanged ? newPublisher : Users()[0]);
    const GroupFileReading groups = GroupFile(finalPublisher).Read();
    const std::vector<std::string> staff =
        ReadTextLines(finalPublisher / "teacher.dat").value_or(std::vector<std::string>{});
    EXPECT_EQ(groups.error, kFileOk) << "the publisher's group file";
    Tally tally;
    const fs::path notes = school.Shared() / ("Notes" + UpperAscii(std::string(kYearFolder)));
    for (std::size_t i = 1; i < Users().size(); ++i) {
        const SentLog log(school[Users()[i].station].program / std::string(kSentLog));
        CheckEditor(last->path, notes, groups.groups, staff, static_cast<int>(i), log.Read(), tally);
    }
    // The changes made at the office as the publisher, and at the library
    // (as an editor before it took the role, then as the publisher).
    for (const auto& [station, number] :
         {std::pair{Users()[0].station, kOfficeNumber}, std::pair{newPublisher.station, kLibraryNumber}}) {
        const SentLog log(school[station].program / std::string(kSentLog));
        CheckEditor(last->path, notes, groups.groups, staff, number, log.Read(), tally);
    }
    // The user table is whole and free.
    EXPECT_EQ(ReadFileBytes(school.Shared() / "cntrl.csv"), table);
    EXPECT_FALSE(fs::exists(school.Shared() / "cntrl.hld"));

    std::cout << "[ load ] " << tally.sent << " requests told sent, " << tally.applied << " applied, "
              << tally.notSent << " not sent, " << tally.unknown << " not known (killed while sending); "
              << kills << " kills, " << restarts << " starts after a kill or an end, " << failedStarts
              << " runs that failed; " << last->sequence.number << " publications on the last day; "
              << elapsed.count() << " s\n";
    EXPECT_GE(tally.sent + tally.notSent + tally.unknown, requests);
    EXPECT_TRUE(tally.faults.empty()) << ::testing::PrintToString(tally.faults);
    EXPECT_EQ(tally.applied, tally.sent);
    EXPECT_EQ(failedStarts, 0) << ::testing::PrintToString(reports);
    EXPECT_GE(kills, 10);
    for (const std::string& report : reports)
        std::cout << "[ load ] " << report << "\n";
}

}  // namespace
}  // namespace varsen::test::load
