#pragma once
// What tells one station, one working folder's lock and one computer's run
// from another, beyond what base/WorkingFolderLock.h gives: for the claim a
// running program makes of its station id at the shared folder
// (sharing/StationMarkers.h).
#include <filesystem>
#include <optional>
#include <string>

namespace varsen {

class WorkingFolderLock;

// Makes `folder` a station of its own: a new id, tied to where it is, in
// place of the one it kept. nullopt when it cannot be written.
std::optional<std::string> TakeNewStationId(const std::filesystem::path& folder);

// What tells this run of the system from every other: the boot's own id
// where the system keeps one, else empty. A ThisComputerForTesting is a
// system started of its own.
std::string ThisBoot();

// What tells the lock's file of `folder`, which `lock` holds, from every
// other file while this computer runs: its disk, its node and this run of
// the system. A program that holds a file of this identity holds the one
// lock every program that named it held before. Empty while `lock` holds
// no lock of `folder`, or where the system keeps no boot id.
std::string HeldLockIdentity(const WorkingFolderLock& lock, const std::filesystem::path& folder);

// While it lives, this process's computer has the machine id `machineId`
// (ComputerIdentity): with a ThisComputerForTesting, a computer that runs
// a disk image of another.
class MachineIdForTesting {
public:
    explicit MachineIdForTesting(std::string machineId);
    ~MachineIdForTesting();
    MachineIdForTesting(const MachineIdForTesting&) = delete;
    MachineIdForTesting& operator=(const MachineIdForTesting&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace varsen
