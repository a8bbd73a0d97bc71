// The sharing set-up's bump offer, taken on the start-up's road (the set-up
// publishes nothing then, and the program starts again): the bumped
// publisher, running on, learns at its next look that it was bumped and who
// did it, and ends without posting its marker again; the workstation set up
// starts as the publisher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "sharing/SharingSetUp.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

enum class BumpSignOn { WithoutLogOn, LogOn };

TEST(SetUpBumpTest, APublisherBumpedByTheSetUpEndsAndTheWorkstationSetUpPublishes) {
    for (const BumpSignOn signOn : {BumpSignOn::WithoutLogOn, BumpSignOn::LogOn}) {
        SCOPED_TRACE(signOn == BumpSignOn::LogOn ? "logged on" : "without log-on");
        Workstations school;
        const Workstation& office = school.Add("office");
        const Workstation& library = school.Add("library");
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteWorkingFolder(library.working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"lee", "Publish"}});
        const bool logOn = signOn == BumpSignOn::LogOn;
        const std::string marker = logOn ? "pat" : "Office";
        if (!logOn) {
            WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()});
            WriteTextFileAtomic(office.working / "myID.txt", {"Office"});
            WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"});
        }

        // The publisher signs on and publishes.
        LoggedOnStation publisher(office, school.Shared());
        if (logOn) {
            ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        } else {
            publisher.ws.paths.SharedPath.clear();
            publisher.ws.paths.SharingPath.clear();
            publisher.Start();
            ASSERT_EQ(publisher.main.caption, "VRS - Publisher");
            publisher.ws.paths.NetUserStatus = "pub";
        }
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        ASSERT_TRUE(fs::exists(school.Shared() / (marker + ".pub")));

        // The library is set up as publisher on the start-up's road and bumps it.
        {
            LoggedOnStation setUp(library, school.Shared());
            setUp.ws.paths.SharingPath.clear();
            setUp.ws.paths.NetUserStatus.clear();
            setUp.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok};
            setUp.fakes.prompter.inputs = {"Library", "4711"};
            const SharingSetUpResult result =
                SetUpSharing(setUp.ws, school.Shared(), ShareAs::Publisher, false);
            ASSERT_TRUE(result.written) << ::testing::PrintToString(setUp.fakes.prompter.Texts());
            EXPECT_EQ(
                setUp.fakes.prompter.Texts(),
                (std::vector<std::string>{
                    "This button may alter your VRS sharing capabilities. Are you sure you want to do this?",
                    marker + " is currently logged on as publisher. Would you like to bump this publisher "
                             "off?",
                    "Publish path written to sharing.txt"}));
            EXPECT_FALSE(fs::exists(school.Shared() / (marker + ".pub")));
        }

        // The bumped publisher's next look: its tick's request check, or
        // its publication.
        publisher.fakes.prompter.messages.clear();
        publisher.fakes.prompter.answers = {MsgAnswer::Ok};
        const bool ended = LoggedOnStation::Ends([&] {
            if (logOn)
                publisher.ws.Sharing().CheckForRequests(publisher.ws);
            else
                publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        });
        EXPECT_TRUE(ended) << "the bumped publisher runs on";
        EXPECT_EQ(
            publisher.fakes.prompter.Texts(),
            std::vector<std::string>{
                logOn ? "A user at Library has bumped you off as Publisher. VRS is shutting down."
                      : "A user at Library has bumped you off as Publisher. VRS is shutting down without "
                        "publishing your work!"});
        EXPECT_FALSE(fs::exists(school.Shared() / (marker + ".pub"))) << "the bump was undone";

        // The library's next start takes the publisher's role.
        LoggedOnStation next(library, school.Shared());
        if (logOn) {
            EXPECT_EQ(next.LogOnAs("lee", RoleOption::Publisher), LogOnResult::LoggedOn);
            EXPECT_EQ(next.ws.paths.NetUserStatus, "Publish")
                << ::testing::PrintToString(next.fakes.prompter.Texts());
        } else {
            next.ws.paths.SharedPath.clear();
            next.ws.paths.SharingPath.clear();
            next.Start();
            EXPECT_EQ(next.main.caption, "VRS - Publisher")
                << ::testing::PrintToString(next.fakes.prompter.Texts());
        }
    }
}

}  // namespace
}  // namespace varsen::test
