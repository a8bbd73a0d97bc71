/*
 * Runs test routines in child processes that act as workstations around one shared folder, and
 * lets the test wait for, stop, resume or kill them. Start forks a child whose report comes back
 * through a pipe and whose result comes back as its exit code. RunningChild owns the process id
 * and the pipe's read end until Finish gives both up, after which -1 marks that no child is left.
 * The waits poll, emptying the pipe on each round, because a child with a long report could
 * otherwise block in its write and not end.
 */
#include "support/Workstations.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/FileSystem.h"
#include "base/ProgramEndRequested.h"
#include "support/ProgressWatch.h"

namespace varsen::test {

namespace {

namespace fs = std::filesystem;

// What a child that ended the program (EndProgram) exits with; its report
// says so too.
constexpr int kEndedTheProgram = 90;
constexpr int kThrew = 91;
constexpr auto kPollEvery = std::chrono::milliseconds(2);
// A wait with no deadline.
constexpr auto kNoDeadline = std::chrono::steady_clock::time_point::max();

// Runs `routine` in the child and leaves the process with its exit code;
// nothing of the parent's test run (its output buffers, its atexit work)
// runs in the child.
[[noreturn]] void RunChild(const ChildRoutine& routine, int reportPipe) {
    std::ostringstream report;
    // Stays in force when the routine throws, since the assignment below is then not reached.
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
    // A write to a pipe may take only part of the text. The report is sent only here, after the
    // routine, so a child killed earlier leaves none.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(reportPipe, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(reportPipe);
    ::_exit(code);
}

// Takes what the child wrote so far, so that a long report never blocks it.
void Drain(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // The read end does not block: -1 means nothing is waiting just now, 0 that the writing
        // end is closed.
        if (n <= 0)
            return;
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

// Needs root_ to be declared ahead of shared_ in the class, as members are initialized in that
// order.
Workstations::Workstations() : shared_(root_.Path() / "shared") {
    fs::create_directories(shared_);
}

const Workstation& Workstations::Add(const std::string& name) {
    Workstation station{name, root_.Path() / name / "work", root_.Path() / name / "program"};
    fs::create_directories(station.working);
    fs::create_directories(station.program);
    return stations_[name] = station;
}

RunningChild Workstations::Start(const ChildRoutine& routine) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("no pipe for a child process");
    const pid_t pid = StartWatchedChild();
    if (pid < 0)
        throw std::runtime_error("no child process");
    // The child goes no further than this branch, since RunChild leaves the process instead of
    // returning.
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(routine, fds[1]);
    }
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    return RunningChild(pid, fds[0]);
}

ChildEnd Workstations::Run(const ChildRoutine& routine) {
    return Start(routine).Wait();
}

ChildEnd Workstations::Run(const ChildRoutine& routine, std::chrono::milliseconds limit) {
    // Taken before the start, so making the process counts towards the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return Start(routine).WaitUntil(deadline);
}

ChildEnd Workstations::RunAndKill(const ChildRoutine& routine, std::chrono::microseconds after) {
    const auto deadline = std::chrono::steady_clock::now() + after;
    RunningChild child = Start(routine);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::optional<ChildEnd> end = child.Ended())
            return *end;
        // The last sleep is cut to the time left, so the kill does not come up to a whole poll
        // late.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            kPollEvery, deadline - std::chrono::steady_clock::now()));
    }
    return child.Kill();
}

// The source is left with -1, so its destructor does not kill the child that has moved here.
RunningChild::RunningChild(RunningChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      report_(std::exchange(other.report_, -1)),
      text_(std::move(other.text_)) {}

RunningChild& RunningChild::operator=(RunningChild&& other) noexcept {
    if (this != &other) {
        // A child still held here is killed and waited for before the other takes its place.
        if (Running())
            Kill();
        pid_ = std::exchange(other.pid_, -1);
        report_ = std::exchange(other.report_, -1);
        text_ = std::move(other.text_);
    }
    return *this;
}

RunningChild::~RunningChild() {
    if (Running())
        Kill();
}

// Called once waitpid has taken the child's status. The last Drain catches what was written since
// the previous one and has to come before the close. An end by a signal leaves `exited` false.
ChildEnd RunningChild::Finish(int status) {
    ChildEnd end;
    Drain(report_, text_);
    ::close(report_);
    end.report = std::move(text_);
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exitCode = WEXITSTATUS(status);
    }
    WatchedChildGone(pid_);
    pid_ = -1;
    report_ = -1;
    return end;
}

std::optional<ChildEnd> RunningChild::Ended() {
    if (!Running())
        return std::nullopt;
    Drain(report_, text_);
    int status = 0;
    // A stopped child counts as not ended, because waitpid reports stops only when asked to.
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return std::nullopt;
    return Finish(status);
}

// Returns the child's own end if it came first, and an empty ChildEnd when there is no child.
ChildEnd RunningChild::Kill() {
    if (std::optional<ChildEnd> end = Ended())
        return *end;
    if (!Running())
        return {};
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ChildEnd end = Finish(status);
    // The child may have exited between the look above and the signal; its status then shows a
    // normal exit, and it does not count as killed.
    end.killed = !end.exited;
    return end;
}

ChildEnd RunningChild::Wait() {
    return WaitUntil(kNoDeadline);
}

// Only a child that ends by itself is noted as progress.
ChildEnd RunningChild::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (std::optional<ChildEnd> end = Ended()) {
            NoteProgress("a child process ended");
            return *end;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || !Running())
            break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPollEvery, deadline - now));
    }
    ChildEnd end = Kill();
    // A kill at the deadline is reported as overran, which keeps it apart from the intended kill
    // of RunAndKill. A child that exits just in time has neither flag set.
    end.overran = end.killed;
    end.killed = false;
    return end;
}

bool RunningChild::WaitStopped() {
    return WaitStopped(kNoDeadline);
}

bool RunningChild::WaitStopped(std::chrono::steady_clock::time_point deadline) {
    if (!StandsStill(deadline))
        return false;
    NoteProgress("a child process stopped itself where the test waits for it");
    return true;
}

bool RunningChild::StandsStill(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (!Running())
            return false;
        // The process state in /proc: "T" once it has stopped, "Z" once it
        // has ended (left for WaitUntil to take its report).
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The program name stands in parentheses and may itself hold a ')', so the last one is
        // taken: in "12 (a) b) T 1" the state is two characters after it.
        const std::size_t close = line.rfind(')');
        const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
        if (state == 'T')
            return true;
        if (state == 'Z' || std::chrono::steady_clock::now() >= deadline)
            return false;
        Drain(report_, text_);
        std::this_thread::sleep_for(kPollEvery);
    }
}

bool RunningChild::Stop() {
    return Stop(kNoDeadline);
}

bool RunningChild::Stop(std::chrono::steady_clock::time_point deadline) {
    if (!Running())
        return false;
    ::kill(pid_, SIGSTOP);
    // The signal is only sent at this point; the stop has taken hold once /proc shows it.
    return StandsStill(deadline);
}

namespace {

// Whether the process `pid` is in a sleep: the system call it waits in,
// from /proc.
bool Asleep(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    // The file holds a word instead of a number while the process is running, so the extraction
    // fails.
    if (!(file >> call))
        return false;
    return call == SYS_nanosleep || call == SYS_clock_nanosleep;
}

}  // namespace

bool RunningChild::StopWhileAsleep() {
    return StopWhileAsleep(kNoDeadline);
}

bool RunningChild::StopWhileAsleep(std::chrono::steady_clock::time_point deadline) {
    while (Running() && std::chrono::steady_clock::now() < deadline) {
        Drain(report_, text_);
        if (!Asleep(pid_)) {
            // Ten times finer than kPollEvery, so that a short sleep is less easily missed.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        ::kill(pid_, SIGSTOP);
        if (!StandsStill(deadline))
            return false;
        // The child may have woken between the first look and the stop. It is looked at again now
        // that it stands still, and if it is no longer in a sleep it goes on and the search starts
        // over.
        if (Asleep(pid_))
            return true;
        Continue();
    }
    return false;
}

bool RunningChild::WaitForSignal(const std::filesystem::path& signal) {
    while (Running()) {
        if (fs::exists(signal)) {
            NoteProgress("a child process gave its signal");
            return true;
        }
        // Ended: still to be waited for, where its report is taken.
        siginfo_t info{};
        // WNOWAIT leaves the ended child for Ended to collect. With WNOHANG the call also succeeds
        // when nothing has ended, and si_pid then stays 0. The file is looked for once more
        // because the child may have made it after the first look and then ended.
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid != 0)
            return fs::exists(signal);
        Drain(report_, text_);
        std::this_thread::sleep_for(kPollEvery);
    }
    return false;
}

void RunningChild::Continue() {
    if (Running())
        ::kill(pid_, SIGCONT);
}

// For use inside a child: it returns only after the test lets the process go on with Continue, and
// WaitStopped sees the stop.
void StopThisProcess() {
    ::raise(SIGSTOP);
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace varsen::test
