#include "store/records/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "base/FileSystem.h"

namespace varsen {

RecordFile::~RecordFile() {
    Close();
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      length_(other.length_),
      path_(std::move(other.path_)),
      image_(std::move(other.image_)),
      fileSize_(std::exchange(other.fileSize_, 0)),
      zeros_(std::move(other.zeros_)),
      seen_(other.seen_),
      holding_(std::exchange(other.holding_, false)),
      heldList_(std::move(other.heldList_)),
      heldSlot_(std::move(other.heldSlot_)),
      heldBlocks_(std::move(other.heldBlocks_)),
      heldCopies_(std::exchange(other.heldCopies_, 0)),
      heldFileSize_(other.heldFileSize_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        length_ = other.length_;
        path_ = std::move(other.path_);
        image_ = std::move(other.image_);
        fileSize_ = std::exchange(other.fileSize_, 0);
        zeros_ = std::move(other.zeros_);
        seen_ = other.seen_;
        holding_ = std::exchange(other.holding_, false);
        heldList_ = std::move(other.heldList_);
        heldSlot_ = std::move(other.heldSlot_);
        heldBlocks_ = std::move(other.heldBlocks_);
        heldCopies_ = std::exchange(other.heldCopies_, 0);
        heldFileSize_ = other.heldFileSize_;
    }
    return *this;
}

int RecordFile::Open(const std::filesystem::path& path, std::size_t recordLength) {
    return OpenWith(path, recordLength, O_RDWR | O_CREAT);
}

int RecordFile::OpenForReading(const std::filesystem::path& path, std::size_t recordLength) {
    return OpenWith(path, recordLength, O_RDONLY);
}

int RecordFile::OpenWith(const std::filesystem::path& path, std::size_t recordLength, int flags) {
    Close();
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    fd_ = fd;
    if (recordLength != length_)
        heldBlocks_.clear();  // blocks hold records of the length they were taken for
    length_ = recordLength;
    path_ = path;
    zeros_.assign(length_, '\0');
    if (int error = Load(); error != kFileOk) {
        Close();
        return error;
    }
    return kFileOk;
}

void RecordFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    EndHolding();
    // A closed file reads as code 0, as it did before the image was kept.
    image_.clear();
    image_.shrink_to_fit();
    fileSize_ = 0;
    seen_ = {};
}

// Reads the whole file into the image with as few read() calls as the
// kernel allows (one, for a file on a local disk).
int RecordFile::Load() {
    EndHolding();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return FileErrorFromErrno(errno);
    // With room to grow by a quarter: records appended later (a change that
    // spills histories) then lengthen the image in place rather than move
    // it whole to fresh memory. The room is not touched until it is used.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size) + static_cast<std::size_t>(st.st_size) / 4 + length_);
    bytes.resize(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FileErrorFromErrno(errno);
        if (got == 0)
            break;  // the file was cut short since fstat: the image ends where it does
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    fileSize_ = done;
    if (length_ != 0 && done % length_ != 0)
        bytes.resize(done + length_ - done % length_, '\0');
    image_ = std::move(bytes);
    seen_ = SnapshotOf(st);
    seen_.size = static_cast<off_t>(done);
    return kFileOk;
}

// Takes the file's state after a write of this object's own, so that the
// write is not later taken for somebody else's.
int RecordFile::Remember() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return FileErrorFromErrno(errno);
    seen_ = SnapshotOf(st);
    return kFileOk;
}

long RecordFile::LastRecordNumber(std::size_t recordLength) {
    constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    const std::uint64_t last = kLargestOffset / std::max<std::uint64_t>(recordLength, 1);
    return static_cast<long>(std::min<std::uint64_t>(last, std::numeric_limits<long>::max()));
}

std::optional<std::size_t> RecordFile::OffsetOf(long n) const {
    if (n < 1 || length_ == 0 || n > LastRecordNumber(length_))
        return std::nullopt;
    return static_cast<std::size_t>(n - 1) * length_;
}

std::string RecordFile::Read(long n) const {
    return std::string(View(n));
}

std::string_view RecordFile::View(long n) const {
    const std::optional<std::size_t> offset = OffsetOf(n);
    if (!offset || *offset >= image_.size())
        return zeros_;
    return std::string_view(image_).substr(*offset, length_);
}

int RecordFile::Write(long n, std::string_view bytes) {
    if (fd_ < 0)
        return kFileNotFound;
    const std::optional<std::size_t> at = OffsetOf(n);
    if (!at)
        return kBadRecordNumber;
    if (!holding_ && WriteStoppedForTesting(path_, n, n))
        return kDiskFull;
    const std::size_t offset = *at;
    const std::size_t end = offset + length_;
    if (holding_)
        HoldRecord(n);
    // The record is laid out in the image first; the file gets exactly those
    // bytes, and a failed write reloads the image from what the file holds.
    std::string_view source = bytes.substr(0, length_);
    std::string held;
    if (image_.size() < end) {
        // The bytes may be a view into the image, which growing it moves.
        held.assign(source);
        source = held;
        image_.resize(end, '\0');
    }
    std::memmove(image_.data() + offset, source.data(), source.size());
    std::memset(image_.data() + offset + source.size(), 0, length_ - source.size());
    if (holding_) {
        fileSize_ = std::max(fileSize_, end);
        return kFileOk;
    }
    return WriteThrough(offset);
}

int RecordFile::WriteThrough(std::size_t offset) {
    const int error = WriteThrough(offset, offset + length_);
    if (error == kFileOk)
        Remember();
    return error;
}

// The file's new state is taken by the caller: once, after the last of many
// runs WriteHeld writes.
int RecordFile::WriteThrough(std::size_t offset, std::size_t end) {
    std::size_t done = offset;
    while (done < end) {
        const ssize_t put = ::pwrite(fd_, image_.data() + done, end - done, static_cast<off_t>(done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            const int error = FileErrorFromErrno(errno);
            Load();
            return error;
        }
        done += static_cast<std::size_t>(put);
    }
    fileSize_ = std::max(fileSize_, end);
    return kFileOk;
}

bool RecordFile::Holds(long n, std::string_view bytes) const {
    const std::optional<std::size_t> offset = OffsetOf(n);
    if (fd_ < 0 || !offset || *offset + length_ > fileSize_)
        return false;
    const std::string_view held = std::string_view(image_).substr(*offset, length_);
    const std::string_view source = bytes.substr(0, length_);
    if (held.substr(0, source.size()) != source)
        return false;
    return held.find_first_not_of('\0', source.size()) == std::string_view::npos;
}

int RecordFile::WriteChanged(long n, std::string_view bytes) {
    return Holds(n, bytes) ? kFileOk : Write(n, bytes);
}

int RecordFile::WriteRecords(long first, std::string_view bytes) {
    if (fd_ < 0)
        return kFileNotFound;
    if (length_ == 0 || bytes.size() % length_ != 0)
        return kFileIoError;
    const long records = static_cast<long>(bytes.size() / length_);
    if (!OffsetOf(first) || (records > 0 && first > LastRecordNumber(length_) - (records - 1)))
        return kBadRecordNumber;
    if (holding_) {
        const std::string copy(bytes);  // the bytes may be a view into the image
        for (std::size_t i = 0; i < copy.size(); i += length_) {
            const long n = first + static_cast<long>(i / length_);
            if (int error = Write(n, std::string_view(copy).substr(i, length_)); error != kFileOk)
                return error;
        }
        return kFileOk;
    }
    if (bytes.empty())
        return kFileOk;
    if (WriteStoppedForTesting(path_, first, first + records - 1))
        return kDiskFull;
    const std::size_t offset = static_cast<std::size_t>(first - 1) * length_;
    const std::size_t end = offset + bytes.size();
    std::string held;
    if (image_.size() < end) {
        held.assign(bytes);
        bytes = held;
        image_.resize(end, '\0');
    }
    std::memmove(image_.data() + offset, bytes.data(), bytes.size());
    const int error = WriteThrough(offset, end);
    if (error == kFileOk)
        Remember();
    return error;
}

int RecordFile::MoveRecord(long from, long to) {
    if (fd_ < 0)
        return kFileNotFound;
    const long first = std::min(from, to);
    const long last = std::max(from, to);
    if (first < 1 || last > Count())
        return kFileIoError;
    if (from == to)
        return kFileOk;
    if (!holding_ && WriteStoppedForTesting(path_, first, last))
        return kDiskFull;
    const std::size_t begin = static_cast<std::size_t>(first - 1) * length_;
    const std::size_t end = static_cast<std::size_t>(last) * length_;
    if (holding_) {
        for (long n = first; n <= last; ++n)
            HoldRecord(n);
    }
    char* range = image_.data() + begin;
    const std::size_t span = end - begin;
    const std::string moving(View(from));
    if (to > from) {
        std::memmove(range, range + length_, span - length_);
        std::memcpy(range + span - length_, moving.data(), length_);
    } else {
        std::memmove(range + length_, range, span - length_);
        std::memcpy(range, moving.data(), length_);
    }
    if (holding_)
        return kFileOk;
    const int error = WriteThrough(begin, end);
    if (error == kFileOk)
        Remember();
    return error;
}

void RecordFile::Hold() {
    if (fd_ < 0 || holding_)
        return;
    holding_ = true;
    heldList_.clear();
    heldCopies_ = 0;
    heldFileSize_ = fileSize_;
}

void RecordFile::HoldRecord(long n) {
    const std::size_t index = static_cast<std::size_t>(n - 1);
    if (index >= heldSlot_.size())
        heldSlot_.resize(std::max(index + 1, image_.size() / std::max<std::size_t>(length_, 1)), 0);
    if (heldSlot_[index] != 0)
        return;
    const std::size_t offset = index * length_;
    std::size_t at = kPastEnd;
    if (offset < heldFileSize_) {
        at = heldCopies_++;
        if (at / kHeldBlockRecords == heldBlocks_.size())
            heldBlocks_.push_back(std::make_unique_for_overwrite<char[]>(kHeldBlockRecords * length_));
        const std::string_view bytes = View(n);
        std::memcpy(heldBlocks_[at / kHeldBlockRecords].get() + at % kHeldBlockRecords * length_,
                    bytes.data(), length_);
    }
    heldList_.push_back({n, at});
    heldSlot_[index] = static_cast<std::uint32_t>(heldList_.size());
}

void RecordFile::SortHeld() {
    std::sort(heldList_.begin(), heldList_.end(),
              [](const HeldEntry& a, const HeldEntry& b) { return a.n < b.n; });
}

std::vector<RecordFile::HeldRecord> RecordFile::HeldBefore() const {
    std::vector<HeldRecord> held;
    held.reserve(heldList_.size());
    for (const HeldEntry& entry : heldList_) {
        held.push_back({entry.n, entry.at == kPastEnd ? std::nullopt
                                                      : std::optional<std::string_view>(HeldCopy(entry.at))});
    }
    std::sort(held.begin(), held.end(), [](const HeldRecord& a, const HeldRecord& b) { return a.n < b.n; });
    return held;
}

int RecordFile::WriteHeld() {
    if (!holding_)
        return kFileOk;
    SortHeld();
    // Records that follow one another go to the file in one call, and so do
    // two changed records a short gap apart, with the gap's records as the
    // image holds them: while the file is the one the image was read from,
    // changed since by no other hand, those are its own bytes, so the call
    // rewrites them as they stand and one call serves where a call a record
    // would cost more than the copying. A file changed behind the image gets
    // its changed records only. What the file now is, is taken once, after
    // the last of them.
    const std::size_t crossable = Stale() ? 0 : kCrossedGap;
    holding_ = false;
    std::size_t runBegin = 0, runEnd = 0;
    bool wrote = false;
    auto writeRun = [&] {
        const int error = runEnd > runBegin ? WriteThrough(runBegin, runEnd) : kFileOk;
        wrote |= runEnd > runBegin;
        runBegin = runEnd = 0;
        return error;
    };
    for (const HeldEntry& entry : heldList_) {
        const std::size_t offset = static_cast<std::size_t>(entry.n - 1) * length_;
        // A record the file held only part of is written whole, whatever the image showed of it.
        if (entry.at != kPastEnd && offset + length_ <= heldFileSize_ &&
            HeldCopy(entry.at) == std::string_view(image_).substr(offset, length_))
            continue;
        if (WriteStoppedForTesting(path_, entry.n, entry.n)) {
            writeRun();
            EndHolding();
            Load();
            return kDiskFull;
        }
        if (runEnd == runBegin || offset - runEnd > crossable) {
            if (int error = writeRun(); error != kFileOk) {
                EndHolding();
                return error;
            }
            runBegin = offset;
        }
        runEnd = offset + length_;
    }
    const int error = writeRun();
    EndHolding();
    if (error != kFileOk)
        return error;
    if (wrote)
        Remember();
    return kFileOk;
}

void RecordFile::DropHeld() {
    if (!holding_)
        return;
    for (const HeldEntry& entry : heldList_) {
        if (entry.at != kPastEnd)
            std::memcpy(image_.data() + static_cast<std::size_t>(entry.n - 1) * length_,
                        HeldCopy(entry.at).data(), length_);
    }
    fileSize_ = heldFileSize_;
    if (length_ != 0)
        image_.resize((fileSize_ + length_ - 1) / length_ * length_, '\0');
    EndHolding();
}

void RecordFile::EndHolding() {
    holding_ = false;
    for (const HeldEntry& entry : heldList_)
        heldSlot_[static_cast<std::size_t>(entry.n - 1)] = 0;
    heldList_.clear();
    heldCopies_ = 0;
}

std::string_view RecordFile::HeldCopy(std::size_t at) const {
    return {heldBlocks_[at / kHeldBlockRecords].get() + at % kHeldBlockRecords * length_, length_};
}

long RecordFile::Count() const {
    if (fd_ < 0 || length_ == 0)
        return 0;
    return static_cast<long>(fileSize_ / length_);
}

std::string_view RecordFile::WholeRecords() const {
    return std::string_view(image_).substr(0, static_cast<std::size_t>(Count()) * length_);
}

int RecordFile::Flush() {
    if (fd_ < 0)
        return kFileOk;
    return FlushToDisk(fd_);
}

RecordFile::Snapshot RecordFile::SnapshotOf(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool RecordFile::SameFile(const Snapshot& a, const Snapshot& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

bool RecordFile::Stale() const {
    if (fd_ < 0)
        return false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0)
        return true;  // renamed away: whatever bears the name later is another file
    return !SameFile(seen_, SnapshotOf(st));
}

int RecordFile::Refresh() {
    if (!Stale())
        return kFileOk;
    // Not created when missing: a file that was renamed away and not
    // replaced keeps the image it had, as an open handle kept the old file.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return FileErrorFromErrno(errno);
    ::close(fd_);
    fd_ = fd;
    if (int error = Load(); error != kFileOk) {
        Close();
        return error;
    }
    return kFileOk;
}

}  // namespace varsen
