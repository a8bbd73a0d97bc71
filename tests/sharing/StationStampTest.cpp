// Whose publisher marker it is, and whether the run that posted it still
// runs, told by the station id the working folder keeps and the lock the
// running program holds, never by a process id, a computer's name or the
// path the folder is reached by. A workstation is never downgraded at its
// own desk by its own marker, and never takes another's for its own: the
// programs run in processes of their own where a kill, a restart or a
// second program is what the case is about.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "sharing/PublishSequence.h"
#include "store/formats/SharingFile.h"
#include "support/Signals.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ThisComputer() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// An older version's stamp: the computer, the working folder as that run
// reached it, and its process id.
std::string OlderStamp(const std::string& computer, const fs::path& folder, long pid) {
    return computer + "," + folder.string() + "," + std::to_string(pid);
}

class StationStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
        fs::create_directories(signals);
    }
    fs::path Marker() const { return school.Shared() / "pat.pub"; }
    // The office's program in a process of its own: it holds the working
    // folder's lock, as its start-up takes it, and runs `work`; then it
    // says so and runs until the test lets it end (or kills it).
    RunningChild OfficeProgram(const std::function<void(LoggedOnStation&)>& work) {
        fs::remove(signals / "ready");
        fs::remove(signals / "end");
        RunningChild child = Workstations::Start([this, work](std::ostream& report) {
            LoggedOnStation program(office, school.Shared());
            if (program.ws.folderLock.Take(office.working) != WorkingFolderLock::Outcome::Taken) {
                report << "the working folder's lock was not taken";
                return 2;
            }
            work(program);
            Signal(signals / "ready");
            WaitFor(signals / "end");
            return 0;
        });
        EXPECT_TRUE(child.WaitForSignal(signals / "ready")) << child.Wait().report;
        return child;
    }
    void EndOfficeProgram(RunningChild& child) {
        Signal(signals / "end");
        EXPECT_TRUE(child.Wait().Passed());
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const fs::path signals = school.Shared().parent_path() / "signals";
};

TEST_F(StationStampTest, OnlyThisStationsMarkerWhileNoOtherProgramRunsHereIsItsOwn) {
    const fs::path alias = school.Shared().parent_path() / "office-alias";
    fs::create_directory_symlink(office.working, alias);
    struct Case {
        const char* name;
        // Leaves the marker; may return a program that runs while the marker is judged.
        std::function<std::optional<RunningChild>()> leave;
        bool own;
    };
    const auto write = [this](const std::string& stamp) {
        return [this, stamp]() -> std::optional<RunningChild> {
            WriteTextFileAtomic(Marker(),
                                stamp.empty() ? std::vector<std::string>{} : std::vector<std::string>{stamp});
            return std::nullopt;
        };
    };
    const auto postedByThisStation = [this](const std::string& runId) {
        return [this, runId]() -> std::optional<RunningChild> {
            LoggedOnStation earlier(office, school.Shared());
            WriteTextFileAtomic(Marker(), {PublisherMarkerStamp(StationId(earlier.ws), runId)});
            return std::nullopt;
        };
    };
    const std::vector<Case> cases{
        {"an earlier run that ended", postedByThisStation("an ended run"), true},
        {"an earlier run, killed",
         [this]() -> std::optional<RunningChild> {
             RunningChild killed = OfficeProgram(
                 [](LoggedOnStation& program) { program.LogOnAs("pat", RoleOption::Publisher); });
             killed.Kill();
             return std::nullopt;
         },
         true},
        {"an earlier run that reached the folder by another path",
         [this, &alias]() -> std::optional<RunningChild> {
             LoggedOnStation earlier(office, school.Shared());
             earlier.ws.paths.WorkingDir = alias;
             PostPublisherMarker(earlier.ws, Marker());
             return std::nullopt;
         },
         true},
        {"another program of this station, still running",
         [this]() -> std::optional<RunningChild> {
             return OfficeProgram(
                 [](LoggedOnStation& program) { program.LogOnAs("pat", RoleOption::Publisher); });
         },
         false},
        {"another computer of the same name, its working folder at the same path",
         [this]() -> std::optional<RunningChild> {
             // That station's folder stood here, and is another's now.
             RunningChild other = OfficeProgram(
                 [](LoggedOnStation& program) { program.LogOnAs("pat", RoleOption::Publisher); });
             EndOfficeProgram(other);
             fs::rename(office.working, office.working.string() + ".elsewhere");
             WriteWorkingFolder(office.working, {.students = kStationStudents});
             return std::nullopt;
         },
         false},
        {"an older version's run here, its process id another program's since a restart",
         write(OlderStamp(ThisComputer(), office.working, static_cast<long>(::getppid()))), true},
        {"an older version's run here, by another path", write(OlderStamp(ThisComputer(), alias, 2147483647)),
         true},
        {"an older version's run on another computer", write(OlderStamp("OTHERHOST", office.working, 4242)),
         false},
        {"an older version's run here while another program works with the folder",
         [this]() -> std::optional<RunningChild> {
             RunningChild running = OfficeProgram([](LoggedOnStation&) {});
             WriteTextFileAtomic(Marker(), {OlderStamp(ThisComputer(), office.working, 2147483647)});
             return running;
         },
         false},
        {"no stamp", write(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSharedFolder(school.Shared());
        std::optional<RunningChild> running = c.leave();
        ASSERT_TRUE(fs::exists(Marker()));
        const std::string left = ReadFileBytes(Marker()).value_or("");
        {
            LoggedOnStation here(office, school.Shared());
            EXPECT_EQ(OwnPublisherMarker(here.ws, Marker()), c.own);
            // The log-on of the marker's own user: its own marker is no
            // other publisher; another's downgrades it and stays.
            const std::vector<MsgAnswer> downgradeNotice{MsgAnswer::Ok};
            ASSERT_EQ(here.LogOnAs("pat", RoleOption::Publisher,
                                   c.own ? std::vector<MsgAnswer>{} : downgradeNotice),
                      LogOnResult::LoggedOn);
            EXPECT_EQ(here.ws.paths.NetUserStatus, c.own ? "Publish" : "Edit");
            if (c.own) {
                EXPECT_EQ(ReadTextLines(Marker()),
                          std::optional(std::vector<std::string>{PublisherMarkerStamp(here.ws)}));
            } else {
                EXPECT_EQ(ReadFileBytes(Marker()), left) << "another's marker stays as it was";
            }
        }
        if (running)
            EndOfficeProgram(*running);
        fs::remove_all(office.working.string() + ".elsewhere");
    }
}

// After a crash and a restart, the publisher's own marker is still its own,
// whatever process now bears the id its last run had, and by whatever path
// the folder is reached: it publishes on, and the start's download never
// overwrites what it changed and had not yet published.
TEST_F(StationStampTest, APublisherRestartedAfterACrashKeepsItsUnpublishedChanges) {
    const fs::path marker = school.Shared() / "Office.pub";
    const fs::path alias = school.Shared().parent_path() / "office-alias";
    fs::create_directory_symlink(office.working, alias);
    // What the stopped run's marker holds at the restart.
    enum class Left { AsItWas, OlderStampReusedPid, OlderStampOtherPath };
    for (const Left left : {Left::AsItWas, Left::OlderStampReusedPid, Left::OlderStampOtherPath}) {
        SCOPED_TRACE(static_cast<int>(left));
        ClearSharedFolder(school.Shared());
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()});
        WriteTextFileAtomic(office.working / "myID.txt", {"Office"});
        WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"});
        RunningChild crashed = Workstations::Start([&](std::ostream& report) {
            SharingStation program(office, school.Shared());
            program.ws.paths.SharedPath.clear();
            program.ws.paths.SharingPath.clear();
            if (program.ws.folderLock.Take(office.working) != WorkingFolderLock::Outcome::Taken)
                return 2;
            if (program.Start() != StartUpRestart::None || program.main.caption != "VRS - Publisher") {
                report << "not the publisher: " << program.main.caption;
                return 3;
            }
            OpenFiles(program.ws, OpenMode::SkipCheck);
            program.ws.paths.NetUserStatus = "pub";
            program.ws.Sharing().PublishNow(program.ws, PublishMoment::Running);
            // A phone number changed and not published yet.
            StudentRecord first(program.ws.store.students.Read(1));
            first.SetPhone("555-0199");
            program.ws.store.students.Write(1, first.Bytes());
            program.ws.store.students.Flush();
            Signal(signals / "changed");
            WaitFor(signals / "never");
            return 4;
        });
        ASSERT_TRUE(crashed.WaitForSignal(signals / "changed")) << crashed.Wait().report;
        crashed.Kill();
        fs::remove(signals / "changed");
        ASSERT_TRUE(FindPublishedStudentFile(school.Shared(), "vrs26"));
        if (left == Left::OlderStampReusedPid)
            WriteTextFileAtomic(marker,
                                {OlderStamp(ThisComputer(), office.working, static_cast<long>(::getppid()))});
        if (left == Left::OlderStampOtherPath)
            WriteTextFileAtomic(marker, {OlderStamp(ThisComputer(), alias, 2147483647)});

        const ChildEnd restarted = Workstations::Run([&](std::ostream& report) {
            SharingStation program(office, school.Shared());
            program.ws.paths.SharedPath.clear();
            program.ws.paths.SharingPath.clear();
            if (program.ws.folderLock.Take(office.working) != WorkingFolderLock::Outcome::Taken)
                return 2;
            program.Start();
            if (!program.ws.store.students.IsOpen())
                OpenFiles(program.ws, OpenMode::SkipCheck);
            report << program.main.caption << "; "
                   << TrimBlanks(StudentRecord(program.ws.store.students.Read(1)).Phone());
            return 0;
        });
        ASSERT_TRUE(restarted.Passed()) << restarted.report;
        EXPECT_EQ(restarted.report, "VRS - Publisher; 555-0199");
    }
}

}  // namespace
}  // namespace varsen::test
