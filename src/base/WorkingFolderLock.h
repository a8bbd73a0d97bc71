#pragma once
// Who works with a working folder, and which workstation it belongs to.
//
// One program at a time works with a working folder: it holds a lock on a
// file of the folder for its whole run, which the system frees when the
// program ends or dies, whatever becomes of its process id. A second
// program finds the lock held, by whatever path it reaches the folder.
//
// The station a working folder makes is named by a random id kept in the
// folder itself: the same on every path to the folder and after every
// restart of the computer, and another on each other folder, whatever the
// computer is called.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

// The lock's file and the station id's file in the working folder.
inline constexpr std::string_view kRunningLockFile = "running.lck";
inline constexpr std::string_view kStationIdFile = "station.id";

// The lock of one working folder, held by this program from Take until
// Release, the end of the program or its death. Moved, never copied.
class WorkingFolderLock {
public:
    WorkingFolderLock() = default;
    WorkingFolderLock(WorkingFolderLock&& other) noexcept;
    WorkingFolderLock& operator=(WorkingFolderLock&& other) noexcept;
    WorkingFolderLock(const WorkingFolderLock&) = delete;
    WorkingFolderLock& operator=(const WorkingFolderLock&) = delete;
    ~WorkingFolderLock();

    enum class Outcome {
        Taken,          // held now (also when it was held already)
        HeldByAnother,  // another program works with the folder
        Failed,         // the lock's file cannot be made or locked here (`error` says why)
    };
    // Takes the lock of `folder`, giving up one this holds on another folder.
    Outcome Take(const std::filesystem::path& folder);
    // Frees the lock; another program may take it from now on.
    void Release();
    // Whether this holds the lock of `folder`.
    bool Holds(const std::filesystem::path& folder) const;
    // The file error of the last Take that failed.
    int Error() const { return error_; }

private:
    int fd_ = -1;
    std::filesystem::path folder_;
    int error_ = 0;
};

// Whether a program holds the lock of `folder` now; a WorkingFolderLock of
// this program that holds it counts too (ask it first). nullopt when the
// lock cannot be looked at.
std::optional<bool> WorkingFolderLockHeld(const std::filesystem::path& folder);

// The id of the station of `folder`, made and kept there the first time it
// is asked for (a damaged one is made anew). nullopt when the folder keeps
// none and takes none.
std::optional<std::string> StationIdOf(const std::filesystem::path& folder);

// Whether `text` has the form of a station id.
bool IsStationId(std::string_view text);

// A random token of `digits` hexadecimal digits.
std::string RandomHex(std::size_t digits);

}  // namespace varsen
