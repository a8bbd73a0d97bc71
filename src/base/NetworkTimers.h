#pragma once
// The main window's two periodic timers (the sharing poll and the web
// publish), as the routines that change records see them: they stop both
// before a change, and the window that called them starts them again.
namespace varsen {

class NetworkTimers {
public:
    virtual ~NetworkTimers() = default;
    // Disables both timers; does not restart them.
    virtual void StopNetworkTimers() = 0;
    // Arms the timers again as the workstation's role and changed data call for.
    virtual void StartNetworking() = 0;
};

// A workstation that shares nothing has no timers to stop or start.
class NoNetworkTimers final : public NetworkTimers {
public:
    void StopNetworkTimers() override {}
    void StartNetworking() override {}
};

// Stops both timers for the length of a piece of work and starts them again
// however the work ends: a return, an early return on an error, an exception
// or the end of the program. A timer left stopped would never publish or poll
// again in this run. When the work opens a window that starts the timers
// itself when it closes (the record window), HandOver() leaves the restart to
// that window, so the timers stay stopped while it is open.
class TimerGuard {
public:
    explicit TimerGuard(NetworkTimers& timers) : timers_(timers) { timers_.StopNetworkTimers(); }
    ~TimerGuard() {
        if (handedOver_)
            return;
        try {
            timers_.StartNetworking();
        } catch (...) {
            // Starting a timer reports nothing worth more than the unwinding
            // that may be under way.
        }
    }
    TimerGuard(const TimerGuard&) = delete;
    TimerGuard& operator=(const TimerGuard&) = delete;

    // A window now open restarts the timers at its own close.
    void HandOver() { handedOver_ = true; }

private:
    NetworkTimers& timers_;
    bool handedOver_ = false;
};

}  // namespace varsen
