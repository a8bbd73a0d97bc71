// The publisher's own changes that no request carries (here: Clear Slips)
// live in its data alone until a publication holds them. A publication
// forgets them; a publisher bumped off is told which were not published and
// that they are to be entered again, once; so is a publisher whose data a
// download replaced after another workstation took the role over.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "base/WorkFiles.h"
#include "maintenance/SharingTools.h"
#include "printing/ClearSlips.h"
#include "sharing/PublishSequence.h"
#include "support/StoppedRun.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kClearSlips = "Clear slips: the clearing of the detention slips";

class UnpublishedChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Workstation* station : {&office, &library})
            WriteWorkingFolder(station->working, {.students = kStationStudents});
        WriteStationUsers(school.Shared(), {{"pat", "Publish"}});
    }

    // The office's publisher clears the slips, a change no request carries.
    static void ClearSlips(LoggedOnStation& publisher) {
        publisher.ws.DataChanged = false;
        publisher.fakes.prompter.answers = {MsgAnswer::Yes};
        ASSERT_EQ(ClearDetentionSlips(publisher.ws).status, ClearSlipsStatus::Done);
        // The web timer publishes it; a stop before that publishes at the next start.
        EXPECT_TRUE(publisher.ws.DataChanged);
        EXPECT_TRUE(fs::exists(publisher.ws.paths.WorkingDir / std::string(kNotPublishedFile)));
    }

    // pat at the library bumps the office off and logs on as the publisher.
    void LibraryTakesTheRole() {
        {
            LoggedOnStation held(library, school.Shared());
            ASSERT_EQ(held.LogOnAs("pat", RoleOption::Publisher, {MsgAnswer::Ok}), LogOnResult::LoggedOn);
            held.fakes.prompter.answers = {MsgAnswer::Yes, MsgAnswer::Ok};
            held.fakes.prompter.inputs = {std::string("4711")};
            ASSERT_TRUE(LoggedOnStation::Ends([&] { BumpPublisher(held.ws); }));
        }
        LoggedOnStation library1(library, school.Shared());
        ASSERT_EQ(library1.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        library1.ws.Sharing().PublishNow(library1.ws, PublishMoment::Running);
    }

    Workstations school;
    const Workstation& office = school.Add("office");
    const Workstation& library = school.Add("library");
};

TEST_F(UnpublishedChangesTest, APublicationHoldsThemAndNothingIsToldLater) {
    LoggedOnStation publisher(office, school.Shared());
    ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
    ClearSlips(publisher);
    // Each line: the change's identity, which its data's memory names, and its words.
    const std::vector<std::string> noted =
        ReadTextLines(office.working / std::string(kUnpublishedChangesFile))
            .value_or(std::vector<std::string>{});
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_TRUE(noted[0].ends_with(" " + std::string(kClearSlips))) << noted[0];
    publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    EXPECT_FALSE(fs::exists(office.working / std::string(kUnpublishedChangesFile)));
}

TEST_F(UnpublishedChangesTest, ABumpedPublisherIsToldWhichOfItsChangesWereNotPublishedOnce) {
    {
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        ClearSlips(publisher);
        LibraryTakesTheRole();

        // Its next look: the bump-off notice ends it.
        publisher.fakes.prompter.messages.clear();
        publisher.fakes.prompter.answers = {MsgAnswer::Ok};
        EXPECT_TRUE(LoggedOnStation::Ends([&] { publisher.ws.Sharing().CheckForRequests(publisher.ws); }));
        EXPECT_EQ(publisher.fakes.prompter.Texts(),
                  std::vector<std::string>{
                      "A user at pat has bumped you off as Publisher. VRS is shutting down.\n\nThese changes "
                      "made here were not published, and are not in the data of the new publisher:\n- " +
                      std::string(kClearSlips) + "\nPlease enter them again once VRS has started again."});
    }

    // Its next start, as an editor, takes the published data: told nothing again.
    LoggedOnStation next(office, school.Shared());
    ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_TRUE(next.fakes.prompter.Texts().empty()) << ::testing::PrintToString(next.fakes.prompter.Texts());
}

TEST_F(UnpublishedChangesTest, APublisherStoppedBeforeItPublishedIsToldOnceItsDataIsReplaced) {
    {
        LoggedOnStation publisher(office, school.Shared());
        ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
        ClearSlips(publisher);
    }
    LibraryTakesTheRole();

    // Its next start, as an editor: the download replaces its data.
    LoggedOnStation next(office, school.Shared());
    ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
    next.fakes.prompter.answers = {MsgAnswer::Ok};
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_EQ(next.fakes.prompter.Texts(),
              std::vector<std::string>{
                  "These changes were made here while this workstation was the publisher, and were not "
                  "published before another workstation took the role over:\n- " +
                  std::string(kClearSlips) +
                  "\n\nThe data of this workstation is now the published data, which does not hold them. "
                  "Please enter them again."});
    next.fakes.prompter.messages.clear();
    EXPECT_EQ(next.Download(), CopyOutcome::Copied);
    EXPECT_TRUE(next.fakes.prompter.Texts().empty());
}

// The office's publication of its change is stopped at each of its writes
// (the power gone), then pat takes the role over at the library, and the
// office starts again as an editor, whose download replaces its data. It is
// told of the change exactly when no publication holds it: a publication
// sealed before the stop holds it, whether or not the note was forgotten.
TEST_F(UnpublishedChangesTest, APublisherStoppedAtAnyWriteOfItsPublicationIsToldOnlyWhatNoPublicationHolds) {
    const auto publish = [](LoggedOnStation& publisher) {
        publisher.ws.Sharing().PublishNow(publisher.ws, PublishMoment::Running);
    };
    std::size_t writes = 0;
    for (std::size_t stop = 0; stop == 0 || stop <= writes; ++stop) {
        SCOPED_TRACE("stopped after write " + std::to_string(stop) + " of " + std::to_string(writes));
        ClearSharedFolder(school.Shared());
        for (const Workstation* station : {&office, &library}) {
            for (const fs::path& folder : {station->working, station->program}) {
                fs::remove_all(folder);
                fs::create_directories(folder);
            }
        }
        SetUp();
        std::optional<PublishSequence> first;
        bool held = false;
        {
            LoggedOnStation publisher(office, school.Shared());
            ASSERT_EQ(publisher.LogOnAs("pat", RoleOption::Publisher), LogOnResult::LoggedOn);
            publish(publisher);
            first = FindPublishedStudentFile(school.Shared(), "vrs26")->sequence;
            ClearSlips(publisher);
            if (stop == 0) {
                writes = WritesOf([&] { publish(publisher); });
                continue;
            }
            RunStoppedAfter(stop, publisher.ws.platform, [&] { publish(publisher); });
            // Published when a publication after the first one stands.
            held = FindPublishedStudentFile(school.Shared(), "vrs26")->sequence != *first;
        }
        LibraryTakesTheRole();
        LoggedOnStation next(office, school.Shared());
        ASSERT_EQ(next.LogOnAs("pat", RoleOption::Editor), LogOnResult::LoggedOn);
        next.fakes.prompter.answers = {MsgAnswer::Ok};
        next.fakes.prompter.messages.clear();
        EXPECT_EQ(next.Download(), CopyOutcome::Copied);
        const std::vector<std::string> told = next.fakes.prompter.Texts();
        const bool toldOfIt = std::any_of(told.begin(), told.end(), [](const std::string& text) {
            return text.find(kClearSlips) != std::string::npos;
        });
        EXPECT_EQ(toldOfIt, !held) << (held ? "published, yet told: " : "not published, yet untold: ")
                                   << ::testing::PrintToString(told);
    }
}

}  // namespace
}  // namespace varsen::test
