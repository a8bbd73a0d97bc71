// One publisher at a time, told apart by the stamp its marker bears (the
// computer, the working folder and the running program), never by the name
// the marker is given: a second workstation under the same user id or the
// same workstation name is another publisher, and a publisher whose marker
// another workstation now holds applies and publishes nothing more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "LoggedOnStation.h"
#include "maintenance/SharingTools.h"
#include "sharing/PublishSequence.h"
#include "sharing/SharingSetUp.h"
#include "store/formats/SharingFile.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

// A request of the editor "ed" that adds the student `name`, waiting in `shared`.
void LeaveAddRequest(const fs::path& shared, const std::string& name) {
    WriteTextFileAtomic(shared / "ed.req",
                        {"Request", "ADD,10/15/2026,9:30:00 AM,ed,His/Her,no," + name + ",7,,3001,abc,def,"});
}

std::optional<PublishSequence> Published(const fs::path& shared) {
    const std::optional<PublishedStudentFile> file = FindPublishedStudentFile(shared, "vrs26");
    return file ? std::optional<PublishSequence>(file->sequence) : std::nullopt;
}

class OnePublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &library})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"ed", "Edit"}});
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
};

// W1 logs on as pat and publishes; W2 logs on as pat too, is downgraded,
// bumps W1 and comes back as pat's publisher. W1 is told it was bumped and
// ends at its next tick, whichever of the two takes the bump notice first;
// the requests wait for W2, which applies them once and publishes.
TEST_F(OnePublisherTest, APublisherBumpedByTheSameUserIdAtAnotherWorkstationStops) {
    for (const bool newPublisherTicksFirst : {false, true}) {
        SCOPED_TRACE(newPublisherTicksFirst ? "the new publisher ticks first" : "the bumped one ticks first");
        ClearSharedFolder(school.Shared());
        LoggedOnStation w1(office, school.Shared());
        ASSERT_EQ(w1.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        ASSERT_EQ(w1.ws.paths.NetUserStatus, "Publish");
        w1.ws.Sharing().PublishNow(w1.ws, PublishMoment::Running);
        const std::optional<PublishSequence> first = Published(school.Shared());
        ASSERT_TRUE(first);

        {
            LoggedOnStation w2(library, school.Shared());
            ASSERT_EQ(w2.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
            ASSERT_EQ(w2.ws.paths.NetUserStatus, "Edit");
            w2.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            w2.fakes.prompter.inputs = {std::string("4711")};
            ASSERT_TRUE(LoggedOnStation::Ends([&] { BumpPublisher(w2.ws); }));
        }
        LoggedOnStation w2(library, school.Shared());
        ASSERT_EQ(w2.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        ASSERT_EQ(w2.ws.paths.NetUserStatus, "Publish");
        if (newPublisherTicksFirst)
            w2.ws.Sharing().CheckForRequests(w2.ws);
        LeaveAddRequest(school.Shared(), "Zorn Al");
        w1.fakes.prompter.answers = {MsgAnswer::Ok};
        if (newPublisherTicksFirst) {
            // No notice is left for W1, and its marker is W2's now: it takes
            // nothing and is told who publishes now, and that its work is
            // not published.
            w1.fakes.prompter.answers.push_back(MsgAnswer::Ok);
            EXPECT_FALSE(LoggedOnStation::Ends([&] { w1.ws.Sharing().CheckForRequests(w1.ws); }));
            w1.ws.DataChanged = true;
            w1.ws.Sharing().PublishNow(w1.ws, PublishMoment::Running);
            EXPECT_EQ(w1.fakes.prompter.Texts().size(), 2u);
            EXPECT_EQ(Published(school.Shared()), first);
        } else {
            EXPECT_TRUE(LoggedOnStation::Ends([&] { w1.ws.Sharing().CheckForRequests(w1.ws); }));
            EXPECT_EQ(w1.fakes.prompter.Texts(),
                      std::vector<std::string>{"A user at pat has bumped you off as Publisher. VRS is "
                                               "shutting down."});
        }
        w2.ws.Sharing().CheckForRequests(w2.ws);
        EXPECT_FALSE(fs::exists(school.Shared() / "ed.req"));
        EXPECT_EQ(StudentNames(office.working), kStationStudents) << "the bumped publisher applied nothing";
        const std::vector<std::string> names = StudentNames(library.working);
        EXPECT_EQ(std::count(names.begin(), names.end(), "Zorn Al"), 1);
        const std::optional<PublishSequence> last = Published(school.Shared());
        ASSERT_TRUE(last);
        EXPECT_TRUE(PublishedBefore(*first, *last));
        const std::string publication =
            ReadFileBytes(FindPublishedStudentFile(school.Shared(), "vrs26")->path).value_or("");
        EXPECT_NE(publication.find("Zorn Al"), std::string::npos) << "published by the new publisher";
        EXPECT_EQ(ReadTextLines(school.Shared() / "pat.pub").value().front(), PublisherMarkerStamp(w2.ws));
    }
}

// A second workstation set up as publisher under the running publisher's
// own name does not take its marker for its own: it is offered the bump,
// and declining it, is set up as the other user it is and told so; it
// publishes nothing, and its next start is a subscriber's.
TEST_F(OnePublisherTest, TheSetUpUnderTheRunningPublishersNameDoesNotPublishOverIt) {
    WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()});
    WriteTextFileAtomic(office.working / "myID.txt", {"Office"});
    WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"});
    SharingStation office1(office, school.Shared());
    office1.ws.paths.SharedPath.clear();
    office1.ws.paths.SharingPath.clear();
    ASSERT_EQ(office1.Start(), StartUpRestart::None);
    ASSERT_EQ(office1.main.caption, "VRS - Publisher");
    office1.ws.paths.NetUserStatus = "pub";
    office1.ws.Sharing().PublishNow(office1.ws, PublishMoment::Running);
    const std::optional<PublishSequence> published = Published(school.Shared());
    ASSERT_TRUE(published);

    SharingStation library1(library, school.Shared());
    library1.ws.paths.SharedPath.clear();
    library1.ws.paths.SharingPath.clear();
    // Yes to the caution; the name "Office" typed; No to the bump; OK to the two notices.
    library1.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Ok, MsgAnswer::Ok};
    library1.fakes.prompter.inputs = {std::string("Office")};
    const SharingSetUpResult result = SetUpSharing(library1.ws, school.Shared(), ShareAs::Publisher, true);
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.publishedAsPublisher);
    ASSERT_FALSE(library1.fakes.prompter.prompts.empty());
    EXPECT_EQ(library1.fakes.prompter.prompts[0].defaultText, "")
        << "another workstation's name is not offered";
    ASSERT_GE(library1.fakes.prompter.messages.size(), 2u);
    EXPECT_EQ(library1.fakes.prompter.messages[1].text,
              "Office is currently logged on as publisher. Would you like to bump this publisher off?");
    EXPECT_EQ(Published(school.Shared()), published);
    EXPECT_EQ(ReadSharingFile(library.working).roleWord, "Subscribe");
    EXPECT_EQ(ReadPublisherId(library.working), "") << "the running publisher's name is not taken";

    SharingStation library2(library, school.Shared());
    library2.ws.paths.SharedPath.clear();
    library2.ws.paths.SharingPath.clear();
    ASSERT_EQ(library2.Start(), StartUpRestart::None);
    EXPECT_EQ(library2.main.caption, "VRS - Subscriber");
    EXPECT_TRUE(library2.fakes.prompter.messages.empty());
    EXPECT_EQ(Published(school.Shared()), published);
}

}  // namespace
}  // namespace varsen::test
