// The notice of new data ("<id>.tkl", made from the sign-on marker) tells a
// workstation to fetch the publication: each workstation has its own, even
// under a user id that another workstation uses too, and it is written only
// once the publication it tells of is sealed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "LoggedOnStation.h"
#include "sharing/SignOff.h"
#include "sharing/StationNotices.h"
#include "store/changes/Requests.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> With(std::vector<std::string> names, const std::string& name) {
    names.push_back(name);
    return names;
}

long Count(const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
}

class NewDataNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &room, &library})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
    }
    // The publisher's data gain the student `name`, as its own entry would add it.
    void AddOnThePublisher(LoggedOnStation& publisher, const std::string& name) {
        CloseAllFiles(publisher.ws);
        const std::vector<std::string> names = With(StudentNames(office.working), name);
        WriteWorkingFolder(office.working, {.students = names});
        OpenFiles(publisher.ws, OpenMode::SkipCheck);
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& room = school.Add("room12");
    const Workstation& library = school.Add("library");
};

// X logs on with the publisher's own id and is downgraded to Editor; Y does
// the same and signs off; the publisher restarts. Every publication still
// reaches X.
TEST_F(NewDataNoticeTest, AWorkstationUnderThePublishersIdHearsOfEveryPublication) {
    LoggedOnStation publisher(office, school.Shared());
    ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
    publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    LoggedOnStation x(room, school.Shared());
    ASSERT_EQ(x.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
    ASSERT_EQ(x.ws.paths.NetUserStatus, "Edit");
    {
        LoggedOnStation y(library, school.Shared());
        ASSERT_EQ(y.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
        EXPECT_TRUE(LoggedOnStation::Ends([&] { SignOffFromSharedFolder(y.ws); }));
    }

    AddOnThePublisher(publisher, "Gray Gus");
    publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    CheckForAck(x.ws);
    EXPECT_EQ(StudentNames(room.working), With(kStationStudents, "Gray Gus"));

    // The publisher closes (publishing once more) and logs on again.
    AddOnThePublisher(publisher, "Hill Hal");
    EXPECT_TRUE(LoggedOnStation::Ends([&] { SignOffFromSharedFolder(publisher.ws); }));
    LoggedOnStation again(office, school.Shared());
    ASSERT_EQ(again.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
    ASSERT_EQ(again.ws.paths.NetUserStatus, "Publish");
    CheckForAck(x.ws);
    EXPECT_EQ(StudentNames(room.working), With(With(kStationStudents, "Gray Gus"), "Hill Hal"));

    AddOnThePublisher(again, "Ives Ike");
    again.ws.Sharing().PublishNow(again.ws, PublishMoment::Running);
    CheckForAck(x.ws);
    EXPECT_EQ(StudentNames(room.working),
              With(With(With(kStationStudents, "Gray Gus"), "Hill Hal"), "Ives Ike"));
}

// The publisher's copy into the shared folder, in a process of its own that
// is killed before the copy (the set unsealed) or right after it (sealed).
class KilledCopies : public PlainCopies {
public:
    explicit KilledCopies(bool afterTheCopy) : afterTheCopy_(afterTheCopy) {}
    void CopyDataFiles(Workspace& ws, const fs::path& from, const fs::path& to) override {
        if (afterTheCopy_)
            PlainCopies::CopyDataFiles(ws, from, to);
        ::raise(SIGKILL);
    }

private:
    bool afterTheCopy_;
};

// The editor adds a student and sends it; the publisher applies the request
// and is killed in its publication. The editor's next tick fetches nothing
// unsealed and keeps its own student; the publisher's next start publishes
// what it applied, and the editor then holds the student once, as the
// publisher has it.
TEST_F(NewDataNoticeTest, APublisherKilledInItsPublicationTellsNoWorkstationOfDataNotSealed) {
    for (const bool afterTheCopy : {false, true}) {
        SCOPED_TRACE(afterTheCopy ? "killed after the copy" : "killed before the copy");
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &room})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        {
            LoggedOnStation publisher(office, school.Shared());
            ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
            publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        }
        LoggedOnStation editor(room, school.Shared());
        ASSERT_EQ(editor.LogOnAs("ed", RoleOption::Editor), LogOnResult::LoggedOn);
        ASSERT_EQ(editor.Download(), CopyOutcome::Copied);
        CloseAllFiles(editor.ws);
        WriteWorkingFolder(room.working, {.students = With(kStationStudents, "Zorn Al")});
        OpenFiles(editor.ws, OpenMode::SkipCheck);
        SendRequest(editor.ws, kAddRequestCode, "ed", {"Zorn Al", "7", "", "3001", "abc", "def", ""});

        const ChildEnd killed = Workstations::Run([&](std::ostream&) {
            LoggedOnStation publisher(office, school.Shared());
            KilledCopies copies(afterTheCopy);
            publisher.ws.downloads = &copies;
            publisher.ws.paths.UserId = "pat";
            publisher.ws.paths.NetUserStatus = "Publish";
            // This run is the publisher that logged on.
            WriteTextFileAtomic(school.Shared() / "pat.pub", {PublisherMarkerStamp(publisher.ws)});
            publisher.ws.DataChanged = true;
            publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
            return 3;
        });
        ASSERT_FALSE(killed.exited) << killed.report;
        ASSERT_FALSE(killed.overran);
        EXPECT_FALSE(fs::exists(school.Shared() / "ed.req")) << "the request was applied";

        CheckForAck(editor.ws);
        EXPECT_EQ(Count(StudentNames(room.working), "Zorn Al"), 1) << "the editor keeps its own student";
        EXPECT_TRUE(fs::exists(office.working / "NotPublished.txt")) << "the next start publishes";

        LoggedOnStation restarted(office, school.Shared());
        ASSERT_EQ(restarted.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        restarted.ws.Sharing().PublishNow(restarted.ws, PublishMoment::StartUp);
        CheckForAck(editor.ws);
        EXPECT_EQ(StudentNames(room.working), With(kStationStudents, "Zorn Al"));
        EXPECT_FALSE(fs::exists(office.working / "NotPublished.txt"));
    }
}

}  // namespace
}  // namespace varsen::test
