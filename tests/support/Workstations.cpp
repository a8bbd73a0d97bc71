#include "support/Workstations.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/ProgramEndRequested.h"

namespace varsen::test {

namespace {

namespace fs = std::filesystem;

// What a child that ended the program (EndProgram) exits with; its report
// says so too.
constexpr int kEndedTheProgram = 90;
constexpr int kThrew = 91;
constexpr auto kPollEvery = std::chrono::milliseconds(2);

struct Child {
    pid_t pid = -1;
    int report = -1;  // the read end of the report pipe
};

// Runs `routine` in the child and leaves the process with its exit code;
// nothing of the parent's test run (its output buffers, its atexit work)
// runs in the child.
[[noreturn]] void RunChild(const ChildRoutine& routine, int reportPipe) {
    std::ostringstream report;
    int code = kThrew;
    try {
        code = routine(report);
    } catch (const ProgramEndRequested&) {
        report << "[the routine ended the program]";
        code = kEndedTheProgram;
    } catch (const std::exception& error) {
        report << "[exception: " << error.what() << "]";
    } catch (...) {
        report << "[exception]";
    }
    const std::string text = report.str();
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(reportPipe, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(reportPipe);
    ::_exit(code);
}

Child Start(const ChildRoutine& routine) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("no pipe for a child process");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("no child process");
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(routine, fds[1]);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return {pid, fds[0]};
}

// Takes what the child wrote so far, so that a long report never blocks it.
void Drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

void Reap(const Child& child, int status, ChildEnd& end) {
    Drain(child.report, end.report);
    ::close(child.report);
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    }
}

// Waits for the child until `deadline`; kills it then (`overran`).
ChildEnd WaitUntil(const Child& child, std::chrono::steady_clock::time_point deadline, bool killIsOverrun) {
    ChildEnd end;
    int status = 0;
    for (;;) {
        Drain(child.report, end.report);
        const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done == child.pid) {
            Reap(child, status, end);
            return end;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPollEvery, deadline - now));
    }
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
    Reap(child, status, end);
    (killIsOverrun ? end.overran : end.killed) = !end.exited;
    return end;
}

}  // namespace

Workstations::Workstations() : shared_(root_.Path() / "shared") {
    fs::create_directories(shared_);
}

const Workstation& Workstations::Add(const std::string& name) {
    Workstation station{name, root_.Path() / name / "work", root_.Path() / name / "program"};
    fs::create_directories(station.working);
    fs::create_directories(station.program);
    return stations_[name] = station;
}

ChildEnd Workstations::Run(const ChildRoutine& routine, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return WaitUntil(Start(routine), deadline, true);
}

ChildEnd Workstations::RunAndKill(const ChildRoutine& routine, std::chrono::microseconds after) {
    const auto deadline = std::chrono::steady_clock::now() + after;
    return WaitUntil(Start(routine), deadline, false);
}

}  // namespace varsen::test
