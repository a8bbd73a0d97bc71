#include <gtest/gtest.h>

#include "sharing/TimerTicks.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/changes/Requests.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace varsen {
namespace {

using namespace std::chrono_literals;

class CountingTimerWork : public TimerWork {
public:
    void PublishOnWebTimer(Workspace&) override { ++publishes; }
    void PollSharedFolder(Workspace&) override { ++polls; }
    int publishes = 0;
    int polls = 0;
};

class CountingTimers : public NetworkTimers {
public:
    void StopNetworkTimers() override {}
    void StartNetworking() override { ++starts; }
    int starts = 0;
};

struct TimerTicksTest : ::testing::Test {
    TimerTicksTest() {
        ws.platform = fakes.Wire();
        ws.timerWork = &work;
        ws.timers = &timers;
        At(23h + 59min + 40s);
    }
    // Sets the clock to the given time of 14 Dec 2026; past 24 hours runs into the next day.
    void At(std::chrono::seconds sinceMidnight) {
        const auto day = std::chrono::sys_days{2026y / std::chrono::December / 14} +
                         std::chrono::floor<std::chrono::days>(sinceMidnight);
        fakes.clock.now.date = std::chrono::year_month_day{day};
        fakes.clock.now.time = std::chrono::hh_mm_ss<std::chrono::seconds>{
            sinceMidnight - std::chrono::floor<std::chrono::days>(sinceMidnight)};
    }

    test::FakePlatform fakes;
    CountingTimerWork work;
    CountingTimers timers;
    Workspace ws;
};

TEST_F(TimerTicksTest, NetworkTickPollsOnlyAfterMoreThan29QuietSecondsAndRenewsTheStamp) {
    const auto start = 23h + 59min + 40s;  // the quiet spells run past midnight
    StampLastActivity(ws);
    At(start + 29s);
    EXPECT_FALSE(NetworkTimerTick(ws));
    EXPECT_EQ(work.polls, 0);
    EXPECT_EQ(timers.starts, 0);

    At(start + 30s);
    EXPECT_TRUE(NetworkTimerTick(ws));
    EXPECT_EQ(work.polls, 1);
    EXPECT_EQ(ws.LastActivityTime, LocalNow(ws));
    EXPECT_EQ(timers.starts, 1) << "the poll stopped the timers; the tick starts them again";

    // The next poll waits a whole quiet spell again, and an action restarts it.
    At(start + 59s);
    EXPECT_FALSE(NetworkTimerTick(ws));
    StampLastActivity(ws);
    At(start + 88s);
    EXPECT_FALSE(NetworkTimerTick(ws));
    At(start + 89s);
    EXPECT_TRUE(NetworkTimerTick(ws));
    EXPECT_EQ(work.polls, 2);
}

// A record window the mouse keeps moving over stamps an action at every
// tick, so no poll comes: the changes that wait to be sent go all the same,
// on the clock's whole half minutes, and the shared folder is not read.
TEST_F(TimerTicksTest, WaitingChangesAreSentWhileTheUserKeepsActing) {
    test::TempDir dir;
    test::RecordingRequests requests;
    ws.paths.WorkingDir = dir.Path();
    ws.paths.SharingPath = (dir / "shared").string() + "/";
    ws.paths.NetUserStatus = "Edit";
    ws.requests = &requests;
    QueueRequest(ws, kEntryRequestCode, "ed", {"Dab1 .[1001]"}, Sending::AfterTheChange);
    ASSERT_EQ(WaitingRequests(ws).size(), 1u);
    const auto start = 23h + 59min + 40s;
    for (const auto second : {1s, 5s, 19s}) {
        At(start + second);
        StampLastActivity(ws);
        EXPECT_FALSE(NetworkTimerTick(ws));
        EXPECT_TRUE(requests.sent.empty()) << second.count();
    }
    At(start + 20s);  // midnight, a whole half minute
    StampLastActivity(ws);
    EXPECT_FALSE(NetworkTimerTick(ws));
    ASSERT_EQ(requests.sent.size(), 1u);
    EXPECT_EQ(requests.sent[0].code, kEntryRequestCode);
    EXPECT_TRUE(WaitingRequests(ws).empty());
    EXPECT_EQ(work.polls, 0);
}

TEST_F(TimerTicksTest, AClockSetBackCountsAsAnActionRatherThanStoppingThePolls) {
    StampLastActivity(ws);
    At(10h);  // hours before the stamp
    EXPECT_FALSE(NetworkTimerTick(ws));
    EXPECT_EQ(ws.LastActivityTime, LocalNow(ws));
    At(10h + 30s);
    EXPECT_TRUE(NetworkTimerTick(ws));
}

TEST_F(TimerTicksTest, WebTickPublishesOnce) {
    WebTimerTick(ws);
    EXPECT_EQ(work.publishes, 1);
    EXPECT_EQ(work.polls, 0);
}

TEST_F(TimerTicksTest, StartNetworkingArmsTheWebTimerOnChangedDataAndTheNetworkTimerOnASharingRole) {
    struct Case {
        const char* role;
        bool dataChanged;
        bool web;
        bool network;
    };
    const Case cases[] = {
        {"", false, false, false},          {"", true, true, false},
        {"Publish", false, false, true},    {"edit", true, true, true},
        {"CONTRIBUTE", false, false, true}, {"Subscribe", false, false, true},
        {"Staff", false, false, true},      {"Network Down", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ws.paths.NetUserStatus = c.role;
        ws.DataChanged = c.dataChanged;
        ws.LastActivityTime = {};
        const TimerArming arming = StartNetworkingArming(ws);
        EXPECT_EQ(arming.web, c.web);
        EXPECT_EQ(arming.network, c.network);
        // Arming the network timer stamps, so its first poll waits a quiet spell.
        EXPECT_EQ(ws.LastActivityTime == LocalNow(ws), c.network);
    }
}

}  // namespace
}  // namespace varsen
