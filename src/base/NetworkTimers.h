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

}  // namespace varsen
