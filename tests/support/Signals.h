#pragma once
// Signals between a test and the workstations it runs in child processes
// (support/Workstations.h): a file that appears. A child stops at an event
// until the test lets it go on. A signal that never comes is the progress
// watch's (support/ProgressWatch.h): the test waits for the child, which
// waits for the signal, and stands still.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/ProgressWatch.h"

namespace varsen::test {

// Made by the test's own hand, not the program's file helpers: a signal sent
// from inside a stopped write is no write of the program's.
inline void Signal(const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary);
}

// Returns once `file` stands.
inline void WaitFor(const std::filesystem::path& file) {
    while (!std::filesystem::exists(file))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    NoteProgress("a signal file came");
}

// True once `file` stands; false when it did not appear within `limit`: a
// look for a signal that may not come, whose time is the test's own.
inline bool WaitFor(const std::filesystem::path& file, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    NoteProgress("a signal file came");
    return true;
}

}  // namespace varsen::test
