#include "sharing/FolderClock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varsen {

namespace fs = std::filesystem;

namespace {

std::optional<std::chrono::milliseconds> g_staleHoldAge;

using Stamp = std::chrono::nanoseconds;

// The stamp of the entry `path` (not of a file a link there leads to).
std::optional<Stamp> StampOf(const fs::path& path, FileStamp stamp) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    const struct timespec& time = stamp == FileStamp::Written ? info.st_mtim : info.st_ctim;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// The folder's clock now: the probe's times set to "now" by whoever keeps
// the folder (a network file system's server sets them itself when no time
// is given), then read back. Setting the times changes the probe, so both
// of its stamps say "now".
std::optional<Stamp> FolderNow(const fs::path& folder, FileStamp stamp) {
    const fs::path probe = folder / std::string(kFolderClockFile);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    const bool stamped = ::futimens(fd, nullptr) == 0;
    ::close(fd);
    if (!stamped)
        return std::nullopt;
    return StampOf(probe, stamp);
}

}  // namespace

std::optional<std::chrono::milliseconds> AgeOnFolderClock(const fs::path& file, FileStamp stamp) {
    const std::optional<Stamp> then = StampOf(file, stamp);
    if (!then)
        return std::nullopt;
    const std::optional<Stamp> now = FolderNow(file.parent_path(), stamp);
    if (!now)
        return std::nullopt;
    if (*now <= *then)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(*now - *then);
}

std::chrono::milliseconds StaleHoldAge() {
    return g_staleHoldAge.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));
}

StaleHoldAgeForTesting::StaleHoldAgeForTesting(std::chrono::milliseconds age) {
    g_staleHoldAge = age;
}

StaleHoldAgeForTesting::~StaleHoldAgeForTesting() {
    g_staleHoldAge.reset();
}

}  // namespace varsen
