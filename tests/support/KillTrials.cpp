/*
 * Forks children that run a callable and turns the way each one ends into a result for the parent.
 * StartChild does the fork; the parent then waits for a stop and kills, reads a count from a pipe,
 * or takes the time. A child is reported gone to the progress watch only after waitpid was called
 * for it.
 */
#include "support/KillTrials.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "base/FileSystem.h"
#include "support/ProgressWatch.h"

namespace varsen::test {

namespace {

using Clock = std::chrono::steady_clock;

pid_t StartChild(const std::function<void()>& work) {
    const pid_t pid = StartWatchedChild();
    // An exception ends the child like a normal return, so it never unwinds into the test code
    // that the fork copied.
    if (pid == 0) {
        try {
            work();
        } catch (...) {
        }
        ::_exit(0);
    }
    return pid;
}

// Waits until the child has ended.
void Reaped(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    WatchedChildGone(pid);
    NoteProgress("a child process ended");
}

// Kills the child and waits until it is gone.
void KillAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    WatchedChildGone(pid);
}

}  // namespace

bool RunKilledBeforeWrite(const std::function<void()>& work, std::size_t write) {
    const pid_t pid = StartChild([&] {
        PauseAtWriteForTesting stop(write, [] { ::raise(SIGSTOP); });
        work();
    });
    if (pid < 0)
        return false;
    int status = 0;
    pid_t done;
    // WUNTRACED makes waitpid return for a stopped child too; without it this wait would never
    // end, since a stopped child does not exit.
    while ((done = ::waitpid(pid, &status, WUNTRACED)) < 0 && errno == EINTR) {
    }
    // waitpid has already collected this child, so its id must not be signalled any more.
    if (done == pid && !WIFSTOPPED(status)) {
        WatchedChildGone(pid);
        NoteProgress("a child process ended");
        return false;
    }
    NoteProgress("a child process stood still where the test stops it");
    KillAndReap(pid);
    return done == pid;
}

std::optional<std::size_t> ChildWrites(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = StartChild([&] {
        ::close(fds[0]);
        std::size_t writes = 0;
        {
            CrashAfterWritesForTesting count(std::numeric_limits<std::size_t>::max());
            // Caught here, before StartChild's own handler, so that the writes made before an
            // exception are still reported.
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
    if (pid >= 0) {
        // Waiting before reading cannot block the child: one size_t fits in the pipe's buffer. If
        // the child wrote nothing, read finds the end of the pipe and the result stays empty.
        Reaped(pid);
        std::size_t writes = 0;
        if (::read(fds[0], &writes, sizeof writes) == static_cast<ssize_t>(sizeof writes))
            result = writes;
    }
    ::close(fds[0]);
    return result;
}

std::optional<std::chrono::microseconds> ChildRunTime(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartChild(work);
    if (pid < 0)
        return std::nullopt;
    Reaped(pid);
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

}  // namespace varsen::test
