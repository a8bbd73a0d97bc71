// A publisher stalled inside a publication (a laptop put to sleep, a share
// that hangs) while a copy of its working folder, the same station and so
// the same publisher to the shared folder, publishes the school's changes
// three times; then the stalled one goes on, and publishes once more at its
// next look. Whatever write of its publication it stood at, it seals
// nothing after the copy's publications: it takes the latest publication,
// and its own change comes back once. The latest publication holds every
// change once, the latest sequence never goes back, and no sequence ever
// names two data sets. The stalled publisher runs in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/WorkingFolderLock.h"
#include "sharing/LoggedOnStation.h"
#include "sharing/PublishSequence.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "store/changes/ChangeRoute.h"
#include "store/changes/StudentWrites.h"
#include "store/records/CurrentStudent.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The changes, each an entry of its own in a student's history: the
// office's, then the copy's three.
struct Change {
    long record;
    std::string head;  // the entry but its day
};
const std::vector<Change> kOfficesChange{{1, "Dab1 ."}};
const std::vector<Change> kCopysChanges{{2, "Dcd2 ."}, {3, "Dab3 ."}, {4, "Dcd4 ."}};

void Make(Workspace& ws, const Change& change) {
    MakeCurrent(ws.store, change.record);
    PutStudentEntry(ws, change.head + ws.dates.dj, RouteOfChange(ws));
    ws.store.CurrentRecordNumber = 0;
}

// How many times the student file's bytes hold the entry.
int Held(const std::string& bytes, const std::string& entry) {
    int times = 0;
    for (std::size_t at = 0; at + kStudentRecordLength <= bytes.size(); at += kStudentRecordLength) {
        const StudentRecord record(bytes.substr(at, kStudentRecordLength));
        for (std::size_t i = 0; i < kHistoryCells; ++i)
            times += record.Cell(i) == entry ? 1 : 0;
    }
    return times;
}

class StalePublisherTest : public ::testing::Test {
protected:
    // The office logged on as the publisher, its first publication made,
    // and its working folder copied to another computer.
    void MakeSchool(std::optional<LoggedOnStation>& office1) {
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &copy}) {
            fs::remove_all(station->working);
            fs::remove_all(station->program);
        }
        fs::create_directories(office.working);
        fs::create_directories(office.program);
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
        office1.emplace(office, school.Shared());
        ASSERT_EQ(office1->LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        office1->ws.Sharing().PublishNow(office1->ws, PublishMoment::Running);
        // A disk image of the office: its station's id as the copy reads it.
        fs::copy(office.working, copy.working, fs::copy_options::recursive);
        fs::copy(office.program, copy.program, fs::copy_options::recursive);
        WriteTextFileAtomic(copy.working / "station.id", {StationId(office1->ws)});
        seen.clear();
        latest.reset();
        Look("the office's first publication");
    }

    // The office's change and its publication, stalled before its write
    // `stop` (none for 0); then its next look publishes again.
    void OfficePublishes(LoggedOnStation& office1) {
        Make(office1.ws, kOfficesChange.front());
        office1.ws.Sharing().PublishNow(office1.ws, PublishMoment::Running);
    }

    // Every set of the shared folder and its student file: one sequence
    // never names two data sets, and the latest one never goes back.
    void Look(const std::string& when) {
        for (const auto& entry : fs::directory_iterator(school.Shared())) {
            const std::optional<PublishSequence> sequence =
                SequenceOfPublishedName(entry.path().filename().string(), "vrs26");
            const std::string ending = sequence ? PublishedSetEnding(*sequence, "vrs26") : std::string();
            if (!sequence || !fs::exists(school.Shared() / ("date" + ending)))
                continue;
            const std::string bytes = ReadFileBytes(entry.path()).value_or("");
            const auto [it, added] = seen.emplace(sequence->Text(), bytes);
            EXPECT_TRUE(added || it->second == bytes) << sequence->Text() << " names two data sets, " << when;
        }
        const std::optional<PublishedStudentFile> now = FindPublishedStudentFile(school.Shared(), "vrs26");
        ASSERT_TRUE(now) << when;
        if (latest) {
            EXPECT_FALSE(PublishedBefore(now->sequence, *latest))
                << "the latest publication went back from " << latest->Text() << " to "
                << now->sequence.Text() << ", " << when;
        }
        latest = now->sequence;
    }

    void ExpectEachChangeOnceInTheLatestPublication(const std::string& dj) {
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        ASSERT_TRUE(published);
        const std::string bytes = ReadFileBytes(published->path).value_or("");
        for (const std::vector<Change>* changes : {&kOfficesChange, &kCopysChanges}) {
            for (const Change& change : *changes)
                EXPECT_EQ(Held(bytes, change.head + dj), 1) << change.head << " in the latest publication";
        }
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& copy = school.Add("copy");
    std::map<std::string, std::string> seen;  // each sealed set's student file, by its sequence
    std::optional<PublishSequence> latest;
};

TEST_F(StalePublisherTest, APublisherStalledInItsPublicationBesideACopyOfItsFolderSealsNothingAfterIt) {
    const auto deadline = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(120); };
    std::size_t writes = 0;
    {
        std::optional<LoggedOnStation> office1;
        MakeSchool(office1);
        writes = WritesOf([&] { OfficePublishes(*office1); });
    }
    std::cout << "[ stops ] the office stalled at each of the " << writes << " writes of its publication\n";
    for (std::size_t stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("stalled before write " + std::to_string(stop) + " of " + std::to_string(writes));
        std::optional<LoggedOnStation> office1;
        MakeSchool(office1);
        RunningChild stalled = Workstations::Start([&](std::ostream&) {
            office1->fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
            {
                const PauseAtWriteForTesting pause(stop, StopThisProcess);
                LoggedOnStation::Ends([&] { OfficePublishes(*office1); });
            }
            // Its next look: the web timer's publication.
            LoggedOnStation::Ends(
                [&] { office1->ws.Sharing().PublishNow(office1->ws, PublishMoment::Running); });
            return 0;
        });
        ASSERT_TRUE(stalled.WaitStopped(deadline())) << stalled.WaitUntil(deadline()).report;
        {
            // The office stands still past the claim's age: the copy takes
            // its station over, and with it the publisher's marker.
            for (const auto& entry : fs::directory_iterator(school.Shared())) {
                if (entry.path().extension() == kStationClaimExtension)
                    fs::last_write_time(entry.path(),
                                        fs::file_time_type::clock::now() - std::chrono::minutes(10));
            }
            LoggedOnStation copy1(copy, school.Shared());
            ASSERT_EQ(copy1.ws.folderLock.Take(copy.working), WorkingFolderLock::Outcome::Taken);
            ASSERT_EQ(ClaimStation(copy1.ws, school.Shared()), StationClaim::Held);
            ASSERT_EQ(copy1.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
            ASSERT_EQ(copy1.ws.paths.NetUserStatus, "Publish");
            for (const Change& change : kCopysChanges) {
                Make(copy1.ws, change);
                copy1.ws.Sharing().PublishNow(copy1.ws, PublishMoment::Running);
                Look("the copy published " + change.head);
            }
            stalled.Continue();
            ASSERT_TRUE(stalled.WaitUntil(deadline()).Passed());
            Look("the office went on");
            copy1.ws.Sharing().CheckForRequests(copy1.ws);
            copy1.ws.Sharing().PublishNow(copy1.ws, PublishMoment::Running);
            Look("the copy looked again");
        }
        ExpectEachChangeOnceInTheLatestPublication(office1->ws.dates.dj);
    }
}

}  // namespace
}  // namespace varsen::test
