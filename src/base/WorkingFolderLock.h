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
// computer is called. A copy of the folder, made by hand or with a disk
// image, carries the id's file with it: so the file also names the computer
// and the folder the id was made for, and a copy that finds itself on
// another computer, or in another folder, makes an id of its own.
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

// The id of the station of `folder`, made and kept there the first time it is asked for (a
// damaged one is made anew). It stays while the folder is this one: reached by another path, renamed
// or moved on its disk, after a restart that numbered the disk anew, or from another computer (a
// network drive, by its node). A copy beside it or on another computer gets a new id; what a copy
// cannot tell (a disk image) the claim at the shared folder does (base/StationIdentity.h). An id
// kept without its place (an earlier version's) stays and is tied here from now on; a damaged place
// line names no place, and the folder takes a new id. nullopt when the folder keeps none and takes
// none.
std::optional<std::string> StationIdOf(const std::filesystem::path& folder);

// Whether `text` has the form of a station id.
bool IsStationId(std::string_view text);

// A random token of `digits` hexadecimal digits.
std::string RandomHex(std::size_t digits);

// The name of the computer this program runs on (its host name).
std::string ThisComputer();
// What tells this computer from every other: the machine's own id where the
// system keeps one (it stays when the computer is renamed), else its name.
std::string ComputerIdentity();

// While it lives, this process runs as another computer named `name`: its
// name and its identity are that name's. A test runs two computers so, one
// process each.
class ThisComputerForTesting {
public:
    explicit ThisComputerForTesting(std::string name);
    ~ThisComputerForTesting();
    ThisComputerForTesting(const ThisComputerForTesting&) = delete;
    ThisComputerForTesting& operator=(const ThisComputerForTesting&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace varsen
