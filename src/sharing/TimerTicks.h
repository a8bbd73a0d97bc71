#pragma once
// The main window's two timers as core sees them: when StartNetworking arms
// each one, what a tick does, and the activity stamp the network timer reads.
// The window holds the timers and calls these routines.
#include <chrono>

#include "store/Workspace.h"

namespace varsen {

struct Workspace;

inline constexpr std::chrono::milliseconds kWebTimerInterval{6000};
inline constexpr std::chrono::milliseconds kNetworkTimerInterval{1000};
// The network timer leaves the shared folder alone while the user is at
// work: it polls only once this long has passed since the last action.
inline constexpr std::chrono::seconds kQuietBeforePoll{29};
// Between polls put off by the user's actions, changes that wait to be sent
// are tried on the clock's whole half minutes.
inline constexpr std::chrono::seconds kWaitingSendBeat{30};

struct TimerArming {
    bool web = false;      // start the web timer
    bool network = false;  // start the network timer
};

// What StartNetworking starts: the web timer when data changed since the last
// publish, the network timer when the workstation has a sharing role (after a
// network-down launch it has none to poll). Arming the network timer stamps
// the activity time, so the first poll waits for a quiet spell. A timer not
// armed here is left as it is.
TimerArming StartNetworkingArming(Workspace& ws);

// The web timer's tick. The timer runs once per arming: the window switches
// it off before calling, so a publish that takes longer than the interval is
// never started twice.
void WebTimerTick(Workspace& ws);

// The network timer's tick: until more than kQuietBeforePoll has passed
// since the last action, only the changes that wait to be sent are tried, on
// the beat of kWaitingSendBeat; then the shared folder is polled, the
// stamp renewed, so the next poll waits as long again, and the timers the
// poll stopped are started again (StartNetworking). A stamp that lies in
// the future (the clock was set back) is taken as an action now. True when it
// polled.
bool NetworkTimerTick(Workspace& ws);

// The claim timer's interval: the claim of the station id is renewed this
// often, whatever the user does and whether or not the other two timers run
// (sharing/StationClaim.h).
std::chrono::milliseconds ClaimTimerInterval();

// The claim timer's tick. `mayGiveWay` is false while another tick of the
// main window is under way (a message box of its work stands): the claim
// is renewed, and a claim another program took is dealt with at a later tick.
void ClaimTimerTick(Workspace& ws, bool mayGiveWay);

}  // namespace varsen
