#include "sharing/TimerTicks.h"

#include "base/NetRole.h"
#include "store/Workspace.h"

namespace varsen {

TimerArming StartNetworkingArming(Workspace& ws) {
    TimerArming arming;
    arming.web = ws.DataChanged;
    if (RightsOf(ws.paths.NetUserStatus).runsNetworkTimers) {
        StampLastActivity(ws);
        arming.network = true;
    }
    return arming;
}

void WebTimerTick(Workspace& ws) {
    ws.TickWork().PublishOnWebTimer(ws);
}

bool NetworkTimerTick(Workspace& ws) {
    if (!ws.platform.clock)
        return false;
    const std::chrono::local_seconds now = LocalNow(ws);
    if (now < ws.LastActivityTime) {
        ws.LastActivityTime = now;
        return false;
    }
    if (now - ws.LastActivityTime <= kQuietBeforePoll)
        return false;
    ws.TickWork().PollSharedFolder(ws);
    StampLastActivity(ws);
    // The poll stopped both timers before it touched the shared folder; the
    // tick starts them again, or the next poll would never come.
    ws.Timers().StartNetworking();
    return true;
}

}  // namespace varsen
