#include "sharing/FolderClock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "base/FileSystem.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

std::optional<std::chrono::milliseconds> g_staleHoldAge;
std::function<std::chrono::nanoseconds(std::chrono::nanoseconds)> g_clockAhead;
std::function<void()> g_beforeClockLook;

using Stamp = std::chrono::nanoseconds;

// The stamp of the entry `path` (not of a file a link there leads to).
std::optional<Stamp> StampOf(const fs::path& path, FileStamp stamp) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    const struct timespec& time = stamp == FileStamp::Written ? info.st_mtim : info.st_ctim;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// Sets the times of the open file `fd` to "now" as whoever keeps the folder
// sees it (a network file system's server sets them itself when no time is
// given) and reads them back. Setting the times changes the file, so both of
// its stamps say "now".
std::optional<Stamp> StampNow(int fd, FileStamp stamp) {
    struct stat info {};
    const bool stamped = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!stamped)
        return std::nullopt;
    const struct timespec& time = stamp == FileStamp::Written ? info.st_mtim : info.st_ctim;
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

// The folder's clock now: the probe's stamp of this moment. The probe is
// opened as every file of the shared folder is (OpenNoFollow): whatever else
// stands under its name (a link, a second name of a file elsewhere, a pipe)
// is neither stamped nor waited for; its name goes, and a probe of this
// program's own takes it.
std::optional<Stamp> FolderNow(const fs::path& folder, FileStamp stamp) {
    const fs::path probe = folder / std::string(kFolderClockFile);
    int fd = OpenNoFollow(probe, NoFollowOpen::Append);
    if (fd < 0 && errno == ELOOP && RemoveFile(probe) == kFileOk)
        fd = OpenNoFollow(probe, NoFollowOpen::CreateNew);
    if (fd < 0)
        return std::nullopt;
    return StampNow(fd, stamp);
}

// A stamp the file system gave, on the folder's clock as a test moved it.
Stamp OnFolderClock(Stamp stamp) {
    return g_clockAhead ? stamp + g_clockAhead(stamp) : stamp;
}

}  // namespace

std::optional<std::chrono::milliseconds> AgeOnFolderClock(const fs::path& file, FileStamp stamp) {
    const std::optional<Stamp> then = StampOf(file, stamp);
    if (!then)
        return std::nullopt;
    if (g_beforeClockLook)
        g_beforeClockLook();
    const std::optional<Stamp> now = FolderNow(file.parent_path(), stamp);
    if (!now)
        return std::nullopt;
    const Stamp from = OnFolderClock(*then);
    const Stamp to = OnFolderClock(*now);
    if (to <= from)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

bool RenewStamp(const fs::path& file) {
    const int fd = OpenNoFollow(file, NoFollowOpen::Write);
    return fd >= 0 && StampNow(fd, FileStamp::Written).has_value();
}

std::optional<std::chrono::nanoseconds> RenewStampIf(const fs::path& file,
                                                     const std::function<bool(std::string_view bytes)>& own) {
    const int fd = OpenNoFollow(file, NoFollowOpen::Read);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::string bytes;
    bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1;
    constexpr std::size_t kMostBytes = 4096;
    char buffer[512];
    while (read && bytes.size() < kMostBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            read = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (!read || !own(bytes)) {
        ::close(fd);
        return std::nullopt;
    }
    const std::optional<Stamp> stamped = StampNow(fd, FileStamp::Written);
    if (!stamped)
        return std::nullopt;
    return OnFolderClock(*stamped);
}

std::optional<std::chrono::nanoseconds> FolderClockNow(const fs::path& folder) {
    const std::optional<Stamp> now = FolderNow(folder, FileStamp::Written);
    if (!now)
        return std::nullopt;
    return OnFolderClock(*now);
}

std::chrono::milliseconds StaleHoldAge() {
    return g_staleHoldAge.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(kStaleHold));
}

std::chrono::milliseconds SenderGoneAge() {
    return StaleHoldAge() * kSenderGoneStaleAges;
}

StaleHoldAgeForTesting::StaleHoldAgeForTesting(std::chrono::milliseconds age) {
    g_staleHoldAge = age;
}

StaleHoldAgeForTesting::~StaleHoldAgeForTesting() {
    g_staleHoldAge.reset();
}

FolderClockAheadForTesting::FolderClockAheadForTesting(
    std::function<std::chrono::nanoseconds(std::chrono::nanoseconds)> ahead) {
    g_clockAhead = std::move(ahead);
}

FolderClockAheadForTesting::~FolderClockAheadForTesting() {
    g_clockAhead = nullptr;
}

PauseAtEachClockLookForTesting::PauseAtEachClockLookForTesting(std::function<void()> look) {
    g_beforeClockLook = std::move(look);
}

PauseAtEachClockLookForTesting::~PauseAtEachClockLookForTesting() {
    g_beforeClockLook = nullptr;
}

}  // namespace varsen
