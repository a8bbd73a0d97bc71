#pragma once
// What the test hooks of the file helpers (FileSystem.h) hand the helpers
// themselves: the byte count after which an atomic write fails, the count
// of flushes to disk, and whether they are waited for. Only the file helpers include this.
#include <cstddef>
#include <optional>

namespace varsen {

// The bytes an atomic write may write while a FailWritesAfterForTesting lives.
std::optional<std::size_t> FailWritesAfterBytes();
// One flush to disk, counted while a CountFlushesForTesting lives. False
// while a NoDiskWaitsForTesting lives: the flush is then not waited for.
bool CountFlush();

}  // namespace varsen
