#include "support/ProgressWatch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace varsen::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string CurrentTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

std::string Span(Clock::duration span) {
    using namespace std::chrono;
    if (span >= minutes(2))
        return std::to_string(duration_cast<minutes>(span).count()) + " minutes";
    if (span >= seconds(2))
        return std::to_string(duration_cast<seconds>(span).count()) + " s";
    return std::to_string(duration_cast<milliseconds>(span).count()) + " ms";
}

// The watch of one process: made at its first child, by the thread that
// starts children. A child process that starts children of its own makes
// its own watch; the one it inherited is its parent's (its mutex may be
// held by a thread the fork left behind) and is never touched there.
class Watch {
public:
    Watch() : owner_(::getpid()) {}

    bool Owned() const { return ::getpid() == owner_; }

    void Progressed(std::string_view what) {
        std::lock_guard lock(mutex_);
        state_.Progressed(Clock::now(), what, CurrentTest());
    }

    void ChildStarted(int pid) {
        std::lock_guard lock(mutex_);
        state_.ChildStarted(Clock::now(), pid, CurrentTest());
        if (!threadStarted_) {
            threadStarted_ = true;
            // It runs as long as the program: the program's end ends it.
            std::thread([this] { Run(); }).detach();
        }
    }

    void ChildGone(int pid) {
        std::lock_guard lock(mutex_);
        state_.ChildGone(pid);
    }

    Clock::duration SetLimit(Clock::duration limit) {
        std::lock_guard lock(mutex_);
        const Clock::duration previous = limit_;
        limit_ = limit;
        awake_.notify_all();
        return previous;
    }

private:
    [[noreturn]] void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            awake_.wait_for(lock, std::min<Clock::duration>(limit_ / 8, std::chrono::seconds(5)));
            const std::optional<std::string> failure = state_.Failure(Clock::now(), limit_);
            if (!failure)
                continue;
            // Written past the stream buffers, whose locks the stalled
            // thread may hold.
            const std::string text = "\n" + *failure + "\n";
            for (std::size_t done = 0; done < text.size();) {
                const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            for (const int pid : state_.Children()) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            std::_Exit(kStoodStillExitCode);
        }
    }

    const pid_t owner_;
    std::mutex mutex_;
    std::condition_variable awake_;
    StandStill state_;
    Clock::duration limit_ = kStandStillLimit;
    bool threadStarted_ = false;
};

// This process's watch; made anew in a child process that starts children.
// Never destroyed: its thread may still wait on it while the program ends.
Watch& ThisProcessWatch() {
    static Watch* watch = nullptr;
    if (!watch || !watch->Owned())
        watch = new Watch();
    return *watch;
}

}  // namespace

void StandStill::Progressed(Time now, std::string_view what, std::string_view test) {
    since_ = now;
    what_ = what;
    test_ = test;
}

void StandStill::ChildStarted(Time now, int pid, std::string_view test) {
    if (children_.empty())
        Progressed(now, "a child process started", test);
    children_.insert(pid);
}

void StandStill::ChildGone(int pid) {
    children_.erase(pid);
}

std::optional<std::string> StandStill::Failure(Time now, Clock::duration limit) const {
    if (children_.empty() || now - since_ < limit)
        return std::nullopt;
    std::string pids;
    for (const int pid : children_)
        pids += (pids.empty() ? "" : ", ") + std::to_string(pid);
    return "[ progress watch ] " + (test_.empty() ? std::string("a test") : test_) +
           " stood still: nothing progressed for " + Span(now - since_) + " while its child processes (" +
           pids + ") ran; the last progress: " + what_ +
           ". A hang: the test fails, its children are killed and the test program ends.";
}

void NoteProgress(std::string_view what) {
    Watch& watch = ThisProcessWatch();
    watch.Progressed(what);
}

int StartWatchedChild() {
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Killed when the program that started it ends, however it ends;
        // one whose parent ended before this line ends at once.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        return 0;
    }
    if (pid > 0)
        ThisProcessWatch().ChildStarted(pid);
    return pid;
}

void WatchedChildGone(int pid) {
    ThisProcessWatch().ChildGone(pid);
}

StandStillLimitForTesting::StandStillLimitForTesting(Clock::duration limit)
    : previous_(ThisProcessWatch().SetLimit(limit)) {}

StandStillLimitForTesting::~StandStillLimitForTesting() {
    ThisProcessWatch().SetLimit(previous_);
}

}  // namespace varsen::test
