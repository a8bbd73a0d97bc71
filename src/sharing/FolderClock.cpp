#include "sharing/FolderClock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace varsen {

namespace fs = std::filesystem;

namespace {

std::optional<std::chrono::milliseconds> g_staleHoldAge;

// The folder's clock now: the probe's times set to "now" by whoever keeps
// the folder (a network file system's server sets them itself when no time
// is given), then read back.
std::optional<fs::file_time_type> FolderNow(const fs::path& folder) {
    const fs::path probe = folder / std::string(kFolderClockFile);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    const bool stamped = ::futimens(fd, nullptr) == 0;
    ::close(fd);
    if (!stamped)
        return std::nullopt;
    std::error_code ec;
    const fs::file_time_type now = fs::last_write_time(probe, ec);
    if (ec)
        return std::nullopt;
    return now;
}

}  // namespace

std::optional<std::chrono::milliseconds> AgeOnFolderClock(const fs::path& file) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec)
        return std::nullopt;
    const std::optional<fs::file_time_type> now = FolderNow(file.parent_path());
    if (!now)
        return std::nullopt;
    if (*now <= written)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(*now - written);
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
