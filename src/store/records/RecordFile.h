#pragma once
// A random-access file of fixed-length records numbered from 1.
//
// The whole file is read into memory when it is opened, and every record is
// read from that image: a history walk or a name search never waits on the
// kernel. A write goes to the file at once (one pwrite of the record, nothing
// held back, so a crash loses nothing that was written) and to the image.
//
// The image stays true because this program never changes a record file
// behind an open RecordFile: a copy, a repair or a download closes the files,
// replaces them by rename, and opens them again, and Open always reads the
// file afresh. As a guard against a path that forgets, Refresh() compares the
// file that now bears the name (inode, size, modification time) with the one
// the image was read from and reloads on any difference; the places that
// probe or reopen the files call it.
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;

    // Opens the file for reading and writing, creating it empty when missing,
    // and reads it whole. Returns 0 or a file error number.
    int Open(const std::filesystem::path& path, std::size_t recordLength);
    // Opens an existing file for reading only (a backup on media that may
    // not be written): a write to it fails. Returns 0 or a file error number.
    int OpenForReading(const std::filesystem::path& path, std::size_t recordLength);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    std::size_t RecordLength() const { return length_; }

    // The highest record number a file of records of this length can hold:
    // the end of the record still fits a file offset. A number read from a
    // file is checked against it before any arithmetic.
    static long LastRecordNumber(std::size_t recordLength);

    // Record n (from 1), copied: safe to keep across writes. A record past
    // the end, or the part of one past the end, reads as bytes of code 0, and
    // so does every record of a closed file.
    std::string Read(long n) const;
    // The same bytes without a copy, for a caller that is done with them
    // before it touches this file again: the view is valid until the next
    // Write, Open, Close or Refresh of this file (a write may move the image).
    std::string_view View(long n) const;
    // Writes record n to the file and then to the image, lengthening both when
    // n is past the end. The bytes are cut or padded with code 0 to the record
    // length. Returns 0 or an error (kBadRecordNumber for a number below 1 or
    // past LastRecordNumber).
    int Write(long n, std::string_view bytes);
    // True when record n is in the file and holds `bytes` as Write would
    // store them (cut or padded with code 0 to the record length).
    bool Holds(long n, std::string_view bytes) const;
    // Write, skipped when the record already Holds the bytes: a scan that
    // brings every record up to date touches only the records it changes.
    int WriteChanged(long n, std::string_view bytes);
    // Writes whole records from record `first` on in one call: `bytes` is a
    // whole number of records. For a writer that lays out many records at
    // once (the first opening's stamps and clean copy). Returns 0 or an
    // error; on an error the image is read again from the file. While
    // holding, the records are held one by one as Write holds them.
    int WriteRecords(long first, std::string_view bytes);
    // Moves record `from` to the place of record `to`; the records between
    // move one place towards `from`, as writing each of them there would
    // (while holding, each is held as Write holds it). Both must be records
    // of the file. For a move past many records, without a copy of each.
    // Returns 0 or an error; on an error the image is read again from the file.
    int MoveRecord(long from, long to);
    // File length divided by the record length, rounded down (while holding,
    // the length the held writes give it).
    long Count() const;
    // Records 1 to Count() in one view, valid as View's is.
    std::string_view WholeRecords() const;
    // The file's length in bytes: a file cut part-way through its last
    // record is longer than Count() whole records.
    std::size_t FileLength() const { return fileSize_; }
    int Flush();

    // Holding writes, for a change of many records that must reach the file
    // whole or not at all (store/ChangeJournal.h): from Hold() on,
    // Write changes the image only and keeps what each record held before its
    // first write. WriteHeld then writes those records to the file;
    // DropHeld makes the image what the file holds again. Anything that
    // reloads the image (Open, Close, a Refresh of a replaced file) ends the
    // holding and loses what was held.
    void Hold();
    bool Holding() const { return holding_; }
    // A record written while holding, with its bytes before the first write;
    // nullopt for a record that stood past the end of the file.
    struct HeldRecord {
        long n = 0;
        std::optional<std::string_view> before;
    };
    // The held records in record order. The views are valid until the next
    // write, or the end of the holding, of this file.
    std::vector<HeldRecord> HeldBefore() const;
    // Writes every held record whose bytes changed, in record order, and ends
    // the holding; records a short gap apart go in one call with the gap as
    // the file holds it, unless the file is Stale(). Returns 0 or the error
    // of the write that failed (the image is then read again from the file).
    int WriteHeld();
    void DropHeld();

    // True when the file bearing Path() is not the one the image shows: it
    // was replaced by rename, or changed in size or modification time by a
    // writer other than this object. False for a closed file.
    bool Stale() const;
    // Opens the file bearing Path() again and reloads the image when Stale().
    // Returns 0 (also when nothing had changed) or a file error number; on an
    // error the file stays as it was (a file that vanished keeps its image).
    int Refresh();

private:
    // What the image was read from, as fstat/stat report it.
    struct Snapshot {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
    };

    int OpenWith(const std::filesystem::path& path, std::size_t recordLength, int flags);
    // Where record n begins; nullopt for a number no file of this length holds.
    std::optional<std::size_t> OffsetOf(long n) const;
    int Load();
    int Remember();
    // Writes the record at `offset` of the image to the file.
    int WriteThrough(std::size_t offset);
    // Writes image bytes [offset, end) to the file at the same place.
    int WriteThrough(std::size_t offset, std::size_t end);
    void EndHolding();
    // Keeps record n's bytes as they stand, on its first write while holding.
    void HoldRecord(long n);
    // The held records (as heldList_ keeps them) in record order.
    void SortHeld();
    static Snapshot SnapshotOf(const struct stat& st);
    static bool SameFile(const Snapshot& a, const Snapshot& b);

    int fd_ = -1;
    std::size_t length_ = 0;
    std::filesystem::path path_;
    // The file's bytes, padded with code 0 to a whole number of records.
    std::string image_;
    // The file's length in bytes (the image may be longer by the padding).
    std::size_t fileSize_ = 0;
    // A record of code 0 bytes: what a view past the end shows.
    std::string zeros_;
    Snapshot seen_;
    bool holding_ = false;
    // What was held, without an allocation per record and without moving
    // what is already kept: a held record's bytes before its first write are
    // copied into the next free place of heldBlocks_ (blocks of
    // kHeldBlockRecords records, taken as needed), and heldList_ says which
    // (kPastEnd for a record past the end of the file), in the order of the
    // first writes. heldSlot_[n - 1] is record n's place in heldList_ plus
    // one, or 0 while it is not held. A change of every record of a large
    // school holds megabytes: kept in one string grown by doubling, each
    // growth copied all of it to fresh memory. The blocks, the list and the
    // slots keep their memory from one holding to the next, so that a change
    // of many records does not fault in fresh pages each time.
    struct HeldEntry {
        long n = 0;
        std::size_t at = 0;  // the place of the copy among the held copies
    };
    static constexpr std::size_t kPastEnd = static_cast<std::size_t>(-1);
    static constexpr std::size_t kHeldBlockRecords = 256;
    // The longest gap between two changed records that WriteHeld writes
    // over in one call: a page.
    static constexpr std::size_t kCrossedGap = 4096;
    // The held copy at place `at`.
    std::string_view HeldCopy(std::size_t at) const;
    std::vector<HeldEntry> heldList_;
    std::vector<std::uint32_t> heldSlot_;
    std::vector<std::unique_ptr<char[]>> heldBlocks_;
    std::size_t heldCopies_ = 0;    // the places of heldBlocks_ in use
    std::size_t heldFileSize_ = 0;  // the file's length when the holding began
};

}  // namespace varsen
