#pragma once
// Workstations of one school over one shared folder, each with a working
// folder and a program folder of its own, all in a fresh temporary folder;
// and the separate processes they run in. A test runs the real routine of a
// workstation in a forked child (with its own copy of every global and
// test hook), lets it finish or kills it at a chosen moment, and then runs
// the next start in a fresh child. A wait has no time limit, which a busy
// machine would reach: a child that hangs is the progress watch's
// (support/ProgressWatch.h), which fails a test that stands still.
//
// The routine of a child returns its exit code (0: as expected) and may
// write what it found into the report, which the parent receives when the
// child ends by itself. Assertions inside a child do not reach the test:
// the child reports instead, and the test asserts on the report.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/Signals.h"
#include "support/TempDir.h"

namespace varsen::test {

struct Workstation {
    std::string name;
    std::filesystem::path working;  // its working (data) folder
    std::filesystem::path program;  // its program folder (BasePath)
};

// How a child process ended.
struct ChildEnd {
    bool exited = false;   // it returned from its routine (or ended the program)
    int exitCode = -1;     // when exited
    bool killed = false;   // the test killed it at the moment it chose
    bool overran = false;  // it was still running at its time limit and was killed
    std::string report;    // what the routine wrote, when it exited

    // Exited by itself with code 0.
    bool Passed() const { return exited && exitCode == 0; }
};

using ChildRoutine = std::function<int(std::ostream& report)>;

// A child process that runs beside the test, and beside other children,
// until it ends by itself or the test kills it. One still running when its
// handle goes is killed then.
class RunningChild {
public:
    RunningChild() = default;
    RunningChild(RunningChild&& other) noexcept;
    RunningChild& operator=(RunningChild&& other) noexcept;
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    ~RunningChild();

    bool Running() const { return pid_ > 0; }
    // Its process id while it runs.
    int Pid() const { return pid_; }
    // How it ended, once it has ended by itself; nullopt while it runs.
    std::optional<ChildEnd> Ended();
    // Kills it (SIGKILL) where it stands, unless it ended meanwhile.
    ChildEnd Kill();
    // Waits until it ends.
    ChildEnd Wait();
    // Waits until it ends, at most until `deadline`; kills it then
    // (`overran`): `deadline` now takes what it reported so far.
    ChildEnd WaitUntil(std::chrono::steady_clock::time_point deadline);
    // Waits until it has stopped itself (StopThisProcess): false when it
    // ended instead (or, with a deadline, still ran at `deadline`).
    bool WaitStopped();
    bool WaitStopped(std::chrono::steady_clock::time_point deadline);
    // Stops it (SIGSTOP) wherever it stands and waits until it stands
    // still: false when it ended instead.
    bool Stop();
    bool Stop(std::chrono::steady_clock::time_point deadline);
    // Stops it while it sleeps (a pause of its routine between two looks
    // at something) and waits until it stands still there: false when it
    // ended instead (or, with a deadline, still ran at `deadline`).
    bool StopWhileAsleep();
    bool StopWhileAsleep(std::chrono::steady_clock::time_point deadline);
    // Waits until `signal` stands, a file the child makes (Signal of
    // support/Signals.h): false when the child ended first.
    bool WaitForSignal(const std::filesystem::path& signal);
    // Lets a stopped child go on from where it stopped.
    void Continue();

private:
    friend class Workstations;
    RunningChild(int pid, int report) : pid_(pid), report_(report) {}
    ChildEnd Finish(int status);
    // Waits until it stands still (stopped), at most until `deadline`:
    // false when it ended, or still ran, instead.
    bool StandsStill(std::chrono::steady_clock::time_point deadline);

    int pid_ = -1;
    int report_ = -1;  // the read end of the report pipe
    std::string text_;
};

// A workstation stalled at this moment of its work (a share that does not
// answer, a machine suspended): the child process stops itself (SIGSTOP)
// and stands still until the test continues or kills it.
void StopThisProcess();

// The names of the entries of `folder`, in order.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

class Workstations {
public:
    Workstations();

    const std::filesystem::path& Shared() const { return shared_; }
    // A new workstation `name` with empty folders root/name/work and
    // root/name/program.
    const Workstation& Add(const std::string& name);
    const Workstation& operator[](const std::string& name) const { return stations_.at(name); }

    // Starts `routine` in a child process that runs beside the caller.
    static RunningChild Start(const ChildRoutine& routine);
    // Runs `routine` in a child process and waits for it to end (at most
    // `limit`, where one is given).
    static ChildEnd Run(const ChildRoutine& routine);
    static ChildEnd Run(const ChildRoutine& routine, std::chrono::milliseconds limit);
    // Runs `routine` in a child process and kills it (SIGKILL) `after` its
    // start, or sooner when it ends by itself.
    static ChildEnd RunAndKill(const ChildRoutine& routine, std::chrono::microseconds after);

private:
    TempDir root_;
    std::filesystem::path shared_;
    std::map<std::string, Workstation> stations_;
};

}  // namespace varsen::test
