// The names a file stands under: removing them, renaming over, exchanging
// and linking them, and what the file system says of a name (the files
// behind two names, how many names a file has, when it was written). Each
// write stops where the test hooks stop writes, as every writer does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include <linux/fs.h>
#include <sys/syscall.h>

#include "base/FileSystem.h"

namespace varsen {

// Compares the two paths as text first: below /a/b, /a/b/c/d leaves c/d to walk, while /a/x leaves
// ../x and is refused. Links in `base` itself are not looked at, only the parts after it.
bool LinkFreeBelow(const fs::path& base, const fs::path& inside) {
    const fs::path rel = inside.lexically_normal().lexically_relative(base.lexically_normal());
    if (rel.empty() || *rel.begin() == "..")
        return false;
    fs::path at = base;
    for (const fs::path& part : rel) {
        if (part == ".")
            continue;
        at /= part;
        struct stat st {};
        // lstat looks at the name itself; stat would follow a link and hide it from the test
        // below.
        if (::lstat(at.c_str(), &st) != 0)
            return true;  // nothing stands from here on: what is made here is made inside
        if (S_ISLNK(st.st_mode))
            return false;
    }
    return true;
}

// A name that is already missing counts as removed, since fs::remove sets no error for it. A
// symbolic link goes itself and its target stays.
int RemoveFile(const fs::path& path) {
    if (WriteStoppedForTesting(path))
        return kDiskFull;
    std::error_code ec;
    fs::remove(path, ec);
    return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
}

int RemoveFolderTree(const fs::path& path) {
    if (WriteStoppedForTesting(path))
        return kDiskFull;
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec ? FileErrorFromErrno(ec.value()) : kFileOk;
}

namespace {

// Set while a NoFoldersMadeForTesting lives; MakeFolder then refuses before it touches the disk.
bool g_noFoldersMade = false;

}  // namespace

// Makes one level only: a missing parent comes back as kFileNotFound. kFileAlreadyExists says that
// the name is taken, not that a folder holds it.
int MakeFolder(const fs::path& path) {
    if (WriteStoppedForTesting(path))
        return kDiskFull;
    if (g_noFoldersMade)
        return kPermissionDenied;
    if (::mkdir(path.c_str(), 0777) == 0)
        return kFileOk;
    return errno == EEXIST ? kFileAlreadyExists : FileErrorFromErrno(errno);
}

NoFoldersMadeForTesting::NoFoldersMadeForTesting() : previous_(g_noFoldersMade) {
    g_noFoldersMade = true;
}

// Puts back the earlier value rather than false, so that an inner guard ending leaves an outer one
// in force.
NoFoldersMadeForTesting::~NoFoldersMadeForTesting() {
    g_noFoldersMade = previous_;
}

// Whatever file stands at `to` is replaced in one step. Both names must be on one file system;
// otherwise EXDEV comes back as kFileIoError.
int RenameOver(const fs::path& from, const fs::path& to) {
    if (WriteStoppedForTesting(to))
        return kDiskFull;
    return ::rename(from.c_str(), to.c_str()) == 0 ? kFileOk : FileErrorFromErrno(errno);
}

// Both names must exist. `cannot` tells a caller that exchanging is not supported here, as against
// an exchange that was tried and failed.
int ExchangeNames(const fs::path& a, const fs::path& b, bool& cannot) {
    cannot = false;
    if (WriteStoppedForTesting(b))
        return kDiskFull;
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return kFileOk;
    cannot = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    return FileErrorFromErrno(errno);
#else
    cannot = true;
    return kFileIoError;
#endif
}

// `from` keeps its name, so the file then has one more. An existing `to` gives kFileAlreadyExists
// with `cannot` false.
int LinkNoReplace(const fs::path& from, const fs::path& to, bool& cannot) {
    cannot = false;
    if (WriteStoppedForTesting(to))
        return kDiskFull;
    if (::link(from.c_str(), to.c_str()) == 0)
        return kFileOk;
    cannot = errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ENOSYS;
    return FileErrorFromErrno(errno);
}

// Device and inode must both agree, as inode numbers repeat across file systems. A symbolic link
// and its target count as two files.
bool NamesOneFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// 0 means the name could not be looked up.
std::uintmax_t NameCount(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uintmax_t>(info.st_nlink) : 0;
}

// The local time a file was last written; nullopt when it cannot be read.
std::optional<std::chrono::local_seconds> LocalWriteTime(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(written)));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return std::nullopt;
    // tm counts years from 1900 and months from 0: 124, 1 and 29 give 29 February 2024.
    const std::chrono::local_days day{std::chrono::year{local.tm_year + 1900} /
                                      std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                                      std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return day + std::chrono::hours{local.tm_hour} + std::chrono::minutes{local.tm_min} +
           std::chrono::seconds{local.tm_sec};
}

}  // namespace varsen
