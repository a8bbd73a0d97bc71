/*
 * Puts a question between a possibly uncleared slip list and its clearing.
 */
#include "app/UnclearedSlips.h"

#include <string>

#include "base/NetworkTimers.h"
#include "printing/ClearSlips.h"
#include "printing/SlipList.h"
#include "store/Workspace.h"

namespace varsen {

bool UnclearedSlipsCheck(Workspace& ws) {
    if (!SlipsMayNotBeCleared(ws))
        return false;
    const MsgAnswer answer =
        Ask(ws.platform, {std::string(kUnclearedSlipsQuestion), std::string(kUnclearedSlipsTitle),
                          MsgButtons::YesNo, MsgIcon::Question, 0});
    // The caller cannot tell a refusal from a question never asked: both give false.
    if (answer != MsgAnswer::Yes)
        return false;
    // Lives to the end of the function, so it spans the whole clearing.
    TimerGuard timers(ws.Timers());
    ClearDetentionSlips(ws);
    return true;
}

}  // namespace varsen
