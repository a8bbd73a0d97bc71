// The sharing set-up's bump offer, taken on the start-up's road (the set-up
// publishes nothing then, and the program starts again): the bumped
// publisher, running on, learns at its next look that it was bumped and who
// did it, and ends without posting its marker again; the workstation set up
// starts as the publisher. Its next look is its tick's request check, its
// publication, or its claim timer's tick, which comes whatever window is
// open (a student's record among them). Stopped at any write of that look,
// or while its box stands, it tells the bump once in all, at that look or
// at the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "sharing/PublisherBump.h"
#include "sharing/SharingSetUp.h"
#include "sharing/TimerTicks.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

enum class BumpSignOn { WithoutLogOn, LogOn };
enum class BumpLook { Check, Publication, ClaimTickInARecord };

struct BumpLookCase {
    const char* name;
    BumpSignOn signOn;
    BumpLook look;
    std::string_view ending;  // of the bump's box
};

// A logged-on publisher's tick checks its requests; one without log-on has
// no requests of its own to check.
const std::vector<BumpLookCase>& BumpLookCases() {
    static const std::vector<BumpLookCase> cases{
        {"logged on, at its check", BumpSignOn::LogOn, BumpLook::Check, kBumpedShuttingDown},
        {"logged on, at its claim tick in a student's record", BumpSignOn::LogOn,
         BumpLook::ClaimTickInARecord, kBumpedNotPublished},
        {"without log-on, at its publication", BumpSignOn::WithoutLogOn, BumpLook::Publication,
         kBumpedNotPublished},
        {"without log-on, at its claim tick in a student's record", BumpSignOn::WithoutLogOn,
         BumpLook::ClaimTickInARecord, kBumpedNotPublished},
    };
    return cases;
}

const std::string kBumpBox = "A user at Library has bumped you off as Publisher. ";

// A school whose publisher the library's set-up has just bumped off.
struct BumpedSchool {
    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
    std::optional<LoggedOnStation> publisher;
    SharedFolderTimerWork timerWork;
    std::string marker;

    // The publisher signs on and publishes; the library is set up as
    // publisher on the start-up's road and bumps it.
    void Bump(BumpSignOn signOn) {
        WriteWorkingFolder(office.working, {.students = kStationStudents});
        WriteWorkingFolder(library.working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}, {"lee", "Publish"}});
        const bool logOn = signOn == BumpSignOn::LogOn;
        marker = logOn ? "pat" : "Office";
        if (!logOn) {
            WriteTextFileAtomic(office.working / "sharing.txt", {"Publish," + school.Shared().string()});
            WriteTextFileAtomic(office.working / "myID.txt", {"Office"});
            WriteTextFileAtomic(office.working / "pubseq.dat", {"0", "07-01-01"});
        }
        publisher.emplace(office, school.Shared());
        publisher->ws.timerWork = &timerWork;
        if (logOn) {
            ASSERT_EQ(publisher->LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        } else {
            publisher->ws.paths.SharedPath.clear();
            publisher->ws.paths.SharingPath.clear();
            publisher->Start();
            ASSERT_EQ(publisher->main.caption, "VRS - Publisher");
            publisher->ws.paths.NetUserStatus = "pub";
        }
        publisher->ws.Sharing().PublishNow(publisher->ws, PublishMoment::Running);
        ASSERT_TRUE(fs::exists(school.Shared() / (marker + ".pub")));

        LoggedOnStation setUp(library, school.Shared());
        setUp.ws.paths.SharingPath.clear();
        setUp.ws.paths.NetUserStatus.clear();
        setUp.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok};
        setUp.fakes.prompter.inputs = {"Library", "4711"};
        const SharingSetUpResult result = SetUpSharing(setUp.ws, school.Shared(), ShareAs::Publisher, false);
        ASSERT_TRUE(result.written) << ::testing::PrintToString(setUp.fakes.prompter.Texts());
        EXPECT_EQ(
            setUp.fakes.prompter.Texts(),
            (std::vector<std::string>{
                "This button may alter your VRS sharing capabilities. Are you sure you want to do this?",
                marker + " is currently logged on as publisher. Would you like to bump this publisher off?",
                "Publish path written to sharing.txt"}));
        EXPECT_FALSE(fs::exists(school.Shared() / (marker + ".pub")));
        publisher->fakes.prompter.messages.clear();
    }

    // The bumped publisher's next look.
    void LookAgain(BumpLook look) {
        Workspace& ws = publisher->ws;
        switch (look) {
            case BumpLook::Check:
                ws.Sharing().CheckForRequests(ws);
                break;
            case BumpLook::Publication:
                ws.Sharing().PublishNow(ws, PublishMoment::Running);
                break;
            case BumpLook::ClaimTickInARecord:
                ws.store.CurrentRecordNumber = 1;
                ClaimTimerTick(ws, true);
                break;
        }
    }
};

TEST(SetUpBumpTest, APublisherBumpedByTheSetUpEndsAndTheWorkstationSetUpPublishes) {
    for (const BumpLookCase& c : BumpLookCases()) {
        SCOPED_TRACE(c.name);
        BumpedSchool bumped;
        bumped.Bump(c.signOn);
        LoggedOnStation& publisher = *bumped.publisher;
        publisher.fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(LoggedOnStation::Ends([&] { bumped.LookAgain(c.look); }))
            << "the bumped publisher runs on";
        EXPECT_EQ(publisher.fakes.prompter.Texts(),
                  std::vector<std::string>{kBumpBox + std::string(c.ending)});
        EXPECT_FALSE(fs::exists(bumped.school.Shared() / (bumped.marker + ".pub"))) << "the bump was undone";

        // The library's next start takes the publisher's role.
        LoggedOnStation next(bumped.library, bumped.school.Shared());
        if (c.signOn == BumpSignOn::LogOn) {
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

// The bumped publisher stopped before each write of its look in turn, and
// not at all (its box the last thing it showed), then looking again: the
// bump is told once in all.
TEST(SetUpBumpTest, ABumpedPublisherStoppedAtAnyWriteOfItsLookTellsTheBumpOnce) {
    const auto bumpBoxes = [](const std::vector<std::string>& texts) {
        return std::count_if(texts.begin(), texts.end(),
                             [](const std::string& text) { return text.starts_with(kBumpBox); });
    };
    for (const BumpLookCase& c : BumpLookCases()) {
        SCOPED_TRACE(c.name);
        std::size_t writes = 0;
        {
            BumpedSchool bumped;
            bumped.Bump(c.signOn);
            bumped.publisher->fakes.prompter.answers = {MsgAnswer::Ok};
            writes = WritesOf([&] { LoggedOnStation::Ends([&] { bumped.LookAgain(c.look); }); });
        }
        std::cout << "[ stops ] " << c.name << ": stopped before each of " << writes << " writes\n";
        for (std::size_t stop = 0; stop <= writes; ++stop) {
            SCOPED_TRACE(stop < writes ? "stopped before write " + std::to_string(stop + 1)
                                       : std::string("stopped after its box"));
            BumpedSchool bumped;
            bumped.Bump(c.signOn);
            LoggedOnStation& publisher = *bumped.publisher;
            const std::vector<std::string> first =
                ToldBeforeTheStop(stop, publisher.ws.platform, [&] { bumped.LookAgain(c.look); });
            publisher.fakes.prompter.answers = {MsgAnswer::Ok, MsgAnswer::Ok};
            LoggedOnStation::Ends([&] { bumped.LookAgain(c.look); });
            EXPECT_EQ(bumpBoxes(first) + bumpBoxes(publisher.fakes.prompter.Texts()), 1)
                << ::testing::PrintToString(first) << " then "
                << ::testing::PrintToString(publisher.fakes.prompter.Texts());
        }
    }
}

}  // namespace
}  // namespace varsen::test
