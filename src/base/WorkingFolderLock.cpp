#include "base/WorkingFolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kStationIdDigits = 32;

// The whole file, for writing: the lock is the file's own, taken through one
// open file description, so that neither another program nor another handle
// of this one shares it, and it goes when its last descriptor closes.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    lock.l_pid = 0;
    return lock;
}

fs::path LockFileOf(const fs::path& folder) {
    return ResolveOwnFileName(folder, kRunningLockFile);
}

}  // namespace

WorkingFolderLock::WorkingFolderLock(WorkingFolderLock&& other) noexcept
    : fd_(other.fd_), folder_(std::move(other.folder_)), error_(other.error_) {
    other.fd_ = -1;
}

WorkingFolderLock& WorkingFolderLock::operator=(WorkingFolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        folder_ = std::move(other.folder_);
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

WorkingFolderLock::~WorkingFolderLock() {
    Release();
}

WorkingFolderLock::Outcome WorkingFolderLock::Take(const fs::path& folder) {
    if (Holds(folder))
        return Outcome::Taken;
    Release();
    error_ = kFileOk;
    const int fd = ::open(LockFileOf(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = FileErrorFromErrno(errno);
        return Outcome::Failed;
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES)
            return Outcome::HeldByAnother;
        error_ = FileErrorFromErrno(err);
        return Outcome::Failed;
    }
    fd_ = fd;
    folder_ = folder;
    return Outcome::Taken;
}

void WorkingFolderLock::Release() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    folder_.clear();
}

bool WorkingFolderLock::Holds(const fs::path& folder) const {
    return fd_ >= 0 && SameFolder(folder_, folder);
}

std::optional<bool> WorkingFolderLockHeld(const fs::path& folder) {
    const int fd = ::open(LockFileOf(folder).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<bool>(false) : std::nullopt;
    struct flock lock = WholeFile(F_WRLCK);
    const bool looked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    if (!looked)
        return std::nullopt;
    return lock.l_type != F_UNLCK;
}

bool IsStationId(std::string_view text) {
    if (text.size() != kStationIdDigits)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string RandomHex(std::size_t digits) {
    std::random_device random;
    std::string text;
    while (text.size() < digits) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        text += part;
    }
    text.resize(digits);
    return text;
}

std::optional<std::string> StationIdOf(const fs::path& folder) {
    const OwnFile file = ResolveOwnFileName(folder, kStationIdFile);
    const auto kept = [&file]() -> std::optional<std::string> {
        const std::optional<std::vector<std::string>> lines = ReadTextLines(file);
        if (lines && !lines->empty() && IsStationId(TrimBlanks(lines->front())))
            return TrimBlanks(lines->front());
        return std::nullopt;
    };
    if (std::optional<std::string> id = kept())
        return id;
    const std::string id = RandomHex(kStationIdDigits);
    const std::string bytes = id + "\r\n";
    int written = WriteNewFileAtomic(file, bytes);
    if (written == kFileAlreadyExists) {
        // Another program made it a moment ago: its id is the station's.
        if (std::optional<std::string> other = kept())
            return other;
        written = WriteFileAtomic(file, bytes);
    }
    if (written != kFileOk)
        return std::nullopt;
    return id;
}

}  // namespace varsen
