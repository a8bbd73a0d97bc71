#pragma once
// The shared folder's clock as the tests move it: a file server's clock that
// jumps ahead. Each jump is kept, with the moment the file system stood at
// when it was made, in a file of the test's own that every workstation
// process reads at each look at the clock (MovableFolderClock::Follow): so
// the clock moves for all of them at once, a file stamped before a jump
// ages by it and one stamped after it does not, and an age is crossed
// without waiting for it. The clock may also stand still, so that no age
// is crossed however long the machine takes until the test moves it.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "base/FileSystem.h"
#include "sharing/FolderClock.h"

namespace varsen::test {

class MovableFolderClock {
public:
    explicit MovableFolderClock(std::filesystem::path file) : file_(std::move(file)) {
        WriteFileAtomic(file_, "", Flush::Later);
    }
    // From this moment on the clock stands `ahead` later than the file
    // server's (in all, not in addition to an earlier jump).
    void MoveTo(std::chrono::milliseconds ahead) const { Jump(ahead, "runs"); }
    // From this moment on the clock stands still, `ahead` later than the
    // file server's clock shows now, until the next MoveTo: whatever is
    // stamped meanwhile is as old as what was stamped at this moment, so a
    // hold made now stays young however long this machine takes, and ages
    // only when the test moves the clock.
    void StandStill(std::chrono::milliseconds ahead = std::chrono::milliseconds(0)) const {
        Jump(ahead, "stands");
    }
    // Made in each process that reads the clock, for as long as it reads it.
    FolderClockAheadForTesting Follow() const {
        return FolderClockAheadForTesting([file = file_](std::chrono::nanoseconds stamp) {
            std::istringstream jumps(ReadFileBytes(file).value_or(""));
            long long at = 0;
            long long ahead = 0;
            std::string how;
            std::chrono::nanoseconds result{0};
            while (jumps >> at >> ahead >> how) {
                if (stamp.count() > at) {
                    result = std::chrono::milliseconds(ahead);
                    if (how == "stands")
                        result += std::chrono::nanoseconds(at) - stamp;
                }
            }
            return result;
        });
    }

private:
    void Jump(std::chrono::milliseconds ahead, const char* how) const {
        const std::chrono::nanoseconds at = FileSystemNow();
        std::string jumps = ReadFileBytes(file_).value_or("");
        jumps += std::to_string(at.count()) + " " + std::to_string(ahead.count()) + " " + how + "\n";
        WriteFileAtomic(file_, jumps, Flush::Later);
        // Every stamp made from here on comes after the jump.
        while (FileSystemNow() <= at) {
        }
    }

    // The moment a file stamped now would bear.
    std::chrono::nanoseconds FileSystemNow() const {
        const std::filesystem::path probe = file_.string() + ".now";
        std::ofstream(probe).put('.');
        struct stat info {};
        ::stat(probe.c_str(), &info);
        return std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
    }

    std::filesystem::path file_;
};

}  // namespace varsen::test
