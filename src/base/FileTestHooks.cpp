#include "base/FileTestHooks.h"

#include <functional>
#include <utility>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"

namespace varsen {

namespace {

// The bytes an atomic write may write while a guard lives.
std::optional<std::size_t> g_failAfter;
// The simulated kill: writes allowed, and writes seen, while a guard lives.
std::optional<std::size_t> g_crashAfter;
std::size_t g_writesSeen = 0;
// The one failing write: its number, and writes seen, while a guard lives.
std::optional<std::size_t> g_failOnly;
std::size_t g_failOnlySeen = 0;
// The write a PauseAtWriteForTesting stops before, writes seen, and what it calls.
std::optional<std::size_t> g_pauseAt;
std::size_t g_pauseSeen = 0;
std::function<void()> g_pause;
// The first write a PauseAtEachWriteForTesting stops before, writes seen, and what it calls.
std::optional<std::size_t> g_pauseFrom;
std::size_t g_pauseEachSeen = 0;
std::function<void(std::size_t)> g_pauseEach;
// Flushes to disk counted while a CountFlushesForTesting lives.
std::optional<std::size_t> g_flushes;
// Flushes not waited for while a NoDiskWaitsForTesting lives.
bool g_noDiskWaits = false;

}  // namespace

std::optional<std::size_t> FailWritesAfterBytes() {
    return g_failAfter;
}

bool CountFlush() {
    if (g_flushes)
        ++*g_flushes;
    return !g_noDiskWaits;
}

FailWritesAfterForTesting::FailWritesAfterForTesting(std::size_t bytes) : previous_(g_failAfter) {
    g_failAfter = bytes;
}

FailWritesAfterForTesting::~FailWritesAfterForTesting() {
    g_failAfter = previous_;
}

CrashAfterWritesForTesting::CrashAfterWritesForTesting(std::size_t writes) : limit_(writes) {
    g_crashAfter = writes;
    g_writesSeen = 0;
}

CrashAfterWritesForTesting::~CrashAfterWritesForTesting() {
    g_crashAfter.reset();
    g_writesSeen = 0;
}

std::size_t CrashAfterWritesForTesting::WritesSeen() const {
    return g_writesSeen;
}

CountFlushesForTesting::CountFlushesForTesting() : previous_(g_flushes) {
    g_flushes = 0;
}

CountFlushesForTesting::~CountFlushesForTesting() {
    g_flushes = previous_;
}

std::size_t CountFlushesForTesting::Flushes() const {
    return g_flushes.value_or(0);
}

NoDiskWaitsForTesting::NoDiskWaitsForTesting() : previous_(g_noDiskWaits) {
    g_noDiskWaits = true;
}

NoDiskWaitsForTesting::~NoDiskWaitsForTesting() {
    g_noDiskWaits = previous_;
}

FailOneWriteForTesting::FailOneWriteForTesting(std::size_t write) {
    g_failOnly = write;
    g_failOnlySeen = 0;
}

FailOneWriteForTesting::~FailOneWriteForTesting() {
    g_failOnly.reset();
    g_failOnlySeen = 0;
}

PauseAtWriteForTesting::PauseAtWriteForTesting(std::size_t write, std::function<void()> pause) {
    g_pauseAt = write;
    g_pauseSeen = 0;
    g_pause = std::move(pause);
}

PauseAtWriteForTesting::~PauseAtWriteForTesting() {
    g_pauseAt.reset();
    g_pauseSeen = 0;
    g_pause = nullptr;
}

PauseAtEachWriteForTesting::PauseAtEachWriteForTesting(std::size_t from,
                                                       std::function<void(std::size_t write)> pause) {
    g_pauseFrom = from;
    g_pauseEachSeen = 0;
    g_pauseEach = std::move(pause);
}

PauseAtEachWriteForTesting::~PauseAtEachWriteForTesting() {
    g_pauseFrom.reset();
    g_pauseEachSeen = 0;
    g_pauseEach = nullptr;
}

bool WriteStoppedForTesting(const fs::path& target, long first, long last) {
    NoteActionWrite(target, first, last);
    if (g_pauseAt && ++g_pauseSeen == *g_pauseAt && g_pause)
        g_pause();
    if (g_pauseFrom && ++g_pauseEachSeen >= *g_pauseFrom && g_pauseEach)
        g_pauseEach(g_pauseEachSeen);
    if (g_failOnly && ++g_failOnlySeen == *g_failOnly)
        return true;
    if (!g_crashAfter)
        return false;
    ++g_writesSeen;
    return g_writesSeen > *g_crashAfter;
}

}  // namespace varsen
