// Only the workstation that holds the publisher's role publishes: one set up
// as Publisher that gave way to a running publisher signs off as the other
// user it was for the launch, and the real publisher keeps its data.
#include <gtest/gtest.h>

#include <string>

#include "SharingStation.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "sharing/SignOff.h"
#include "store/EndProgram.h"
#include "store/changes/ChangeRoute.h"
#include "support/WorkingFolder.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// One launch of a workstation set up as Publisher, without log-on, up to
// the start-up's sharing step; `answers` are the user's to its messages.
struct Launch : SharingStation {
    Launch(const Workstation& folders, const fs::path& shared, std::vector<MsgAnswer> answers = {})
        : SharingStation(folders, shared) {
        fakes.prompter.answers.assign(answers.begin(), answers.end());
        ws.paths.SharedPath.clear();
        ws.paths.SharingPath.clear();
        EXPECT_EQ(Start(), StartUpRestart::None);
        EXPECT_EQ(ws.paths.SharingPath, shared.string() + "/");
    }
    bool SignsOff() {
        try {
            SignOffFromSharedFolder(ws);
        } catch (const ProgramEndRequested&) {
            return true;
        }
        return false;
    }
};

void SetUpAsPublisher(const Workstation& station, const fs::path& shared, const std::string& name,
                      const std::vector<std::string>& students) {
    WriteWorkingFolder(station.working, {.students = students});
    ASSERT_EQ(WriteTextFileAtomic(station.working / "sharing.txt", {"Publish," + shared.string()}), kFileOk);
    ASSERT_EQ(WriteTextFileAtomic(station.working / "myID.txt", {name}), kFileOk);
    ASSERT_EQ(WriteTextFileAtomic(station.working / "pubseq.dat", {"0", "07-01-01"}), kFileOk);
}

TEST(PublisherRoleTest, APublisherThatGaveWayPublishesNothingWhenItCloses) {
    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
    SetUpAsPublisher(office, school.Shared(), "Office", {"Adams Ann", "Baker Bob", "Chen Cy"});
    SetUpAsPublisher(library, school.Shared(), "Library", {"Old Olga"});

    // The office publishes; the library, set up as Publisher too, gives way
    // and takes the published data for the launch.
    Launch office1(office, school.Shared());
    EXPECT_EQ(office1.main.caption, "VRS - Publisher");
    office1.ws.paths.NetUserStatus = "pub";
    office1.ws.Sharing().PublishNow(office1.ws, PublishMoment::Running);
    office1.ws.paths.NetUserStatus.clear();
    Launch library1(library, school.Shared(), {MsgAnswer::Ok});
    ASSERT_EQ(library1.fakes.prompter.messages.size(), 1u);
    EXPECT_EQ(library1.fakes.prompter.messages[0].text,
              "Someone at Office is currently running VRS as a Publisher, you will be logged on as a "
              "subscriber for now.");
    EXPECT_EQ(library1.main.caption, "VRS - Subscriber");
    // What it cannot publish it does not change: its changes are refused as they are made.
    for (const ChangeKind kind : {ChangeKind::Entry, ChangeKind::Discipline, ChangeKind::StudentRemoval})
        EXPECT_EQ(RouteOfChange(library1.ws, kind), ChangeRoute::Refused);

    // The office enters the day's work.
    CloseAllFiles(office1.ws);
    WriteWorkingFolder(office.working, {.students = {"Adams Ann", "Baker Bob", "Chen Cy", "Dunn Dee"}});
    const std::string days = ReadFileBytes(office.working / "maindata.dat").value();

    // The library closes: it was no publisher in this launch.
    const auto published = FindPublishedStudentFile(school.Shared(), "vrs26");
    ASSERT_TRUE(published);
    EXPECT_TRUE(library1.SignsOff());
    EXPECT_EQ(library1.fakes.prompter.messages.size(), 1u) << "no request waits, nothing to tell";
    EXPECT_EQ(FindPublishedStudentFile(school.Shared(), "vrs26")->sequence, published->sequence);
    EXPECT_TRUE(fs::exists(school.Shared() / "Office.pub"));

    // The office's next start keeps the office's data (its first launch has ended).
    office1.ws.folderLock.Release();
    Launch office2(office, school.Shared());
    EXPECT_EQ(office2.main.caption, "VRS - Publisher");
    EXPECT_EQ(ReadFileBytes(office.working / "maindata.dat").value(), days);
}

}  // namespace
}  // namespace varsen::test
