/*
 * Checks that TimerGuard stops the timers when built and starts them again when its scope ends,
 * unless handed over, using a fake that logs the calls in order.
 */
#include "base/NetworkTimers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace varsen {
namespace {

class CountingTimers : public NetworkTimers {
public:
    void StopNetworkTimers() override { calls += "stop "; }
    void StartNetworking() override { calls += "start "; }
    std::string calls;
};

TEST(TimerGuard, RestartsOnEveryWayOutUnlessHandedOver) {
    CountingTimers timers;
    auto work = [&](bool handOver, bool fail) {
        TimerGuard guard(timers);
        if (handOver)
            guard.HandOver();
        // Thrown while the guard is alive, so the restart has to come from stack unwinding.
        if (fail)
            throw std::runtime_error("file error");
    };
    work(false, false);
    EXPECT_EQ(timers.calls, "stop start ");
    timers.calls.clear();
    EXPECT_THROW(work(false, true), std::runtime_error);
    EXPECT_EQ(timers.calls, "stop start ");
    timers.calls.clear();
    work(true, false);
    EXPECT_EQ(timers.calls, "stop ");
}

}  // namespace
}  // namespace varsen
