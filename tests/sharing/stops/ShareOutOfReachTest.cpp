// The publisher's shared folder drops out while its user works: its path is
// gone, or an empty folder stands in its place, as a network drive that
// dropped out leaves its mount point. Each workstation runs in a process of
// its own, started as the program starts; the publisher "pat" opens the
// entry window, records a parent contact for Baker Bob (its request carries
// it) and enters a batch of two infractions (no request carries them), and
// its timers tick as the main window's do.
// Nothing is written into the empty folder, no folder is made in place of
// the missing one, and the user is told once that the shared folder cannot
// be reached. Then the folder is back, and
// - without a bump, the publisher's next tick publishes what waited, and the
//   editor's next start holds it;
// - with a bump meanwhile (the editor bumps pat off and takes the role from
//   the last publication), the contact reaches the new publisher's data and
//   publication once through its request, and the bumped publisher is told
//   that the batch was not published, by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ExactlyOnceSchool.h"
#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "entry/FinishBatch.h"
#include "entry/SharedBatches.h"
#include "maintenance/SharingTools.h"
#include "sharing/SharedFolderReach.h"
#include "sharing/TimerTicks.h"
#include "store/records/DayCode.h"
#include "student/VideoWindow.h"

namespace varsen::test::once {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

const StationUser& EditorAsPublisher() {
    static const StationUser user{"room12", "ed", "ed-secret", RoleOption::Publisher, "Publish"};
    return user;
}

// Between the messages a child reports.
constexpr std::string_view kMessageEnd = "\n--\n";

// The main window's network timer after a quiet spell, and its web timer
// when the tick left it armed.
void QuietTick(LaunchedWorkstation& launch) {
    LocalDateTime& now = launch.fakes.clock.now;
    now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{now.time.to_duration() + kQuietBeforePoll + 1s};
    NetworkTimerTick(launch.ws);
    if (StartNetworkingArming(launch.ws).web)
        WebTimerTick(launch.ws);
}

// Runs `work`, which may end the program.
void Ends(const std::function<void()>& work) {
    try {
        work();
    } catch (const ProgramEndRequested&) {
    }
}

int TimesTold(const std::vector<std::string>& texts, std::string_view part) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    }));
}

class ShareOutOfReachTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        school_ = new SchoolFolders;
        ASSERT_EQ(MakeSchool(*school_), "");
        school_->Save(Saved());
    }
    static void TearDownTestSuite() {
        delete school_;
        school_ = nullptr;
    }
    static fs::path Saved() { return school_->stations.Shared().parent_path() / "saved-reach"; }

    // A start of `user`'s program, `routine` on it, and its Close when `close`.
    static void Runs(const StationUser& user, const std::function<void(LaunchedWorkstation&)>& routine,
                     bool close) {
        const ChildEnd end = Workstations::Run(
            [&](std::ostream& report) {
                LaunchedWorkstation launch(school_->stations[user.station], user);
                if (const std::string stopped = Start(launch); !stopped.empty()) {
                    report << stopped;
                    return 1;
                }
                Ends([&] {
                    routine(launch);
                    if (close)
                        launch.Close();
                });
                return 0;
            },
            120s);
        EXPECT_TRUE(end.Passed()) << user.id << " at " << user.station << ": " << end.report;
    }

    static SchoolFolders* school_;
};

SchoolFolders* ShareOutOfReachTest::school_ = nullptr;

TEST_F(ShareOutOfReachTest, WhatWasMadeWhileTheSharedFolderWasOutOfReachIsPublishedOrTold) {
    const auto deadline = [] { return SteadyClock::now() + 120s; };
    const ChangeKind& contact = *std::find_if(
        ChangeKinds().begin(), ChangeKinds().end(),
        [](const ChangeKind& kind) { return std::string_view(kind.name) == "a parent contact"; });
    for (const auto& [emptyFolder, bumped] :
         {std::pair{false, false}, std::pair{false, true}, std::pair{true, false}, std::pair{true, true}}) {
        SCOPED_TRACE(std::string(emptyFolder ? "an empty folder in its place" : "its path missing") +
                     (bumped ? ", bumped meanwhile" : ", not bumped"));
        school_->PutBack(Saved());
        const fs::path shared = school_->stations.Shared();
        const fs::path away = shared.parent_path() / "away";

        RunningChild pat = Workstations::Start([&](std::ostream& report) {
            LaunchedWorkstation launch(school_->stations[Publisher().station], Publisher());
            if (const std::string stopped = Start(launch); !stopped.empty()) {
                report << stopped;
                return 2;
            }
            Workspace& ws = launch.ws;
            const std::size_t before = launch.prompter.texts.size();
            StopThisProcess();  // the shared folder drops out
            contact.make(launch);
            RecordWindowUnloaded(ws);
            const std::string today = ConvertDateCode(ws.dates, ws.dates.dj, Today(ws)).substr(0, 5);
            PublisherEntrySetUp(ws, false);  // the entry window opens
            FinishBatch(
                ws, EntryBatch{{{today, "Ann Adams", "abc ", "A", ""}, {today, "Cy Chen", "abc ", "A", ""}}},
                false);
            WebTimerTick(ws);
            QuietTick(launch);
            StopThisProcess();  // the shared folder is back
            Ends([&] { QuietTick(launch); });
            for (const std::string& text : launch.MessagesSince(before))
                report << text << kMessageEnd;
            return 0;
        });
        ASSERT_TRUE(pat.WaitStopped(deadline())) << pat.WaitUntil(deadline()).report;
        fs::rename(shared, away);
        if (emptyFolder)
            fs::create_directory(shared);
        pat.Continue();
        ASSERT_TRUE(pat.WaitStopped(deadline())) << pat.WaitUntil(deadline()).report;
        if (emptyFolder)
            EXPECT_EQ(NamesIn(shared), std::vector<std::string>{}) << "written where nobody looks";
        else
            EXPECT_FALSE(fs::exists(shared)) << "made anew where nobody looks";
        fs::remove_all(shared);
        fs::rename(away, shared);
        if (bumped) {
            Runs(
                Editor(),
                [](LaunchedWorkstation& ed) {
                    Typing(ed).typed = {std::string("617")};
                    BumpPublisher(ed.ws);
                },
                false);
            Runs(
                EditorAsPublisher(), [](LaunchedWorkstation&) {}, false);
        }
        pat.Continue();
        const ChildEnd end = pat.WaitUntil(deadline());
        ASSERT_TRUE(end.Passed()) << end.report;
        std::vector<std::string> told;
        for (std::size_t at = 0, next; (next = end.report.find(kMessageEnd, at)) != std::string::npos;
             at = next + kMessageEnd.size())
            told.push_back(end.report.substr(at, next - at));
        EXPECT_EQ(TimesTold(told, SharedFolderOutOfReachText(FolderText(shared))), 1) << end.report;

        if (bumped) {
            // The new publisher applies what the bumped one sent.
            Runs(
                EditorAsPublisher(),
                [](LaunchedWorkstation& ed) {
                    for (int check = 0; check < 2; ++check)
                        ed.ws.TickWork().PollSharedFolder(ed.ws);
                },
                true);
        } else {
            Runs(
                Editor(), [](LaunchedWorkstation&) {}, true);
        }
        const std::optional<Held> published = HeldInPublication(shared);
        ASSERT_TRUE(published);
        const Held* publication = &*published;
        EXPECT_EQ(contact.times(*publication), 1);
        const Held editors = HeldIn(school_->Home(Editor()), shared / "NotesVRS26");
        EXPECT_EQ(contact.times(editors), 1);
        // The batch's entries (detentions) of Ann Adams and Cy Chen.
        const auto batchEntries = [](const Held& held) {
            int entries = 0;
            for (const Held::Student& student : held.students) {
                if (student.name == "Adams Ann" || student.name == "Chen Cy")
                    entries +=
                        static_cast<int>(std::count_if(student.cells.begin(), student.cells.end(),
                                                       [](const std::string& c) { return c[0] == 'D'; }));
            }
            return entries;
        };
        if (bumped) {
            EXPECT_EQ(batchEntries(*publication), 0);
            EXPECT_EQ(TimesTold(told, "bumped you off"), 1) << end.report;
            EXPECT_EQ(TimesTold(told, "Done: a batch of 2"), 1) << end.report;
        } else {
            EXPECT_EQ(batchEntries(*publication), 2);
            EXPECT_EQ(batchEntries(editors), 2);
        }
    }
}

}  // namespace
}  // namespace varsen::test::once
