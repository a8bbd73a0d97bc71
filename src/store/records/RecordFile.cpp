#include "store/records/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "base/FileSystem.h"

namespace varsen {

RecordFile::~RecordFile() {
    Close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), length_(other.length_), path_(std::move(other.path_)) {
    other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        length_ = other.length_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

int RecordFile::Open(const std::filesystem::path& path, std::size_t recordLength) {
    Close();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    fd_ = fd;
    length_ = recordLength;
    path_ = path;
    return kFileOk;
}

void RecordFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string RecordFile::Read(long n) const {
    std::string rec(length_, '\0');
    if (fd_ < 0 || n < 1)
        return rec;
    off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
    std::size_t done = 0;
    while (done < length_) {
        ssize_t got = ::pread(fd_, rec.data() + done, length_ - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;  // past the end: the rest stays code 0
        done += static_cast<std::size_t>(got);
    }
    return rec;
}

int RecordFile::Write(long n, std::string_view bytes) {
    if (fd_ < 0)
        return kFileNotFound;
    if (n < 1)
        return kFileIoError;
    std::string rec(bytes.substr(0, length_));
    rec.resize(length_, '\0');
    off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(length_);
    std::size_t done = 0;
    while (done < length_) {
        ssize_t put = ::pwrite(fd_, rec.data() + done, length_ - done, offset + static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorFromErrno(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    return kFileOk;
}

long RecordFile::Count() const {
    if (fd_ < 0 || length_ == 0)
        return 0;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return 0;
    return static_cast<long>(static_cast<std::size_t>(st.st_size) / length_);
}

int RecordFile::Flush() {
    if (fd_ < 0)
        return kFileOk;
    return ::fsync(fd_) == 0 ? kFileOk : FileErrorFromErrno(errno);
}

}  // namespace varsen
