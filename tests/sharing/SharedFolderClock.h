#pragma once
// The shared folder's clock as the tests move it: one offset in a file of
// the test's own that every workstation process reads at each look at the
// clock, so that it moves for all of them at once, as a file server's clock
// would, and an age is crossed without waiting for it.
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include "base/FileSystem.h"
#include "sharing/FolderClock.h"

namespace varsen::test {

class MovableFolderClock {
public:
    explicit MovableFolderClock(std::filesystem::path file) : file_(std::move(file)) {
        MoveTo(std::chrono::milliseconds(0));
    }
    // From now on the clock reads `ahead` later than the file server's.
    void MoveTo(std::chrono::milliseconds ahead) const {
        WriteFileAtomic(file_, std::to_string(ahead.count()), Flush::Later);
    }
    // Made in each process that reads the clock, for as long as it reads it.
    FolderClockAheadForTesting Follow() const {
        return FolderClockAheadForTesting([file = file_] {
            const std::string text = ReadFileBytes(file).value_or("0");
            return std::chrono::milliseconds(text.empty() ? 0 : std::stoll(text));
        });
    }

private:
    std::filesystem::path file_;
};

}  // namespace varsen::test
