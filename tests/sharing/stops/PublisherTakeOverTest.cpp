// A publisher stopped for good after it applied requests and before a
// publication held them, and "pat" taking the role over at another
// workstation (Utilities, Bump Publisher) with the data of the last
// publication: the requests the stopped publisher applied are in its data
// alone, so the files it applied stay in the shared folder until a
// publication holds them, and the new publisher applies from them what its
// data lacks. Whatever write of the check the stop fell on, each request is
// held exactly once in the new publisher's data and in its publication,
// each refusal told once, and nothing is left waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/SharingTools.h"
#include "sharing/FolderClock.h"
#include "sharing/LoggedOnStation.h"
#include "sharing/PublishSequence.h"
#include "sharing/requests/RequestFile.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// The students the editor's requests leave, each once.
const std::vector<std::string> kSentStudents{"Zorn Alan", "Young Bo", "Xu Cy"};

// The editor's requests the publisher refuses, each told by its time: a
// phone and a name of a student nobody has (the name a line applied in a
// change of its own).
const std::vector<std::string> kRefusedAt{"9:31:00 AM", "9:32:00 AM"};

// The editor's request file, each request with its identity: three new
// students, the first given another number and then renamed under it (each
// a line applied in a change of its own and marked done in the progress;
// the second finds the student only once the first is applied), and the
// two refused among them.
std::vector<std::string> EditorsRequests() {
    struct Sent {
        std::string code;
        std::vector<std::string> payload;
        std::string time = "9:30:00 AM";
    };
    const std::vector<Sent> requests{{"ADD", {"Zorn Al", "7", "", "3001", "abc", "def", ""}},
                                     {"BIO", {"p[3999]555-0100"}, kRefusedAt[0]},
                                     {"BIO", {"i[3001]3009"}},
                                     {"BIO", {"n[3009]Zorn Alan"}},
                                     {"BIO", {"n[3998]Nobody Here"}, kRefusedAt[1]},
                                     {"ADD", {"Young Bo", "7", "", "3002", "abc", "def", ""}},
                                     {"ADD", {"Xu Cy", "7", "", "3003", "abc", "def", ""}}};
    std::vector<std::string> lines{std::string(kRequestFileHeader)};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const RequestLine request{.code = requests[i].code,
                                  .date = "10/15/2026",
                                  .time = requests[i].time,
                                  .senderId = "ed",
                                  .stationUser = "His/Her",
                                  .replyFlag = "no",
                                  .payload = requests[i].payload,
                                  .id = "run1-" + std::to_string(i + 1)};
        lines.push_back(RequestFileLine(request));
    }
    return lines;
}

// The request files of the shared folder, under any of their names.
std::vector<std::string> RequestFilesLeft(const fs::path& shared) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(shared)) {
        const std::string name = entry.path().filename().string();
        for (const std::string_view ending : {".req", ".rex", ".rxx", ".rxx.old", ".rxa", ".rxp"}) {
            if (name.ends_with(ending))
                left.push_back(name);
        }
    }
    return left;
}

class PublisherTakeOverTest : public ::testing::Test {
protected:
    // The school as the office's check finds it: the office logged on as
    // the publisher and published, the editor's requests waiting.
    void MakeSchool(std::optional<LoggedOnStation>& office1) {
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &library}) {
            fs::remove_all(station->working);
            fs::create_directories(station->working);
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        }
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
        office1.emplace(office, school.Shared());
        ASSERT_EQ(office1->LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        office1->ws.Sharing().PublishNow(office1->ws, PublishMoment::Running);
        ASSERT_EQ(WriteTextFileAtomic(school.Shared() / "ed.req", EditorsRequests()), kFileOk);
    }

    // pat at the library: held back as an editor while the office's marker
    // stands, it brings the last publication, bumps the office off and logs
    // on as the publisher.
    void LibraryTakesTheRole(std::optional<LoggedOnStation>& library1) {
        {
            LoggedOnStation held(library, school.Shared());
            ASSERT_EQ(held.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
            ASSERT_EQ(held.ws.paths.NetUserStatus, "Edit");
            held.Download();
            held.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            held.fakes.prompter.inputs = {std::string("4711")};
            ASSERT_TRUE(LoggedOnStation::Ends([&] { BumpPublisher(held.ws); }));
        }
        library1.emplace(library, school.Shared());
        ASSERT_EQ(library1->LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        ASSERT_EQ(library1->ws.paths.NetUserStatus, "Publish");
    }

    // The library's checks as the publisher; then each request the editor
    // sent is held once by its data and by its last publication, nothing
    // waits, and the editor was told nothing.
    void ExpectTheLibraryHoldsEachOnce(LoggedOnStation& library1) {
        for (int check = 0; check < 2; ++check)
            library1.ws.Sharing().CheckForRequests(library1.ws);

        const std::vector<std::string> held = StudentNames(library.working);
        const std::optional<PublishedStudentFile> published =
            FindPublishedStudentFile(school.Shared(), "vrs26");
        ASSERT_TRUE(published);
        const std::vector<std::string> publication =
            StudentNamesIn(ReadFileBytes(published->path).value_or(""));
        for (const std::string& name : kSentStudents) {
            EXPECT_EQ(std::count(held.begin(), held.end(), name), 1)
                << name << " in the new publisher's data";
            EXPECT_EQ(std::count(publication.begin(), publication.end(), name), 1)
                << name << " in the last publication";
        }
        EXPECT_EQ(std::count(held.begin(), held.end(), "Zorn Al"), 0) << "renamed";
        EXPECT_EQ(RequestFilesLeft(school.Shared()), std::vector<std::string>{});
        // Each refusal was told to the editor once, by whichever publisher
        // refused it; nothing the new publisher skipped as held was told.
        const std::vector<std::string> answers =
            ReadTextLines(school.Shared() / "ed.ack").value_or(std::vector<std::string>{});
        const auto told = [&](const std::string& time) {
            return std::count_if(answers.begin(), answers.end(), [&](const std::string& line) {
                return line.starts_with("REJ") && line.find(time) != std::string::npos;
            });
        };
        for (const std::string& time : kRefusedAt)
            EXPECT_EQ(told(time), 1) << "the refusal of " << time << ": "
                                     << ::testing::PrintToString(answers);
        EXPECT_EQ(told("REJ"), told(kRefusedAt[0]) + told(kRefusedAt[1]))
            << ::testing::PrintToString(answers);
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
};

TEST_F(PublisherTakeOverTest, RequestsAppliedByAPublisherStoppedBeforeItPublishedAreAppliedOnceByTheNext) {
    std::size_t writes = 0;
    for (std::size_t stop = 0; stop == 0 || stop <= writes; ++stop) {
        SCOPED_TRACE(stop == 0
                         ? std::string("not stopped")
                         : "stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        std::optional<LoggedOnStation> office1;
        MakeSchool(office1);
        const auto check = [&] { office1->ws.Sharing().CheckForRequests(office1->ws); };
        if (stop == 0) {
            // Its writes counted, and the file it applied kept until the publication holds it.
            writes = WritesOf(check);
            ASSERT_GT(writes, 1u);
            std::cout << "[ stops ] the publisher's check stopped after each of its " << writes
                      << " writes\n";
            EXPECT_EQ(RequestFilesLeft(school.Shared()), std::vector<std::string>{"ed.rxa"});
        } else {
            RunStoppedAfter(stop, office1->ws.platform, check);
        }
        std::optional<LoggedOnStation> library1;
        LibraryTakesTheRole(library1);
        ExpectTheLibraryHoldsEachOnce(*library1);
    }
}

// The office stalled (a laptop asleep, a share that hangs), in a process of
// its own, at each write of its check and of the publication that follows
// it, while pat takes the role over at the library with the data of the
// last sealed publication; then the office goes on from where it stood. A
// publisher bumped off seals no publication after the bump, so the library
// never takes a publication its data does not descend from for one that
// holds what it applied; and whatever the office applied reaches the
// library once. The library logs on as the publisher before the office
// goes on, as it would while the office stood still.
TEST_F(PublisherTakeOverTest, APublisherBumpedWhileItCheckedOrCopiedSealsNothingAndLosesNothing) {
    // The office's hold on the shared folder is broken at once, as one that
    // stood past the stale age.
    const StaleHoldAgeForTesting staleAtOnce(std::chrono::milliseconds(0));
    std::size_t writes = 0;
    {
        std::optional<LoggedOnStation> office1;
        MakeSchool(office1);
        writes = WritesOf([&] { office1->ws.Sharing().CheckForRequests(office1->ws); });
    }
    std::cout << "[ stops ] the publisher stalled at each of the " << writes
              << " writes of its check and publication\n";
    for (std::size_t stop = 1; stop <= writes; ++stop) {
        SCOPED_TRACE("stalled before write " + std::to_string(stop) + " of " + std::to_string(writes));
        std::optional<LoggedOnStation> office1;
        MakeSchool(office1);
        RunningChild stalled = Workstations::Start([&](std::ostream&) {
            // Told, when it looks again, that it was bumped off.
            office1->fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
            const PauseAtWriteForTesting pause(stop, StopThisProcess);
            LoggedOnStation::Ends([&] { office1->ws.Sharing().CheckForRequests(office1->ws); });
            return 0;
        });
        ASSERT_TRUE(stalled.WaitStopped()) << stalled.Wait().report;
        std::optional<LoggedOnStation> library1;
        LibraryTakesTheRole(library1);
        stalled.Continue();
        ASSERT_TRUE(stalled.Wait().Passed());
        ExpectTheLibraryHoldsEachOnce(*library1);
    }
}

}  // namespace
}  // namespace varsen::test
