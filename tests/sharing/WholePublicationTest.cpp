// A publication is seen whole or not at all: the publisher stopped at any of
// its writes, or killed at any moment in a process of its own, leaves the
// published set as it was or the new one whole, for every workstation's next
// download and for its own next start; and a download stopped at any of its
// writes leaves the old set or the new one in its working folder once the
// next start has finished what it left.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>

#include "FolderSnapshot.h"
#include "SharingStation.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "base/Text.h"
#include "sharing/StationMarkers.h"
#include "store/EndProgram.h"
#include "store/records/StudentRecord.h"
#include "support/StoppedRun.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Answers every box with its default: a workstation stopped part way may
// tell of a write that failed, which is not what these tests look at.
class QuietPrompter : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override { return DefaultAnswer(request); }
    std::optional<std::string> Input(const InputRequest&) override { return std::nullopt; }
    void Beep() override {}
};

// A launch of a workstation whose messages are all answered with their
// default. The publisher shares without a log-on, as "Office1".
struct Station : SharingStation {
    Station(const Workstation& folders, const fs::path& shared) : SharingStation(folders, shared) {
        ws.platform.prompter = &quiet;
    }
    // The publisher's publication, as its sign-off makes it.
    void Publish() {
        ws.paths.NetUserStatus = "pub";
        ws.Sharing().PublishNow(ws, PublishMoment::ShutDown);
    }

    QuietPrompter quiet;
};

// Generation g of the publisher's data: the first student's number, the
// second record of the extension file and the group file all say "G" + g,
// so that a set made of two publications shows.
void WriteGeneration(const fs::path& folder, int g) {
    const std::string mark = "G" + std::to_string(g);
    std::string students = ReadFileBytes(folder / "maindata.dat").value();
    StudentRecord first(students.substr(0, kStudentRecordLength));
    first.SetStudentNumber(mark);
    students.replace(0, kStudentRecordLength, first.Bytes());
    std::string extensions = ReadFileBytes(folder / "extend.dat").value();
    std::string record = mark;
    record.resize(kExtensionRecordLength, ' ');
    extensions.resize(kExtensionRecordLength);
    extensions += record;
    ASSERT_EQ(WriteFileAtomic(folder / "maindata.dat", students, Flush::Later), kFileOk);
    ASSERT_EQ(WriteFileAtomic(folder / "extend.dat", extensions, Flush::Later), kFileOk);
    ASSERT_EQ(WriteTextFileAtomic(folder / "flag.dat", {mark}, Flush::Later), kFileOk);
}

// The generations the three files of a data set say; one for a whole set.
std::set<std::string> Generations(const fs::path& folder) {
    std::set<std::string> found;
    const std::string students = ReadFileBytes(folder / "maindata.dat").value_or("");
    const std::string extensions = ReadFileBytes(folder / "extend.dat").value_or("");
    found.insert(TrimBlanks(StudentRecord(students.substr(0, kStudentRecordLength)).StudentNumber()));
    found.insert(TrimBlanks(extensions.substr(kExtensionRecordLength, kExtensionRecordLength)));
    found.insert(ReadTextLines(folder / "flag.dat").value_or(std::vector<std::string>{""}).front());
    return found;
}

std::string Text(const std::set<std::string>& generations) {
    std::string text;
    for (const std::string& g : generations)
        text += (text.empty() ? "" : " ") + g;
    return text;
}

// The publisher "office" and the editor "room12" over one shared folder,
// generation 1 published.
class WholePublicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWorkingFolder(office.working);
        WriteWorkingFolder(room.working);
        ASSERT_EQ(
            WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()}),
            kFileOk);
        ASSERT_EQ(WriteTextFileAtomic(office.working / "myID.txt", {"Office1"}), kFileOk);
        ASSERT_EQ(WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"}), kFileOk);
        // Posted by an earlier run of the office's program, which every
        // publication here, in this process or another, takes for its own.
        ASSERT_EQ(WriteTextFileAtomic(
                      school.Shared() / "Office1.pub",
                      {PublisherMarkerStamp(StationId(Station(office, school.Shared()).ws), "an ended run")}),
                  kFileOk);
        WriteGeneration(office.working, 1);
        Station(office, school.Shared()).Publish();
        ASSERT_EQ(Station(room, school.Shared()).Download(), CopyOutcome::Copied);
        ASSERT_EQ(Text(Generations(room.working)), "G1");
    }

    // The record and group files of a working folder.
    static Files DataSet(const fs::path& folder) {
        Files files;
        for (const char* name : {"maindata.dat", "extend.dat", "flag.dat"})
            files[name] = ReadFileBytes(folder / name).value_or("");
        return files;
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& room = school.Add("room12");
};

TEST_F(WholePublicationTest, APublisherStoppedAtAnyWriteLeavesTheOldSetOrTheNewWhole) {
    WriteGeneration(office.working, 2);
    const Files shared = Snapshot(school.Shared());
    const Files publisher = Snapshot(office.working);
    const Files editor = Snapshot(room.working);
    auto publish = [&] {
        try {
            Station(office, school.Shared()).Publish();
        } catch (const ProgramEndRequested&) {
        }
    };
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        publish();
        writes = count.WritesSeen();
    }
    ASSERT_GT(writes, 10u);
    std::set<std::string> seen;
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(writes) + " writes");
        Restore(school.Shared(), shared);
        Restore(office.working, publisher);
        Restore(room.working, editor);
        {
            CrashAfterWritesForTesting crash(stop);
            publish();
        }
        // The editor's next download takes a whole set, the old or the new.
        ASSERT_EQ(Station(room, school.Shared()).Download(), CopyOutcome::Copied);
        const std::set<std::string> downloaded = Generations(room.working);
        ASSERT_EQ(downloaded.size(), 1u) << Text(downloaded);
        seen.insert(*downloaded.begin());
        // The publisher's next start takes nothing over its own data...
        const Files own = DataSet(office.working);
        Station(office, school.Shared()).Start();
        EXPECT_EQ(DataSet(office.working), own);
        // ... and its next publication reaches the editor whole.
        publish();
        ASSERT_EQ(Station(room, school.Shared()).Download(), CopyOutcome::Copied);
        EXPECT_EQ(Text(Generations(room.working)), "G2");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"G1", "G2"})) << "the stops fall before and after the switch";
}

TEST_F(WholePublicationTest, ADownloadStoppedAtAnyWriteLeavesTheOldSetOrTheNewOnceTheNextStartFinishesIt) {
    WriteGeneration(office.working, 2);
    Station(office, school.Shared()).Publish();
    const Files editor = Snapshot(room.working);
    std::size_t writes = 0;
    {
        CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
        Station(room, school.Shared()).Download();
        writes = count.WritesSeen();
    }
    std::set<std::string> seen;
    for (std::size_t stop = 0; stop < writes; ++stop) {
        SCOPED_TRACE("stopped after " + std::to_string(stop) + " of " + std::to_string(writes) + " writes");
        Restore(room.working, editor);
        {
            CrashAfterWritesForTesting crash(stop);
            try {
                Station(room, school.Shared()).Download();
            } catch (const ProgramEndRequested&) {
                // A switch cut short ends the program: the next start finishes it.
            }
        }
        EXPECT_GE(FinishInterruptedCopy(room.working), 0);
        const std::set<std::string> found = Generations(room.working);
        ASSERT_EQ(found.size(), 1u) << Text(found);
        seen.insert(*found.begin());
        EXPECT_FALSE(fs::exists(room.working / "copyswitch.dat"));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"G1", "G2"}));
}

// The disk is waited for once the set is staged and once it is switched,
// not once a file.
TEST_F(WholePublicationTest, APublicationAndADownloadEachWaitForTheDiskTwice) {
    WriteGeneration(office.working, 2);
    Station publisher(office, school.Shared());
    publisher.ws.paths.NetUserStatus = "pub";
    CloseAllFiles(publisher.ws);
    {
        CountFlushesForTesting flushes;
        EXPECT_EQ(CopyDataSet(publisher.ws, office.working, school.Shared(), publisher.view).outcome,
                  CopyOutcome::Copied);
        EXPECT_EQ(flushes.Flushes(), 2u);
    }
    Station editor(room, school.Shared());
    CountFlushesForTesting flushes;
    EXPECT_EQ(editor.Download(), CopyOutcome::Copied);
    EXPECT_EQ(flushes.Flushes(), 2u);
}

// The publisher in a process of its own, publishing generation after
// generation, killed at random writes of its second publication (any write
// is a moment it may be killed at: it stops itself there and is killed
// where it stands); after each kill the editor's next download and the
// publisher's next start run in fresh processes.
TEST_F(WholePublicationTest, APublisherKilledAtRandomMomentsNeverLeavesAHalfSet) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The writes of one generation written and published.
    const auto publishNext = [&] {
        const std::string last = ReadTextLines(office.working / "flag.dat").value().front();
        WriteGeneration(office.working, std::stoi(last.substr(1)) + 1);
        Station(office, school.Shared()).Publish();
    };
    ASSERT_TRUE(Workstations::Run([&](std::ostream&) {
                    WriteGeneration(office.working, 2);
                    Station(office, school.Shared()).Publish();
                    return 0;
                }).Passed());
    const ChildEnd counted = Workstations::Run([&](std::ostream& report) {
        report << WritesOf(publishNext);
        return 0;
    });
    ASSERT_TRUE(counted.Passed()) << counted.report;
    const std::size_t writes = std::stoul(counted.report);
    ASSERT_GE(writes, 4u);
    int kills = 0;
    std::set<std::string> downloaded;
    for (int round = 0; round < 16; ++round) {
        const std::size_t stopAt = writes + 1 + random() % writes;
        SCOPED_TRACE("killed before write " + std::to_string(stopAt) + " of " + std::to_string(writes) +
                     " a publication");
        RunningChild publisher = Workstations::Start([&](std::ostream&) {
            PauseAtWriteForTesting stop(stopAt, StopThisProcess);
            for (;;)
                publishNext();
            return 0;
        });
        ASSERT_TRUE(publisher.WaitStopped()) << publisher.Wait().report;
        kills += publisher.Kill().killed ? 1 : 0;

        const ChildEnd download = Workstations::Run([&](std::ostream& report) {
            if (Station(room, school.Shared()).Download() != CopyOutcome::Copied) {
                report << "the download did not copy";
                return 1;
            }
            const std::set<std::string> found = Generations(room.working);
            report << Text(found);
            return found.size() == 1 ? 0 : 2;
        });
        ASSERT_TRUE(download.Passed()) << download.report;
        downloaded.insert(download.report);

        const ChildEnd restart = Workstations::Run([&](std::ostream& report) {
            const Files own = DataSet(office.working);
            Station(office, school.Shared()).Start();
            if (DataSet(office.working) == own)
                return 0;
            report << "the start took the shared data over its own";
            return 1;
        });
        ASSERT_TRUE(restart.Passed()) << restart.report;
    }
    EXPECT_EQ(kills, 16);
    EXPECT_GE(downloaded.size(), 2u) << "the publisher published between the kills";
}

}  // namespace
}  // namespace varsen::test
