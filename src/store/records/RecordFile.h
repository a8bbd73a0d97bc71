#pragma once
// A random-access file of fixed-length records numbered from 1.
#include <filesystem>
#include <string>
#include <string_view>

namespace varsen {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Opens the file for reading and writing, creating it empty when missing.
    // Returns 0 or a file error number.
    int Open(const std::filesystem::path& path, std::size_t recordLength);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    std::size_t RecordLength() const { return length_; }

    // Record n (from 1). A record past the end, or the part of one past the
    // end, reads as bytes of code 0.
    std::string Read(long n) const;
    // Writes record n, lengthening the file when n is past its end. The bytes
    // are cut or padded with code 0 to the record length. Returns 0 or an error.
    int Write(long n, std::string_view bytes);
    // File length divided by the record length, rounded down.
    long Count() const;
    int Flush();

private:
    int fd_ = -1;
    std::size_t length_ = 0;
    std::filesystem::path path_;
};

}  // namespace varsen
