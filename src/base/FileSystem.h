#pragma once
// The file helpers every routine goes through: names matched without regard
// to letter case, text read with CRLF or LF endings, whole-file rewrites
// through a temporary file, and a rename that never replaces a file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/SafeName.h"

namespace varsen {

namespace fs = std::filesystem;

// File errors by the numbers the messages and error handlers use.
enum FileError : int {
    kFileOk = 0,
    kFileNotFound = 53,
    kFileAlreadyExists = 58,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,
    kPathNotFound = 76,
    kDiskFull = 61,
    kFileIoError = 57,
    kInputPastEnd = 62,         // a text file ended before the reader had what it needs
    kBadRecordNumber = 63,      // a record number no record file can hold
    kPathFileAccessError = 75,  // a folder or device where a file was expected
};

// A folder as messages and the pointer file write it: without a trailing '/'.
std::string FolderText(const fs::path& folder);
// A path or a name as a message names it. A path holds the file system's own
// bytes, which are the user's UTF-8 on this system, and a message is cp1252
// text: each character cp1252 holds is written in it, any other as "?".
// Bytes that are no UTF-8 (a name written in cp1252 before paths were kept
// as typed) stand as they are.
std::string ShownName(std::string_view bytes);
// The same for a folder, written as FolderText writes it.
std::string PathShown(const fs::path& path);
// True when both paths name the same folder (resolving links where they exist).
bool SameFolder(const fs::path& a, const fs::path& b);

// Whether the path names an entry / a regular file / a folder; an error
// (no access, a broken path) counts as not there, never as an exception.
bool PathExists(const fs::path& path);
bool IsFile(const fs::path& path);
// An empty path is no folder (it would name the current one).
bool IsFolder(const fs::path& path);

// The local time a file was last written; nullopt when it cannot be read.
std::optional<std::chrono::local_seconds> LocalWriteTime(const fs::path& path);

// The description the messages give for an error number above ("Path not found").
std::string FileErrorText(int error);

// Maps an errno value to the error number above.
int FileErrorFromErrno(int err);

// The path of `name` inside `dir`: the existing entry whose name matches
// without regard to letter case (an exact match wins), else dir/name as
// spelled. `name` may hold several components separated by '/' or '\'.
fs::path ResolveFileName(const fs::path& dir, std::string_view name);

bool FileExistsCi(const fs::path& dir, std::string_view name);

// A file of this workstation's own working folder. The file helpers take a
// plain path for a file of a folder that other workstations write (the
// shared folder) and follow no link there (OpenNoFollow); in the user's own
// folder the user's own links, symbolic or a second name of a file, are
// followed. Workspace::WorkFile names the files of the working folder so.
class OwnFile : public fs::path {
public:
    explicit OwnFile(fs::path path) : fs::path(std::move(path)) {}
};

// `name` in the user's own folder `dir`, as ResolveFileName finds it.
OwnFile ResolveOwnFileName(const fs::path& dir, std::string_view name);

// Every line of a text file, without line ends (CRLF or LF). A final line
// without an end counts; a file ending in a line end gives no empty last line.
// nullopt when the file cannot be opened.
std::optional<std::vector<std::string>> ReadTextLines(const fs::path& path);
std::optional<std::vector<std::string>> ReadTextLines(const OwnFile& path);
// The lines of text bytes as ReadTextLines splits a file's.
std::vector<std::string> TextFileLines(std::string_view bytes);

// Whether a write waits until its bytes are on the disk. A file written
// without the wait survives the program being killed, not the power going.
enum class Flush { ToDisk, Later };

// The lines, each ended by CRLF, as the bytes of a text file.
std::string JoinCrlf(const std::vector<std::string>& lines);

// Writes the lines, each ended by CRLF, to a temporary file beside `path`,
// flushes it to disk and renames it over `path` (and, with Flush::ToDisk,
// flushes the file and the rename to disk). On failure the old file is
// untouched and the temporary file removed. Returns an error number (0 = done).
int WriteTextFileAtomic(const fs::path& path, const std::vector<std::string>& lines,
                        Flush flush = Flush::ToDisk);
// Same, for exact bytes.
int WriteFileAtomic(const fs::path& path, std::string_view bytes, Flush flush = Flush::ToDisk);
// The same for a file of the user's own folder that stands under a symbolic
// link the user made: the file the link leads to is rewritten, beside
// itself, and the link stays (OwnLinkTarget).
int WriteTextFileAtomic(const OwnFile& path, const std::vector<std::string>& lines,
                        Flush flush = Flush::ToDisk);
int WriteFileAtomic(const OwnFile& path, std::string_view bytes, Flush flush = Flush::ToDisk);
// The file a name of the user's own folder stands for: where a chain of
// symbolic links from it ends (a relative link read from the link's own
// folder), or the name itself.
fs::path OwnLinkTarget(const OwnFile& path);
// Hands on the next piece of a file's bytes; returns 0 or the error that ends the write.
using PutBytes = std::function<int(std::string_view)>;
// Makes a file's bytes, handing them in order, piece by piece, to the
// PutBytes it is given; returns 0 or the first error a piece returned.
using PieceWrite = std::function<int(const PutBytes&)>;
// Same, for bytes made piece by piece as they are written: a large file
// (a change's journal) needs no buffer of its whole size.
int WriteFileAtomicInPieces(const fs::path& path, const PieceWrite& write, Flush flush = Flush::ToDisk);
// Same, creating `path`: a file already there is never replaced
// (kFileAlreadyExists, nothing written). The file is there whole or not at all.
int WriteNewFileAtomic(const fs::path& path, std::string_view bytes, Flush flush = Flush::ToDisk);
// Same, and the file's last-write time is later than `after` even where the
// clock, or a file system that keeps times in steps, would not make it so:
// of two files, a reader that takes the one written last takes this one.
int WriteFileAtomicWrittenAfter(const fs::path& path, std::string_view bytes, fs::file_time_type after);

// Waits until the bytes written to `fd` are on the disk (fsync, or fdatasync
// with `dataOnly`). Every flush of this program goes through here, so that a
// test can count them. Returns 0 or an error number.
int FlushToDisk(int fd, bool dataOnly = false);

// The moment this program was loaded: a file last written before it cannot
// belong to one of its writers.
fs::file_time_type ProgramStartTime();
// The temporary file a write of `path` fills before it takes the name: an
// atomic rewrite's, or any other writer's whose half-written file the next
// start may remove (".<name>.tmp<pid>" beside it).
fs::path AtomicWriteTempPath(const fs::path& path);
// Who writes a file of a folder that several computers write (the shared
// folder): the station (32 hexadecimal digits) and its run (16). A process id
// tells nothing there, since every computer has its own; the writer does.
struct TempWriter {
    std::string station;
    std::string run;
    bool operator==(const TempWriter&) const = default;
};
// The same temporary file, named for its writer as well:
// ".<name>.<station>-<run>.tmp<pid>". A writer of another shape (no station
// or run of those digits) gives the plain name.
fs::path AtomicWriteTempPath(const fs::path& path, const TempWriter& writer);
// True for such a temporary file's name, either shape.
bool IsAtomicWriteTempName(std::string_view name);
// The name an atomic rewrite's temporary file `tempName` was to take, as a
// name of its folder; a temporary file of a temporary file (a staged file
// written through a rewrite of its own) is followed to the end.
std::string AtomicWriteTargetName(std::string_view tempName);
// The writer a temporary file's name (or that of the temporary file it is a
// temporary file of) names; nullopt for a plain one.
std::optional<TempWriter> AtomicWriteTempWriter(std::string_view tempName);
// The temporary files of atomic rewrites in `dir`, whoever wrote them.
std::vector<fs::path> AtomicWriteTempFiles(const fs::path& dir);
// Removes from `dir` the temporary files of atomic rewrites last written
// before `olderThan`, left by writers that were killed. Returns how many.
int RemoveLeftTempFiles(const fs::path& dir, fs::file_time_type olderThan);

// Appends the lines, each ended by CRLF, creating the file when missing.
int AppendTextLines(const fs::path& path, const std::vector<std::string>& lines);
int AppendTextLines(const OwnFile& path, const std::vector<std::string>& lines);
// Same, to a file that stands: kFileNotFound when none does, and none is
// made (a file another workstation took away meanwhile is not made again
// without its first lines).
int AppendTextLinesToExisting(const fs::path& path, const std::vector<std::string>& lines);
// Same as AppendTextLines, and the lines are on the disk when it returns:
// for a mark that must be there before the next write is made.
int AppendTextLinesDurably(const fs::path& path, const std::vector<std::string>& lines);
int AppendTextLinesDurably(const OwnFile& path, const std::vector<std::string>& lines);

// A file one side appends to and the other takes whole (a message file):
// the writer appends under an advisory lock, to the file that bears the
// name when it holds the lock; the reader first gives the file a private
// name, waits for a writer that opened it before, then reads and removes
// it. A line appended while a file is read goes into a new file of the
// name, never into the one being removed.
int AppendTextLinesHandedOver(const fs::path& path, const std::vector<std::string>& lines);
// The reader's side: the bytes, or nullopt with `error` set. A file left
// under `privateName` by a reader that stopped is taken first.
std::optional<std::string> TakeFileHandedOver(const fs::path& path, const fs::path& privateName, int& error);

// Writes the lines, each ended by CRLF, to a new file: only where no entry
// of that name stands (another writer's file, or a link placed there).
// kFileAlreadyExists when one does.
int WriteNewTextFile(const fs::path& path, const std::vector<std::string>& lines);

// Writes `bytes` as the whole of the file `path`, in place, and waits for
// the disk: only where a plain file of that one name stands (kFileNotFound
// where none does; none is made). For a file made before it is filled,
// whose name another program may take away meanwhile. Not whole until it
// returns 0: a stop part way leaves part of the bytes. One write for
// CrashAfterWritesForTesting.
int FillFileInPlace(const fs::path& path, std::string_view bytes);

// Cuts a file back to `length` bytes: an append taken back.
int TruncateFile(const fs::path& path, std::uintmax_t length);

// How the file helpers open a file. None follows a symbolic link standing
// under the file's name, none writes into a file that has another name
// besides (a hard link) or into anything but a plain file, and none waits
// for the other end of a pipe: the open fails with ELOOP, error
// kPermissionDenied, so that a link or pipe placed in a folder other
// workstations write (the shared folder) never makes this program read or
// write a file elsewhere, or wait for ever; every read, append and new file
// of the helpers above goes through here. A file of the user's own folder
// (OwnFile) is opened through its links.
enum class NoFollowOpen {
    Read,            // an existing file, for reading
    Write,           // an existing file, for writing in place
    Append,          // appended to, made when missing
    AppendExisting,  // an existing file, appended to; never made
    CreateNew,       // made new, only where no entry of its name stands (O_EXCL)
};
// The descriptor, or -1 with errno set.
int OpenNoFollow(const fs::path& path, NoFollowOpen how);
int OpenNoFollow(const OwnFile& path, NoFollowOpen how);

// True when no entry on the way from `base` down to `inside` (inside
// included, where it stands) is a symbolic link, and `inside` lies under
// `base`: a folder of the shared folder that a link leads elsewhere is
// refused, not written into.
bool LinkFreeBelow(const fs::path& base, const fs::path& inside);

// Puts a folder's entries (a file just renamed into it) on the disk.
int SyncFolder(const fs::path& dir);

// Waits until every write made so far to the file system holding `dir` is on
// the disk: the bytes of its files and their names (renames, removals)
// alike, in one wait (syncfs), counted as one flush. For a writer that must
// have several files and a rename on the disk before it goes on, where a
// flush of each would wait for the disk once per file. Returns 0 or an
// error number.
int FlushFileSystem(const fs::path& dir);

// FlushFileSystem for each file system among `folders`: one wait for each,
// however many of the folders it holds. Returns 0 or the first error.
int FlushFileSystems(const std::vector<fs::path>& folders);

// Removes a file; a file that is not there is no error. Returns 0 or an
// error number.
int RemoveFile(const fs::path& path);
// Removes a folder and everything in it; a folder that is not there is no
// error. Returns 0 or an error number. One write for CrashAfterWritesForTesting.
int RemoveFolderTree(const fs::path& path);

// Makes the folder `path`, whose parent stands. Returns 0,
// kFileAlreadyExists, or another error number: kPermissionDenied where the
// file system lets no folder be made there (a share that grants rights to
// files but not to folders). One write for CrashAfterWritesForTesting.
int MakeFolder(const fs::path& path);

// Renames `from` to `to` only when `to` does not exist (atomically, where the
// file system allows). Returns 0, kFileAlreadyExists, or another error.
int RenameNoReplace(const fs::path& from, const fs::path& to);

// Swaps the names of two entries of one file system (two folders) in one
// step, so that each name always stands for a whole entry. Returns 0 or an
// error number; `cannot` is set where the file system has no such step (the
// caller then takes another way). One write for CrashAfterWritesForTesting.
int ExchangeNames(const fs::path& a, const fs::path& b, bool& cannot);

// Gives the file `from` the second name `to`, only when nothing stands under
// `to`: from then on both names stand for the one file. Returns 0,
// kFileAlreadyExists, or another error number; `cannot` is set where the
// file system keeps no second names (the caller then takes another way). One
// write for CrashAfterWritesForTesting.
int LinkNoReplace(const fs::path& from, const fs::path& to, bool& cannot);
// Whether `a` and `b` both stand, and for one file (links not followed).
bool NamesOneFile(const fs::path& a, const fs::path& b);
// How many names the file `path` has; 0 when nothing stands under it.
std::uintmax_t NameCount(const fs::path& path);

// Reads a whole file's bytes; nullopt when it cannot be opened or read (a folder).
std::optional<std::string> ReadFileBytes(const fs::path& path);
std::optional<std::string> ReadFileBytes(const OwnFile& path);
// Same, giving the error number when nothing is read: kFileNotFound for a
// missing file, kPathFileAccessError for a folder or device, and so on.
std::optional<std::string> ReadFileBytes(const fs::path& path, int& error);
std::optional<std::string> ReadFileBytes(const OwnFile& path, int& error);

// Test hook: while a guard lives, the atomic writers fail after writing this
// many bytes of the temporary file, as a full disk or a crash would. The
// guard puts back what was set before it, also when a failed assertion
// leaves the test early, so no later test writes under it.
class FailWritesAfterForTesting {
public:
    explicit FailWritesAfterForTesting(std::size_t bytes);
    ~FailWritesAfterForTesting();
    FailWritesAfterForTesting(const FailWritesAfterForTesting&) = delete;
    FailWritesAfterForTesting& operator=(const FailWritesAfterForTesting&) = delete;

private:
    std::optional<std::size_t> previous_;
};

// Test hook: while a guard lives, the first `writes` writes reach the disk
// and every later one fails without changing it, as nothing more reaches the
// disk of a program killed at that moment. A write is one record written,
// one append, one whole-file rewrite, one rename, or one removal through
// RemoveFile; the append the kill falls in leaves the first half of its
// bytes. The guard counts every write it saw, so a test can first count the
// writes of a routine and then stop it at each of them.
class CrashAfterWritesForTesting {
public:
    explicit CrashAfterWritesForTesting(std::size_t writes);
    ~CrashAfterWritesForTesting();
    CrashAfterWritesForTesting(const CrashAfterWritesForTesting&) = delete;
    CrashAfterWritesForTesting& operator=(const CrashAfterWritesForTesting&) = delete;
    std::size_t WritesSeen() const;
    bool Crashed() const { return WritesSeen() > limit_; }

private:
    std::size_t limit_;
};

// Test hook: while a guard lives, only the write of number `write` (counted
// as CrashAfterWritesForTesting counts, from 1) fails, as a shared folder
// that errs for a moment; the writes before and after it go through.
class FailOneWriteForTesting {
public:
    explicit FailOneWriteForTesting(std::size_t write);
    ~FailOneWriteForTesting();
    FailOneWriteForTesting(const FailOneWriteForTesting&) = delete;
    FailOneWriteForTesting& operator=(const FailOneWriteForTesting&) = delete;
};

// Test hook: while a guard lives, `pause` is called just before the write of
// number `write` (counted as CrashAfterWritesForTesting counts, from 1): a
// workstation stalled at that moment of its work, in a process of its own,
// waits there for the test to let it go on.
class PauseAtWriteForTesting {
public:
    PauseAtWriteForTesting(std::size_t write, std::function<void()> pause);
    ~PauseAtWriteForTesting();
    PauseAtWriteForTesting(const PauseAtWriteForTesting&) = delete;
    PauseAtWriteForTesting& operator=(const PauseAtWriteForTesting&) = delete;
};

// Test hook: while a guard lives, `pause` is called just before every write
// from the one of number `from` on, with its number (counted as
// CrashAfterWritesForTesting counts, from 1): a workstation stopped at a
// write, let go on, and stopped again at its next, so that a test looks at
// each moment between two of its writes.
class PauseAtEachWriteForTesting {
public:
    PauseAtEachWriteForTesting(std::size_t from, std::function<void(std::size_t write)> pause);
    ~PauseAtEachWriteForTesting();
    PauseAtEachWriteForTesting(const PauseAtEachWriteForTesting&) = delete;
    PauseAtEachWriteForTesting& operator=(const PauseAtEachWriteForTesting&) = delete;
};

// Test hook: while it lives, MakeFolder makes no folder and says
// kPermissionDenied, as a shared folder that grants rights to files but not
// to folders.
class NoFoldersMadeForTesting {
public:
    NoFoldersMadeForTesting();
    ~NoFoldersMadeForTesting();
    NoFoldersMadeForTesting(const NoFoldersMadeForTesting&) = delete;
    NoFoldersMadeForTesting& operator=(const NoFoldersMadeForTesting&) = delete;

private:
    bool previous_;
};

// Test hook: counts the flushes to disk (FlushToDisk) made while it lives.
class CountFlushesForTesting {
public:
    CountFlushesForTesting();
    ~CountFlushesForTesting();
    CountFlushesForTesting(const CountFlushesForTesting&) = delete;
    CountFlushesForTesting& operator=(const CountFlushesForTesting&) = delete;
    std::size_t Flushes() const;

private:
    std::optional<std::size_t> previous_;
};

// Test hook: while it lives, flushes to disk (FlushToDisk, FlushFileSystem)
// are counted but not waited for. Only a lost power loses what was written
// and not flushed; a test that kills processes checks everything else of a
// write's order without waiting for the disk.
class NoDiskWaitsForTesting {
public:
    NoDiskWaitsForTesting();
    ~NoDiskWaitsForTesting();
    NoDiskWaitsForTesting(const NoDiskWaitsForTesting&) = delete;
    NoDiskWaitsForTesting& operator=(const NoDiskWaitsForTesting&) = delete;

private:
    bool previous_;
};

// For the writers themselves: counts one write of `target` (of its records
// `first` to `last`, for a record file) under a living
// CrashAfterWritesForTesting and says whether the simulated kill has come
// (the write must then leave the disk as it is). Always false without one.
// The write is also noted for the check of what one action writes
// (ActionWrites.h).
bool WriteStoppedForTesting(const fs::path& target, long first = 0, long last = 0);

}  // namespace varsen
