#pragma once
// A routine run in a child process and killed part way, as a school's
// program is killed by a power cut or the task manager: what it left on the
// disk is then looked at by the parent, as the next start would find it.
// Bounded in time: a child that outlives its limit is killed and reported.
#include <chrono>
#include <functional>
#include <optional>

namespace varsen::test {

// Runs `work` in a child process (which leaves by _exit, running no
// destructor of the parent's objects) and kills it with SIGKILL after
// `delay`. True when the kill came before the child ended by itself.
bool RunKilledAfter(const std::function<void()>& work, std::chrono::microseconds delay);

// How long `work` takes in a child process that is not killed: the span
// the kill delays of a trial are spread over. nullopt when the child
// outlives `limit` (it is killed then).
std::optional<std::chrono::microseconds> ChildRunTime(const std::function<void()>& work,
                                                      std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace varsen::test
