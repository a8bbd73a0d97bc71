#include "support/KillTrials.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace varsen::test {

namespace {

using Clock = std::chrono::steady_clock;

pid_t StartChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    return pid;
}

// Waits for the child until `deadline`; true when it ended.
bool Reaped(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Kills the child and waits until it is gone.
void KillAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

bool RunKilledAfter(const std::function<void()>& work, std::chrono::microseconds delay) {
    const pid_t pid = StartChild(work);
    if (pid < 0)
        return false;
    if (Reaped(pid, Clock::now() + delay))
        return false;
    KillAndReap(pid);
    return true;
}

std::optional<std::chrono::microseconds> ChildRunTime(const std::function<void()>& work,
                                                      std::chrono::seconds limit) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartChild(work);
    if (pid < 0)
        return std::nullopt;
    if (!Reaped(pid, start + limit)) {
        KillAndReap(pid);
        return std::nullopt;
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

}  // namespace varsen::test
