#pragma once
// What the sharing subsystem does when one of the main window's timers
// ticks. A workstation that shares nothing and publishes no web pages has
// nothing to do on either tick.
namespace varsen {

struct Workspace;

class TimerWork {
public:
    virtual ~TimerWork() = default;
    // The web timer's tick: publish the data that changed since the last publish.
    virtual void PublishOnWebTimer(Workspace&) {}
    // The network timer's tick after a quiet spell: a publisher applies the
    // requests other workstations left in the shared folder, every other role
    // reads the acknowledgements of its own requests.
    virtual void PollSharedFolder(Workspace&) {}
    // The claim timer's tick, whatever the user does: the claim of this
    // run's station id is renewed. Another program's that took it is given
    // way to only where `mayGiveWay` (no other sharing work is under way).
    virtual void RenewOnClaimTimer(Workspace&, bool /*mayGiveWay*/) {}
};

}  // namespace varsen
