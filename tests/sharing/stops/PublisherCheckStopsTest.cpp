// The publisher's side of the promise. The editor makes every kind of
// change its windows send, and its request file then holds each request a
// second time, as a sender stopped after a send and before it knew the
// send done sends it again. The publisher, in a process of its own started
// as the program starts, checks its requests and is stopped at every write
// of the check in turn, and killed there; then it starts again and checks
// twice more. Whatever the moment, every request is applied exactly once; a
// request applied outside the working folder's changes that a stop leaves
// in doubt is applied at most once and its sender is told it may not have
// been; and the sender is told nothing else.
#include <gtest/gtest.h>

#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/WorkFiles.h"

namespace varsen::test::once {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInDoubt = "may not have been applied";

// The files under `folder`, by their paths below it.
std::vector<std::string> NotesIn(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        files.push_back(fs::relative(it->path(), folder).string());
    return files;
}

class PublisherCheckStopsTest : public ::testing::Test {
protected:
    fs::path Root() const { return school.stations.Shared().parent_path(); }
    fs::path Kept() const { return Root() / "requests.kept"; }

    // The publisher started, then the request file put in place, then its
    // check of requests, stopped itself before the check's write `stop`
    // (none for 0); it reports how many writes the check made.
    ChildRoutine PublisherChecks(std::size_t stop) {
        return [this, stop](std::ostream& report) {
            LaunchedWorkstation publisher(school.stations[Publisher().station], Publisher());
            if (const std::string stopped = Start(publisher); !stopped.empty()) {
                report << stopped;
                return 2;
            }
            if (RenameNoReplace(Kept(), school.stations.Shared() / "ed.req") != kFileOk)
                return 3;
            std::optional<PauseAtWriteForTesting> pause;
            if (stop > 0)
                pause.emplace(stop, StopThisProcess);
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            publisher.ws.Sharing().CheckForRequests(publisher.ws);
            report << count.WritesSeen();
            return 0;
        };
    }

    // The publisher's next start and two checks more; then each change is
    // held once, or, for a request its sender was told may not have been
    // applied, at most once.
    void ExpectEachAppliedOnce() {
        {
            LaunchedWorkstation publisher(school.stations[Publisher().station], Publisher());
            ASSERT_EQ(Start(publisher), "");
            for (int check = 0; check < 2; ++check)
                publisher.ws.TickWork().PollSharedFolder(publisher.ws);
        }
        const std::vector<std::string> answers =
            ReadTextLines(school.stations.Shared() / "ed.ack").value_or(std::vector<std::string>{});
        for (const std::string& answer : answers)
            EXPECT_NE(answer.find(kInDoubt), std::string::npos) << answer;
        const fs::path home = school.Home(Publisher());
        const Held held = HeldIn(home, home / std::string(kNetNotesFolder));
        int students = kStudentCount;
        for (const ChangeKind& kind : ChangeKinds()) {
            const int times = kind.times(held);
            if (kind.mayBeInDoubt && !answers.empty())
                EXPECT_LE(times, 1) << kind.name;
            else
                EXPECT_EQ(times, 1) << kind.name << "; the sender was told "
                                    << ::testing::PrintToString(answers) << "; the notes "
                                    << ::testing::PrintToString(NotesIn(home / std::string(kNetNotesFolder)));
            students += times * kind.studentsEach;
        }
        EXPECT_EQ(static_cast<int>(held.students.size()), students);
    }

    SchoolFolders school;
};

TEST_F(PublisherCheckStopsTest, ACheckStoppedAtAnyWriteAppliesEveryRequestOnceThoughItCameTwice) {
    const NoDiskWaitsForTesting noDiskWaits;
    ASSERT_EQ(MakeSchool(school), "");
    const ChildEnd made = Workstations::Run([&](std::ostream& report) {
        LaunchedWorkstation editor(school.stations[Editor().station], Editor());
        if (const std::string stopped = Start(editor); !stopped.empty()) {
            report << stopped;
            return 2;
        }
        for (const ChangeKind& kind : ChangeKinds())
            kind.make(editor);
        return 0;
    });
    ASSERT_TRUE(made.Passed()) << made.report;
    std::vector<std::string> lines = ReadTextLines(school.stations.Shared() / "ed.req").value();
    ASSERT_GE(lines.size(), ChangeKinds().size() + 1);
    const std::vector<std::string> sent(lines.begin() + 1, lines.end());
    lines.insert(lines.end(), sent.begin(), sent.end());
    ASSERT_EQ(WriteTextFileAtomic(Kept(), lines), kFileOk);
    RemoveFile(school.stations.Shared() / "ed.req");
    const fs::path saved = Root() / "saved";
    school.Save(saved);
    const fs::path keptSaved = Root() / "requests.saved";
    fs::copy_file(Kept(), keptSaved);

    const auto putBack = [&] {
        school.PutBack(saved);
        fs::remove(Kept());
        fs::copy_file(keptSaved, Kept());
    };
    const ChildEnd whole = Workstations::Run(PublisherChecks(0));
    ASSERT_TRUE(whole.Passed()) << whole.report;
    const std::size_t writes = std::stoul(whole.report);
    ASSERT_GT(writes, sent.size());
    std::cout << "[ stops ] the check of " << 2 * sent.size() << " request lines: stopped at each of "
              << writes << " writes\n";
    ExpectEachAppliedOnce();

    for (std::size_t stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("the check stopped before write " + std::to_string(stop) + " of " +
                     std::to_string(writes));
        putBack();
        RunningChild publisher = Workstations::Start(PublisherChecks(stop));
        ASSERT_TRUE(publisher.WaitStopped()) << publisher.Wait().report;
        publisher.Kill();
        ExpectEachAppliedOnce();
    }
}

}  // namespace
}  // namespace varsen::test::once
