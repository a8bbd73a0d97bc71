// A working folder copied by hand or with a disk image carries the file of
// its station's id. The copy, started on another computer or beside the
// first folder while the first program still publishes, is another
// station: it neither publishes nor takes the publisher's role as the first
// one's own. The folder itself, restarted after a kill or moved on its disk,
// is still the same station. Each computer is a process of its own, running
// under its own computer name.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "base/WorkingFolderLock.h"
#include "sharing/PublishSequence.h"
#include "support/Signals.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How the workstation signs on as publisher.
enum class SignOn { WithoutLogOn, LogOn };

// What becomes of the first folder before the second start.
enum class Second {
    CopiedToAnotherComputer,  // copied while the first runs; started on another computer
    CopiedBesideOnThisOne,    // copied while the first runs; started beside it on the same computer
    SameFolderAfterAKill,     // the first killed; its own folder started again
    MovedAfterAKill,          // the first killed; its folder renamed on its disk and started there
};

class CopiedWorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(signals); }

    // The first program's folder: a publisher without log-on named Office,
    // or one that logs on as "pat".
    void WriteOffice(SignOn signOn) const {
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        if (signOn == SignOn::LogOn) {
            WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
            return;
        }
        WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()});
        WriteTextFileAtomic(office.working / "myID.txt", {"Office"});
        WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"});
    }

    // The program of `folders` on the computer `computer`, as it signs on as
    // publisher: "Publisher" when it took the role, else its role and the
    // messages it showed. `whileRunning` runs before the program ends.
    static std::string SignOnAsPublisher(const Workstation& folders, const fs::path& shared,
                                         const std::string& computer, SignOn signOn,
                                         const std::function<void(const std::string& role)>& whileRunning) {
        const ThisComputerForTesting here(computer);
        std::string role;
        if (signOn == SignOn::LogOn) {
            LoggedOnStation program(folders, shared);
            if (program.ws.folderLock.Take(folders.working) != WorkingFolderLock::Outcome::Taken)
                return "the folder's lock was not taken";
            program.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok});
            role = program.ws.paths.NetUserStatus == "Publish"
                       ? "Publisher"
                       : program.ws.paths.NetUserStatus + " " +
                             ::testing::PrintToString(program.fakes.prompter.Texts());
            whileRunning(role);
            return role;
        }
        SharingStation program(folders, shared);
        program.ws.paths.SharedPath.clear();
        program.ws.paths.SharingPath.clear();
        program.fakes.prompter.answers = {MsgAnswer::Ok};
        if (program.ws.folderLock.Take(folders.working) != WorkingFolderLock::Outcome::Taken)
            return "the folder's lock was not taken";
        program.Start();
        if (program.main.caption == "VRS - Publisher") {
            // It publishes its data set, as a publisher's run does.
            OpenFiles(program.ws, OpenMode::SkipCheck);
            program.ws.paths.NetUserStatus = "pub";
            program.ws.Sharing().PublishNow(program.ws, PublishMoment::Running);
        }
        role = program.main.caption == "VRS - Publisher"
                   ? "Publisher"
                   : program.main.caption + " " + ::testing::PrintToString(program.fakes.prompter.Texts());
        whileRunning(role);
        return role;
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& copy = school.Add("copy");
    const fs::path signals = school.Shared().parent_path() / "signals";
};

TEST_F(CopiedWorkingFolderTest, ACopyOfARunningPublishersFolderIsAnotherStation) {
    struct Case {
        const char* name;
        Second second;
        bool publishes;  // the second start takes the publisher's role
    };
    const std::vector<Case> cases{
        {"copied to another computer while the first publishes", Second::CopiedToAnotherComputer, false},
        {"copied beside it on the same computer while the first publishes", Second::CopiedBesideOnThisOne,
         false},
        {"the same folder started again after a kill", Second::SameFolderAfterAKill, true},
        {"the folder moved on its disk after a kill", Second::MovedAfterAKill, true},
    };
    for (const SignOn signOn : {SignOn::WithoutLogOn, SignOn::LogOn}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (signOn == SignOn::LogOn ? ", with log-on" : ", without log-on"));
            ClearSharedFolder(school.Shared());
            fs::remove_all(office.working);
            fs::remove_all(copy.working);
            fs::create_directories(copy.working);
            fs::remove(signals / "running");
            fs::remove(signals / "end");
            WriteOffice(signOn);

            // The first program publishes on computer "alpha" until the test ends it.
            RunningChild first = Workstations::Start([&](std::ostream& report) {
                bool ended = false;
                const std::string role =
                    SignOnAsPublisher(office, school.Shared(), "alpha", signOn, [&](const std::string& role) {
                        if (role != "Publisher")
                            return;
                        Signal(signals / "running");
                        WaitFor(signals / "end");
                        ended = true;
                    });
                report << "the first program: " << role;
                return role != "Publisher" ? 2 : ended ? 0 : 3;
            });
            ASSERT_TRUE(first.WaitForSignal(signals / "running")) << first.Wait().report;

            Workstation second = copy;
            std::string computer = "alpha";
            switch (c.second) {
                case Second::CopiedToAnotherComputer:
                    computer = "beta";
                    [[fallthrough]];
                case Second::CopiedBesideOnThisOne:
                    fs::remove_all(copy.working);
                    fs::copy(office.working, copy.working, fs::copy_options::recursive);
                    break;
                case Second::SameFolderAfterAKill:
                    ASSERT_TRUE(first.Kill().killed);
                    second = office;
                    break;
                case Second::MovedAfterAKill:
                    ASSERT_TRUE(first.Kill().killed);
                    fs::remove_all(copy.working);
                    fs::rename(office.working, copy.working);
                    break;
            }
            const auto published = [&] {
                const std::optional<PublishedStudentFile> file =
                    FindPublishedStudentFile(school.Shared(), "vrs26");
                return file ? std::optional(file->sequence) : std::nullopt;
            };
            const std::optional<PublishSequence> before = published();
            const ChildEnd started = Workstations::Run([&](std::ostream& report) {
                report << SignOnAsPublisher(second, school.Shared(), computer, signOn,
                                            [](const std::string&) {});
                return 0;
            });
            ASSERT_TRUE(started.Passed()) << started.report;
            // The copy gives way to the publisher that runs, as any other station does.
            const std::string gaveWay = signOn == SignOn::LogOn
                                            ? "Edit { \"pat is already signed on as the Publisher. You are "
                                              "being downgraded \\nto Editor "
                                              "status. Click on Utilities to bump this Publisher off.\" }"
                                            : "VRS - Subscriber { \"Someone at Office is currently running "
                                              "VRS as a Publisher, you will be "
                                              "logged on as a subscriber for now.\" }";
            EXPECT_EQ(started.report, c.publishes ? "Publisher" : gaveWay);
            if (!c.publishes) {
                EXPECT_EQ(published(), before) << "the copy published";
            }
            if (first.Running()) {
                Signal(signals / "end");
                EXPECT_TRUE(first.Wait().Passed());
            }
        }
    }
}

}  // namespace
}  // namespace varsen::test
