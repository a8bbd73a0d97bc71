#include "sharing/TimerTicks.h"

#include "base/NetRole.h"
#include "sharing/StationClaim.h"
#include "store/RequestOutbox.h"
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
    if (now - ws.LastActivityTime <= kQuietBeforePoll) {
        // An action puts off reading the shared folder, never the changes
        // made here that wait to be sent: a record window the mouse keeps
        // moving over would hold them back for as long as it stays open.
        // They are tried on the clock's beat instead.
        if (!ws.paths.SharingPath.empty() &&
            now.time_since_epoch() % kWaitingSendBeat == std::chrono::seconds{0})
            SendWaitingRequests(ws, WaitingTold::Silently);
        return false;
    }
    ws.TickWork().PollSharedFolder(ws);
    StampLastActivity(ws);
    // The poll stopped both timers before it touched the shared folder; the
    // tick starts them again, or the next poll would never come.
    ws.Timers().StartNetworking();
    return true;
}

std::chrono::milliseconds ClaimTimerInterval() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(kClaimRenewal);
}

void ClaimTimerTick(Workspace& ws, bool mayGiveWay) {
    ws.TickWork().RenewOnClaimTimer(ws, mayGiveWay);
}

}  // namespace varsen
