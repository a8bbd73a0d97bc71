#include "base/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <utility>

#include <linux/fs.h>
#include <sys/syscall.h>

#include "base/Cp1252.h"
#include "base/FileTestHooks.h"
#include "base/RenameOver.h"

namespace varsen {

namespace {

// Marks the temporary file of an atomic rewrite: ".<name>" + this + the writer's pid.
constexpr std::string_view kTempInfix = ".tmp";
// Taken while the program loads, before any of its writers can run.
const fs::file_time_type g_programStart = fs::file_time_type::clock::now();

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// Asked many times at every start, mostly of names that are missing: the
// folder is read with readdir, comparing each name in place, in the order
// the file system gives (the first match wins, as it always has).
fs::path ResolveOne(const fs::path& dir, const std::string& part) {
    fs::path exact = dir / part;
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0)
        return exact;
    DIR* folder = ::opendir(dir.c_str());
    if (!folder)
        return exact;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        if (EqualNoCase(name, part)) {
            fs::path found = dir / name;
            ::closedir(folder);
            return found;
        }
    }
    ::closedir(folder);
    return exact;
}

// Writes the bytes of one file to `fd`, handed in one piece or in many.
// While a FailWritesAfterForTesting lives, the write fails once the file
// holds that many bytes.
class FdWriter {
public:
    explicit FdWriter(int fd) : fd_(fd), limit_(FailWritesAfterBytes()) {}

    int Put(std::string_view bytes) {
        bool injectFailure = false;
        if (limit_ && *limit_ - std::min(*limit_, written_) < bytes.size()) {
            bytes = bytes.substr(0, *limit_ - std::min(*limit_, written_));
            injectFailure = true;
        }
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return FileErrorFromErrno(errno);
            }
            done += static_cast<std::size_t>(n);
        }
        written_ += done;
        return injectFailure ? kDiskFull : kFileOk;
    }

private:
    int fd_;
    std::optional<std::size_t> limit_;
    std::size_t written_ = 0;
};

int WriteAllFd(int fd, std::string_view bytes) {
    return FdWriter(fd).Put(bytes);
}

}  // namespace

std::string JoinCrlf(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string FolderText(const fs::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string ShownName(std::string_view bytes) {
    if (ReadAsUtf8(bytes).invalid > 0)
        return std::string(bytes);
    return Utf8ToCp1252(bytes);
}

std::string PathShown(const fs::path& path) {
    return ShownName(FolderText(path));
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ea, eb;
    fs::path ca = fs::weakly_canonical(a, ea);
    fs::path cb = fs::weakly_canonical(b, eb);
    if (ea || eb)
        return FolderText(a.lexically_normal()) == FolderText(b.lexically_normal());
    return FolderText(ca) == FolderText(cb);
}

std::string FileErrorText(int error) {
    switch (error) {
        case kFileOk:
            return "";
        case kFileNotFound:
            return "File not found";
        case kFileAlreadyExists:
            return "File already exists";
        case kDeviceUnavailable:
            return "Device unavailable";
        case kPermissionDenied:
            return "Permission denied";
        case kPathNotFound:
            return "Path not found";
        case kDiskFull:
            return "Disk full";
        case kFileIoError:
            return "Device I/O error";
        case kInputPastEnd:
            return "Input past end of file";
        case kBadRecordNumber:
            return "Bad record number";
        case kPathFileAccessError:
            return "Path/File access error";
        default:
            // A number alone tells the user nothing; the event log keeps it
            // where the caller logs the failure.
            return "An unexpected file error";
    }
}

int FileErrorFromErrno(int err) {
    switch (err) {
        case 0:
            return kFileOk;
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
            return kPathNotFound;
        case EISDIR:
            return kPathFileAccessError;
        case EEXIST:
            return kFileAlreadyExists;
        case EACCES:
        case EPERM:
        case EROFS:
        case ELOOP:  // a link where no link is followed
            return kPermissionDenied;
        case ENOSPC:
        case EDQUOT:
            return kDiskFull;
        case ENODEV:
        case ENXIO:
        case EHOSTDOWN:
        case EHOSTUNREACH:
        case ESTALE:
        case ENOTCONN:
            return kDeviceUnavailable;
        default:
            return kFileIoError;
    }
}

fs::path ResolveFileName(const fs::path& dir, std::string_view name) {
    fs::path current = dir;
    std::string part;
    auto flush = [&]() {
        if (part.empty())
            return;
        current = ResolveOne(current, part);
        part.clear();
    };
    for (char c : name) {
        if (c == '/' || c == '\\') {
            flush();
        } else {
            part += c;
        }
    }
    flush();
    return current;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileExistsCi(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    return fs::exists(ResolveFileName(dir, name), ec);
}

OwnFile ResolveOwnFileName(const fs::path& dir, std::string_view name) {
    return OwnFile(ResolveFileName(dir, name));
}

namespace {

// Whether the opens follow the links standing under a file's name: only in
// the user's own folder.
enum class Links { Refuse, Follow };

int OpenFile(const fs::path& path, NoFollowOpen how, Links links) {
    const int follow = links == Links::Follow ? 0 : O_NOFOLLOW;
    // Not blocking: a pipe standing under a file's name would wait forever
    // for a writer, or a reader. A regular file reads and writes the same
    // either way.
    const int common = O_CLOEXEC | follow | (links == Links::Refuse ? O_NONBLOCK : 0);
    int fd = -1;
    switch (how) {
        case NoFollowOpen::Read:
            return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | common);
        case NoFollowOpen::Write:
            fd = ::open(path.c_str(), O_WRONLY | common);
            break;
        case NoFollowOpen::Append:
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | common, 0644);
            break;
        case NoFollowOpen::AppendExisting:
            fd = ::open(path.c_str(), O_WRONLY | O_APPEND | common);
            break;
        case NoFollowOpen::CreateNew:
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | common, 0644);
    }
    if (links == Links::Follow)
        return fd;
    // A pipe without a reader, or a device, under a file's name.
    if (fd < 0 && errno == ENXIO)
        errno = ELOOP;
    // A file written in place that has a second name elsewhere would take
    // the bytes there too, and anything but a plain file is no file of the
    // shared folder's: refused as a symbolic link is.
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadBytes(const fs::path& path, int& error, Links links) {
    error = kFileOk;
    auto failed = [&error](int err) -> std::optional<std::string> {
        error = FileErrorFromErrno(err);
        return std::nullopt;
    };
    const int fd = OpenFile(path, NoFollowOpen::Read, links);
    if (fd < 0)
        return failed(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    // A folder, a device or a pipe has no bytes of a file to give; their
    // callers take it as a file they cannot read.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = kPathFileAccessError;
        return std::nullopt;
    }
    // One read of the size fstat gives; the loop only takes up a short read.
    std::string bytes(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            return failed(err);
        }
        if (got == 0)
            break;  // cut short since fstat
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

std::optional<std::vector<std::string>> LinesOf(const std::optional<std::string>& bytes) {
    if (!bytes)
        return std::nullopt;
    return TextFileLines(*bytes);
}

}  // namespace

std::optional<std::string> ReadFileBytes(const fs::path& path) {
    int error = kFileOk;
    return ReadBytes(path, error, Links::Refuse);
}

std::optional<std::string> ReadFileBytes(const OwnFile& path) {
    int error = kFileOk;
    return ReadBytes(path, error, Links::Follow);
}

std::optional<std::string> ReadFileBytes(const fs::path& path, int& error) {
    return ReadBytes(path, error, Links::Refuse);
}

std::optional<std::string> ReadFileBytes(const OwnFile& path, int& error) {
    return ReadBytes(path, error, Links::Follow);
}

std::vector<std::string> TextFileLines(std::string_view b) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < b.size()) {
        std::size_t nl = b.find('\n', start);
        std::size_t end = (nl == std::string_view::npos) ? b.size() : nl;
        std::size_t lineEnd = end;
        if (lineEnd > start && b[lineEnd - 1] == '\r')
            --lineEnd;
        lines.emplace_back(b.substr(start, lineEnd - start));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadTextLines(const fs::path& path) {
    return LinesOf(ReadFileBytes(path));
}

std::optional<std::vector<std::string>> ReadTextLines(const OwnFile& path) {
    return LinesOf(ReadFileBytes(path));
}

int FlushToDisk(int fd, bool dataOnly) {
    if (!CountFlush())
        return kFileOk;
    const int rc = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    return rc == 0 ? kFileOk : FileErrorFromErrno(errno);
}

namespace {

// A file system that keeps times in coarse steps (two seconds on some)
// could give a file written just after another the same time.
constexpr auto kLaterStep = std::chrono::seconds(2);

// Renames `from` to `to` only when `to` does not exist.
int RenameNoReplaceNow(const fs::path& from, const fs::path& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return kFileOk;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return FileErrorFromErrno(errno);
#endif
    // File systems without renameat2 (some network mounts): link then unlink
    // never replaces either, since link fails on an existing target.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return kFileOk;
    }
    return FileErrorFromErrno(errno);
}

enum class Replace { Yes, No };

int WriteFileAtomicImpl(const fs::path& path, const PieceWrite& write, Flush flush,
                        std::optional<fs::file_time_type> writtenAfter, Replace replace = Replace::Yes) {
    if (WriteStoppedForTesting(path))
        return kDiskFull;
    fs::path dir = path.parent_path();
    if (dir.empty())
        dir = ".";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return kPathNotFound;
    const fs::path tmp = dir / AtomicWriteTempPath(path).filename();
    // The name is this program's own: whatever stands there (a file an
    // earlier write of this pid left, or a link placed under it) goes first.
    ::unlink(tmp.c_str());
    int fd = OpenNoFollow(tmp, NoFollowOpen::CreateNew);
    if (fd < 0) {
        // Something that cannot be unlinked (a folder) holds the temporary
        // name: that is no file of that name at the target.
        return errno == EEXIST ? kPathFileAccessError : FileErrorFromErrno(errno);
    }
    FdWriter writer(fd);
    int rc = write([&writer](std::string_view piece) { return writer.Put(piece); });
    if (rc == kFileOk && flush == Flush::ToDisk)
        rc = FlushToDisk(fd);
    if (::close(fd) != 0 && rc == kFileOk)
        rc = FileErrorFromErrno(errno);
    if (rc == kFileOk && writtenAfter) {
        std::error_code timeEc;
        const fs::file_time_type written = fs::last_write_time(tmp, timeEc);
        if (!timeEc && written <= *writtenAfter)
            fs::last_write_time(tmp, *writtenAfter + kLaterStep, timeEc);
        if (timeEc)
            rc = FileErrorFromErrno(timeEc.value());
    }
    if (rc == kFileOk && replace == Replace::No)
        rc = RenameNoReplaceNow(tmp, path);
    else if (rc == kFileOk && ::rename(tmp.c_str(), path.c_str()) != 0)
        rc = FileErrorFromErrno(errno);
    if (rc != kFileOk) {
        ::unlink(tmp.c_str());
        return rc;
    }
    // Make the rename itself durable.
    if (flush == Flush::ToDisk)
        SyncFolder(dir);
    return kFileOk;
}

// The whole of `bytes` as one piece.
PieceWrite OnePiece(std::string_view bytes) {
    return [bytes](const PutBytes& put) { return put(bytes); };
}

}  // namespace

int WriteFileAtomic(const fs::path& path, std::string_view bytes, Flush flush) {
    return WriteFileAtomicImpl(path, OnePiece(bytes), flush, std::nullopt);
}

int WriteFileAtomicInPieces(const fs::path& path, const PieceWrite& write, Flush flush) {
    return WriteFileAtomicImpl(path, write, flush, std::nullopt);
}

int WriteNewFileAtomic(const fs::path& path, std::string_view bytes, Flush flush) {
    return WriteFileAtomicImpl(path, OnePiece(bytes), flush, std::nullopt, Replace::No);
}

int WriteFileAtomicWrittenAfter(const fs::path& path, std::string_view bytes, fs::file_time_type after) {
    return WriteFileAtomicImpl(path, OnePiece(bytes), Flush::ToDisk, after);
}

int SyncFolder(const fs::path& dir) {
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return FileErrorFromErrno(errno);
    const int rc = FlushToDisk(dfd);
    ::close(dfd);
    return rc;
}

int FlushFileSystem(const fs::path& dir) {
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return FileErrorFromErrno(errno);
    const int rc = !CountFlush() || ::syncfs(dfd) == 0 ? kFileOk : FileErrorFromErrno(errno);
    ::close(dfd);
    return rc;
}

int FlushFileSystems(const std::vector<fs::path>& folders) {
    std::vector<dev_t> flushed;
    for (const fs::path& folder : folders) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) {
            if (std::find(flushed.begin(), flushed.end(), info.st_dev) != flushed.end())
                continue;
            flushed.push_back(info.st_dev);
        }
        if (int error = FlushFileSystem(folder); error != kFileOk)
            return error;
    }
    return kFileOk;
}

fs::file_time_type ProgramStartTime() {
    return g_programStart;
}

namespace {

// The writer's part of a temporary file's name: "." station "-" run, just
// before kTempInfix.
constexpr std::size_t kWriterStationDigits = 32;
constexpr std::size_t kWriterRunDigits = 16;
constexpr std::size_t kWriterTagLength = 1 + kWriterStationDigits + 1 + kWriterRunDigits;

bool LowerHexDigits(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The writer a temporary file's inner name (".<name>" and the writer's part,
// without the first dot) ends with; nullopt when it names none.
std::optional<TempWriter> WriterTagOf(std::string_view inner) {
    if (inner.size() <= kWriterTagLength)
        return std::nullopt;
    const std::string_view tag = inner.substr(inner.size() - kWriterTagLength);
    const std::string_view station = tag.substr(1, kWriterStationDigits);
    const std::string_view run = tag.substr(2 + kWriterStationDigits);
    if (tag[0] != '.' || tag[1 + kWriterStationDigits] != '-' ||
        !LowerHexDigits(station, kWriterStationDigits) || !LowerHexDigits(run, kWriterRunDigits))
        return std::nullopt;
    return TempWriter{std::string(station), std::string(run)};
}

// What the temporary file `tempName` (IsAtomicWriteTempName) stands for:
// the name it was to take, and its writer where it names one.
std::pair<std::string, std::optional<TempWriter>> InnerName(std::string_view tempName) {
    std::string_view inner = tempName.substr(1, tempName.rfind(kTempInfix) - 1);
    std::optional<TempWriter> writer = WriterTagOf(inner);
    if (writer)
        inner.remove_suffix(kWriterTagLength);
    return {std::string(inner), std::move(writer)};
}

}  // namespace

fs::path AtomicWriteTempPath(const fs::path& path) {
    std::string tmpName(".");
    tmpName.append(path.filename().string()).append(kTempInfix).append(std::to_string(::getpid()));
    return path.parent_path() / tmpName;
}

fs::path AtomicWriteTempPath(const fs::path& path, const TempWriter& writer) {
    if (!LowerHexDigits(writer.station, kWriterStationDigits) ||
        !LowerHexDigits(writer.run, kWriterRunDigits))
        return AtomicWriteTempPath(path);
    std::string tmpName(".");
    tmpName.append(path.filename().string())
        .append(".")
        .append(writer.station)
        .append("-")
        .append(writer.run);
    tmpName.append(kTempInfix).append(std::to_string(::getpid()));
    return path.parent_path() / tmpName;
}

bool IsAtomicWriteTempName(std::string_view name) {
    const std::size_t infix = name.rfind(kTempInfix);
    if (name.size() < 2 || name[0] != '.' || infix == std::string_view::npos || infix < 2)
        return false;
    const std::string_view pid = name.substr(infix + kTempInfix.size());
    return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string AtomicWriteTargetName(std::string_view tempName) {
    std::string name(tempName);
    while (IsAtomicWriteTempName(name))
        name = InnerName(name).first;
    return name;
}

std::optional<TempWriter> AtomicWriteTempWriter(std::string_view tempName) {
    std::string name(tempName);
    while (IsAtomicWriteTempName(name)) {
        auto [inner, writer] = InnerName(name);
        if (writer)
            return writer;
        name = std::move(inner);
    }
    return std::nullopt;
}

std::vector<fs::path> AtomicWriteTempFiles(const fs::path& dir) {
    std::vector<fs::path> temps;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (IsAtomicWriteTempName(it->path().filename().string()))
            temps.push_back(it->path());
    }
    return temps;
}

int RemoveLeftTempFiles(const fs::path& dir, fs::file_time_type olderThan) {
    const std::string ownSuffix = std::string(kTempInfix) + std::to_string(::getpid());
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // This program's own writers name their files with its pid; they are never left behind.
        if (!IsAtomicWriteTempName(name) || name.ends_with(ownSuffix))
            continue;
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || fileEc)
            continue;
        const fs::file_time_type written = fs::last_write_time(it->path(), fileEc);
        if (fileEc || written >= olderThan)
            continue;
        if (fs::remove(it->path(), fileEc) && !fileEc)
            ++removed;
    }
    return removed;
}

int WriteTextFileAtomic(const fs::path& path, const std::vector<std::string>& lines, Flush flush) {
    return WriteFileAtomic(path, JoinCrlf(lines), flush);
}

fs::path OwnLinkTarget(const OwnFile& path) {
    // As many links as the system itself follows before it calls it a loop.
    constexpr int kMostLinks = 40;
    fs::path at = path;
    for (int links = 0; links < kMostLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec)
            return at;
        const fs::path next = fs::read_symlink(at, ec);
        if (ec)
            return at;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return path;
}

int WriteTextFileAtomic(const OwnFile& path, const std::vector<std::string>& lines, Flush flush) {
    return WriteFileAtomic(OwnLinkTarget(path), JoinCrlf(lines), flush);
}

int WriteFileAtomic(const OwnFile& path, std::string_view bytes, Flush flush) {
    return WriteFileAtomic(OwnLinkTarget(path), bytes, flush);
}

namespace {

int AppendLines(const fs::path& path, const std::vector<std::string>& lines, bool durably,
                NoFollowOpen how = NoFollowOpen::Append, Links links = Links::Refuse) {
    std::string bytes = JoinCrlf(lines);
    const bool stopped = WriteStoppedForTesting(path);
    if (stopped)
        bytes.resize(bytes.size() / 2);  // what a kill in the middle of the append leaves
    int fd = OpenFile(path, how, links);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    std::size_t done = 0;
    int rc = kFileOk;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            rc = FileErrorFromErrno(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (rc == kFileOk && durably)
        rc = FlushToDisk(fd, true);
    if (::close(fd) != 0 && rc == kFileOk)
        rc = FileErrorFromErrno(errno);
    return stopped ? kDiskFull : rc;
}

}  // namespace

int AppendTextLines(const fs::path& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, false);
}

int AppendTextLines(const OwnFile& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, false, NoFollowOpen::Append, Links::Follow);
}

int AppendTextLinesToExisting(const fs::path& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, false, NoFollowOpen::AppendExisting);
}

int AppendTextLinesDurably(const fs::path& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, true);
}

int AppendTextLinesDurably(const OwnFile& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, true, NoFollowOpen::Append, Links::Follow);
}

namespace {

// Whether the open file `fd` is still the file that bears `path`: a reader
// may have taken it under another name since it was opened.
bool StillNamed(int fd, const fs::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && open.st_nlink > 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

int AppendTextLinesHandedOver(const fs::path& path, const std::vector<std::string>& lines) {
    const std::string bytes = JoinCrlf(lines);
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (WriteStoppedForTesting(path))
            return kDiskFull;
        const int fd = OpenNoFollow(path, NoFollowOpen::Append);
        if (fd < 0)
            return FileErrorFromErrno(errno);
        // A file system without locks (some network mounts) still gets the
        // lines: the name check below then narrows the gap it cannot close.
        ::flock(fd, LOCK_EX);
        if (!StillNamed(fd, path)) {
            ::close(fd);  // taken by its reader meanwhile: the lines go into a new file
            continue;
        }
        int rc = WriteAllFd(fd, bytes);
        if (::close(fd) != 0 && rc == kFileOk)
            rc = FileErrorFromErrno(errno);
        return rc;
    }
    return kFileIoError;
}

std::optional<std::string> TakeFileHandedOver(const fs::path& path, const fs::path& privateName, int& error) {
    error = RenameNoReplace(path, privateName);
    if (error != kFileOk && !PathExists(privateName))
        return std::nullopt;
    // A file left under the private name by a reader that stopped is read
    // first; the waiting file stays for the next call.
    const int fd = OpenNoFollow(privateName, NoFollowOpen::Read);
    if (fd < 0) {
        error = FileErrorFromErrno(errno);
        return std::nullopt;
    }
    // A writer that opened the file before it was taken finishes its lines first.
    ::flock(fd, LOCK_EX);
    ::close(fd);
    std::optional<std::string> bytes = ReadFileBytes(privateName, error);
    if (bytes)
        error = RemoveFile(privateName);
    return bytes;
}

int WriteNewTextFile(const fs::path& path, const std::vector<std::string>& lines) {
    return AppendLines(path, lines, false, NoFollowOpen::CreateNew);
}

int FillFileInPlace(const fs::path& path, std::string_view bytes) {
    const bool stopped = WriteStoppedForTesting(path);
    if (stopped)
        bytes = bytes.substr(0, bytes.size() / 2);  // what a kill in the middle of the write leaves
    const int fd = OpenNoFollow(path, NoFollowOpen::Write);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    int rc = ::ftruncate(fd, 0) == 0 ? kFileOk : FileErrorFromErrno(errno);
    std::size_t done = 0;
    while (rc == kFileOk && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            rc = FileErrorFromErrno(errno);
        else
            done += static_cast<std::size_t>(n);
    }
    if (rc == kFileOk && !stopped)
        rc = FlushToDisk(fd);
    if (::close(fd) != 0 && rc == kFileOk)
        rc = FileErrorFromErrno(errno);
    return stopped ? kDiskFull : rc;
}

int TruncateFile(const fs::path& path, std::uintmax_t length) {
    if (WriteStoppedForTesting(path))
        return kDiskFull;
    const int fd = OpenNoFollow(path, NoFollowOpen::Write);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    int rc = ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? kFileOk : FileErrorFromErrno(errno);
    if (::close(fd) != 0 && rc == kFileOk)
        rc = FileErrorFromErrno(errno);
    return rc;
}

int OpenNoFollow(const fs::path& path, NoFollowOpen how) {
    return OpenFile(path, how, Links::Refuse);
}

int OpenNoFollow(const OwnFile& path, NoFollowOpen how) {
    return OpenFile(path, how, Links::Follow);
}

int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (WriteStoppedForTesting(to))
        return kDiskFull;
    return RenameNoReplaceNow(from, to);
}

}  // namespace varsen
