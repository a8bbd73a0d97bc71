#pragma once
// What tells one station, one working folder's lock and one computer's run
// from another, beyond what base/WorkingFolderLock.h gives: for the claim a
// running program makes of its station id at the shared folder
// (sharing/StationClaim.h).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace varsen {

class WorkingFolderLock;

// Makes `folder` a station of its own: a new id, tied to where it is, in
// place of the one it kept. nullopt when it cannot be written.
std::optional<std::string> TakeNewStationId(const std::filesystem::path& folder);

// What tells this run of the system from every other: the boot's own id
// where the system keeps one, else empty. A ThisComputerForTesting is a
// system started of its own.
std::string ThisBoot();

// How long this computer has run since it started, time asleep counted;
// nullopt where the system does not say. A ThisComputerForTesting started
// long ago (a day), unless a BootForTesting says otherwise.
std::optional<std::chrono::milliseconds> ThisBootUptime();

// What tells the working folder `folder` from every other folder of this
// computer, the same after a restart: its node on its disk and its full
// path, links resolved. A copy has a node of its own; a folder moved and
// copied back has the path, not the node. Empty when it cannot be looked at.
std::string FolderIdentity(const std::filesystem::path& folder);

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

// While it lives, this process runs on the start `boot` of its computer,
// `uptime` after it: with a ThisComputerForTesting, that computer restarted.
class BootForTesting {
public:
    BootForTesting(std::string boot, std::chrono::milliseconds uptime);
    ~BootForTesting();
    BootForTesting(const BootForTesting&) = delete;
    BootForTesting& operator=(const BootForTesting&) = delete;

private:
    std::optional<std::pair<std::string, std::chrono::milliseconds>> previous_;
};

}  // namespace varsen
