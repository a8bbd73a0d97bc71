// An editor whose changes wait for the publisher, at each tick of its claim
// timer, over a shared folder whose publisher is at work, has stopped or
// signed off: told once in words where no publisher works for a few looks,
// and never where one does or nothing waits. A spell ends when a publisher
// works again; the next one is told again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "LoggedOnStation.h"
#include "SharedFolderClock.h"
#include "SharingStation.h"
#include "base/FileSystem.h"
#include "sharing/PublisherWatch.h"
#include "sharing/StationClaim.h"
#include "sharing/StationMarkers.h"
#include "sharing/TimerTicks.h"
#include "store/JournalFormat.h"

namespace varsen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kPublisherStation = "0123456789abcdef0123456789abcdef";

class PublisherWatchTest : public ::testing::Test {
protected:
    PublisherWatchTest() {
        clock.StandStill();
        ws.paths.NetUserStatus = "Edit";
        ws.paths.UserId = "ed";
        ws.timerWork = &work;
        editor.fakes.prompter.answers.assign(10, MsgAnswer::Ok);
        // The school's user table, which every case keeps: the shared
        // folder is the school's, in reach.
        WriteStationUsers(school.Shared(), {{"ed", "Edit"}});
    }

    // The publisher's marker, and its claim as its claim timer renewed it a
    // moment ago.
    void PublisherAtWork() const {
        WriteTextFileAtomic(school.Shared() / "pat.pub", {PublisherMarkerStamp(kPublisherStation, "run1")});
        WriteTextFileAtomic(Claim(), {"run,run1,,,,,"});
    }
    fs::path Claim() const { return school.Shared() / (std::string(kPublisherStation) + ".stn"); }
    // A change of the editor's waits in its request file in the shared folder.
    void RequestWaits() const { WriteTextFileAtomic(school.Shared() / "ed.req", {"Request"}); }
    // Or in its outbox.
    void OutboxWaits() const {
        const PublisherRequest request{"run9-1", "10/15/2026", "9:30:00 AM", "BIO", "ed", {"p[1001]555"}};
        WriteTextFileAtomic(ws.WorkFile(kRequestOutboxFile), {OutboxLine(request)});
    }

    // How often the editor was told that no publisher works, after `ticks` more ticks.
    int ToldAfter(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            ClaimTimerTick(ws, true);
        int told = 0;
        for (const std::string& text : editor.fakes.prompter.Texts())
            told += text == kNoPublisherMessage ? 1 : 0;
        return told;
    }

    Workstations school;
    const Workstation& room = school.Add("room12");
    const MovableFolderClock clock{school.Shared().parent_path() / "clock"};
    const FolderClockAheadForTesting ahead = clock.Follow();
    SharingStation editor{room, school.Shared()};
    Workspace& ws = editor.ws;
    SharedFolderTimerWork work;
};

TEST_F(PublisherWatchTest, ChangesWaitingWithNoPublisherAtWorkAreToldOnce) {
    const std::chrono::milliseconds gone =
        std::chrono::duration_cast<std::chrono::milliseconds>(kClaimGoneAge) + 1s;
    struct Case {
        const char* name;
        std::function<void()> shared;  // the publisher's files, and what waits
        int told;                      // after twice the looks that tell
    };
    const std::vector<Case> cases{
        {"a publisher at work",
         [&] {
             PublisherAtWork();
             RequestWaits();
         },
         0},
        {"a publisher whose claim went unrenewed",
         [&] {
             PublisherAtWork();
             RequestWaits();
             clock.StandStill(gone);
         },
         1},
        {"a publisher's marker whose station holds no claim",
         [&] {
             PublisherAtWork();
             fs::remove(Claim());
             RequestWaits();
         },
         1},
        {"a publisher signed off",
         [&] {
             PublisherAtWork();
             fs::rename(school.Shared() / "pat.pub", school.Shared() / "pat.lst");
             RequestWaits();
         },
         1},
        {"no publisher, the change in the editor's outbox", [&] { OutboxWaits(); }, 1},
        {"no publisher, nothing waiting", [] {}, 0},
        {"the shared folder out of reach, the change in the editor's outbox",
         [&] {
             ws.paths.SharingPath = (school.Shared() / "gone").string() + "/";
             OutboxWaits();
         },
         0},
        {"an older version's publisher marker, which names no station",
         [&] {
             WriteTextFileAtomic(school.Shared() / "pat.pub", {"ALPHA,C:\\VRS\\vrs26,4711"});
             RequestWaits();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSharedFolder(school.Shared());
        ws.paths.SharingPath = school.Shared().string() + "/";
        RemoveFile(ws.WorkFile(kRequestOutboxFile));
        editor.fakes.prompter.messages.clear();
        ws.publisherWatch = {};
        clock.StandStill();
        c.shared();
        EXPECT_EQ(ToldAfter(kLooksWithoutPublisher - 1), 0) << "told before a few looks";
        EXPECT_EQ(ToldAfter(kLooksWithoutPublisher + 1), c.told);
    }
}

// Told once for a spell, not at a tick inside another tick's work; a
// publisher at work again ends the spell, and the next spell is told again.
TEST_F(PublisherWatchTest, EachSpellWithoutAPublisherIsToldOnce) {
    RequestWaits();
    for (int tick = 0; tick < kLooksWithoutPublisher + 2; ++tick)
        ClaimTimerTick(ws, false);
    EXPECT_EQ(ToldAfter(0), 0) << "told within another tick's work";
    EXPECT_EQ(ToldAfter(1), 1);
    EXPECT_EQ(ToldAfter(3 * kLooksWithoutPublisher), 1);
    PublisherAtWork();
    EXPECT_EQ(ToldAfter(1), 1);
    fs::remove(school.Shared() / "pat.pub");
    EXPECT_EQ(ToldAfter(kLooksWithoutPublisher), 2);
}

}  // namespace
}  // namespace varsen::test
