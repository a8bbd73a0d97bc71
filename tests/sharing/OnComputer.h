#pragma once
// A workstation process of a test on a computer of its own: its name, and
// the machine id it reads (a disk image of another computer has that one's).
#include <optional>
#include <string>

#include "base/StationIdentity.h"
#include "base/WorkingFolderLock.h"

namespace varsen::test {

// This process on the computer `name`, or on one running a disk image of
// the computer with the machine id `machineId`.
struct OnComputer {
    OnComputer(const std::string& name, const std::optional<std::string>& machineId) : computer(name) {
        if (machineId)
            machine.emplace(*machineId);
    }
    ThisComputerForTesting computer;
    std::optional<MachineIdForTesting> machine;
};

}  // namespace varsen::test
