#include "sharing/TimerTicks.h"

#include "base/NetRole.h"
#include "store/Workspace.h"

namespace varsen {

TimerArming StartNetworkingArming(Workspace& ws) {
    TimerArming arming;
    arming.web = ws.DataChanged;
    switch (NetRoleOf(ws.paths.NetUserStatus)) {
        case NetRole::Publisher:
        case NetRole::Editor:
        case NetRole::Contributor:
        case NetRole::Subscriber:
            StampLastActivity(ws);
            arming.network = true;
            break;
        case NetRole::NotSharing:
        case NetRole::NetworkDown:
            break;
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
    return true;
}

}  // namespace varsen
