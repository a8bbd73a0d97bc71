#pragma once
// Signals between a test and the workstations it runs in child processes
// (support/Workstations.h): a file that appears. A child stops at an event
// until the test lets it go on; every wait is bounded, so that a child that
// never gets its signal ends rather than hangs the run.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace varsen::test {

// Made by the test's own hand, not the program's file helpers: a signal sent
// from inside a stopped write is no write of the program's.
inline void Signal(const std::filesystem::path& file) {
    std::ofstream(file, std::ios::binary);
}

// True once `file` stands; false when it did not appear within `limit`.
inline bool WaitFor(const std::filesystem::path& file, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace varsen::test
