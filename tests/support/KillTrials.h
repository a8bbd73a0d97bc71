#pragma once
// A routine run in a child process and killed part way, as a school's
// program is killed by a power cut or the task manager: what it left on the
// disk is then looked at by the parent, as the next start would find it.
// The child is killed where it stopped itself, at a write. No wait has a
// time limit: a child that hangs is the progress watch's
// (support/ProgressWatch.h).
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace varsen::test {

// Runs `work` in a child process (which leaves by _exit, running no
// destructor of the parent's objects) that stops itself just before its
// write number `write` (counted as CrashAfterWritesForTesting counts, from
// 1), and kills it there with SIGKILL: what a kill at that moment leaves,
// however fast the machine. True when it stopped there before it ended by
// itself.
bool RunKilledBeforeWrite(const std::function<void()>& work, std::size_t write);

// The writes `work` makes in a child process that is not stopped (counted
// as CrashAfterWritesForTesting counts); nullopt when the child ended
// without telling them.
std::optional<std::size_t> ChildWrites(const std::function<void()>& work);

// How long `work` takes in a child process that is not killed.
std::optional<std::chrono::microseconds> ChildRunTime(const std::function<void()>& work);

}  // namespace varsen::test
