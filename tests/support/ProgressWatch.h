#pragma once
// The one guard of the tests against a hang: a test that waits for child
// processes (support/Workstations.h, support/KillTrials.h) fails when it
// stands still, never for the time it takes, which a busy machine or one of
// two processors stretches without end.
//
// Progress is a wait of the test answered: a child that ended by itself or
// stopped itself where the test waits for it, a signal file that came
// (support/Signals.h), and every step a test counts of its own
// (NoteProgress: requests sent, a publication). Starting or killing a child
// is no progress: a test that starts again and again a child that fails
// stands still. While a child of this program lives and nothing has
// progressed for kStandStillLimit, the watch, a thread of the test
// program, writes which test stood still, since when and what progressed
// last, kills the children and ends the program with kStoodStillExitCode.
//
// A child process dies with the program that started it, whichever way that
// ends (the watch, a crash, ctest), so that none is left behind, stopped.
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace varsen::test {

// Minutes, where a step of any test takes seconds: no machine that runs the
// suite at all stretches a step this long, and a hang is told before long.
inline constexpr std::chrono::minutes kStandStillLimit{10};
// The exit code of a test program the watch ended.
inline constexpr int kStoodStillExitCode = 86;

// What the watch keeps of one program's test: its last progress and its
// living children, at the times it is told them; whether it stands still at
// a time. The watch's thread asks it of the steady clock; a test of the
// watch moves a clock of its own.
class StandStill {
public:
    using Time = std::chrono::steady_clock::time_point;

    // `test` names the test that runs (empty between tests).
    void Progressed(Time now, std::string_view what, std::string_view test);
    // A child started counts from its start: the test has waited for
    // nothing yet.
    void ChildStarted(Time now, int pid, std::string_view test);
    void ChildGone(int pid);

    // The failure to tell when a child lives and nothing has progressed for
    // `limit` up to `now`; nullopt otherwise.
    std::optional<std::string> Failure(Time now, std::chrono::steady_clock::duration limit) const;
    const std::set<int>& Children() const { return children_; }

private:
    Time since_{};
    std::string what_ = "nothing yet";
    std::string test_;
    std::set<int> children_;
};

// The test has progressed: `what` names the step, for the failure.
void NoteProgress(std::string_view what);

// Starts a child process (fork) that dies with this program and that the
// watch keeps: 0 in the child, the child's id in the parent, -1 when no
// process could be made.
int StartWatchedChild();
// The child `pid` was waited for and is gone (a child killed is no progress).
void WatchedChildGone(int pid);

// A shorter limit for a test of the watch itself, in the program (or child
// process) that makes it.
class StandStillLimitForTesting {
public:
    explicit StandStillLimitForTesting(std::chrono::steady_clock::duration limit);
    ~StandStillLimitForTesting();
    StandStillLimitForTesting(const StandStillLimitForTesting&) = delete;
    StandStillLimitForTesting& operator=(const StandStillLimitForTesting&) = delete;

private:
    std::chrono::steady_clock::duration previous_;
};

}  // namespace varsen::test
