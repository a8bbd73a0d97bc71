#include "support/KillTrials.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <thread>

#include "base/FileSystem.h"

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

bool RunKilledBeforeWrite(const std::function<void()>& work, std::size_t write, std::chrono::seconds limit) {
    const pid_t pid = StartChild([&] {
        PauseAtWriteForTesting stop(write, [] { ::raise(SIGSTOP); });
        work();
    });
    if (pid < 0)
        return false;
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (done < 0 || (done == pid && !WIFSTOPPED(status)))
            return false;
        if (done == pid || Clock::now() >= deadline) {
            KillAndReap(pid);
            return done == pid;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::optional<std::size_t> ChildWrites(const std::function<void()>& work, std::chrono::seconds limit) {
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = StartChild([&] {
        ::close(fds[0]);
        std::size_t writes = 0;
        {
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            try {
                work();
            } catch (...) {
            }
            writes = count.WritesSeen();
        }
        if (::write(fds[1], &writes, sizeof writes) != static_cast<ssize_t>(sizeof writes))
            ::_exit(1);
    });
    ::close(fds[1]);
    std::optional<std::size_t> result;
    if (pid >= 0 && Reaped(pid, Clock::now() + limit)) {
        std::size_t writes = 0;
        if (::read(fds[0], &writes, sizeof writes) == static_cast<ssize_t>(sizeof writes))
            result = writes;
    } else if (pid >= 0) {
        KillAndReap(pid);
    }
    ::close(fds[0]);
    return result;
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
