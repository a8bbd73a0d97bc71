#pragma once
// A roll back to a daily backup (maintenance/RollBack.h) on a workstation
// that may share. The memory of applied requests (sharing/requests/RequestsSeen.h)
// goes back with the data, from the backup's copy of it, so that it names
// exactly the changes the data rolled back to hold: a change another
// workstation sent that still stands in the shared folder (a request file
// waiting, sent again, or kept applied) is applied once more by the next
// check, and no change is applied twice. The changes of other workstations
// applied since that backup that nothing in the shared folder brings back
// are counted by sender in the question before the roll back on the
// publisher; each sender's workstation applies again those its outbox still
// holds and tells its user of those that stay undone, once, when it takes
// the next publication (sharing/requests/OwnWaitingChanges.h): only it knows
// which come back.
//
// A roll back of the support files only leaves the student data and the
// memory as they are: its question names the staff codes it takes out,
// which a request sent again does not bring back.
//
// A backup an earlier version took keeps no memory: the memory then stays
// as it is, and the question says that the changes it undoes cannot be
// counted.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/RollBack.h"

namespace varsen {

struct Workspace;

struct RollBackOfRequests {
    // The memory to put in place with the student data; nullopt where the
    // backup keeps none.
    std::optional<RolledBackMemory> memory;
    // Why the backup cannot be used (its memory is damaged); empty when it can.
    std::string problem;
    // On the publisher: the changes the roll back undoes for good, by the
    // user who sent them, this workstation's own user left out.
    std::vector<std::pair<std::string, long>> undone;
    // On the publisher: why they cannot be counted; empty when they can.
    std::string uncounted;
    // A roll back of the support files only: the staff codes it takes out.
    std::vector<std::string> staffCodesUndone;
};

// What rolling back to the backup of `slot` does to the requests.
RollBackOfRequests RollBackRequestsOf(const Workspace& ws, std::string_view slot);

// The roll back as the roll back window makes it: asks `question`, to which
// what the roll back undoes of other workstations' changes is added; rolls
// back the data with their memory (the student data left out with
// `supportFilesOnly`, which leaves the memory too, and adds the staff codes
// it takes out to the question). nullopt when the user declined.
std::optional<RollBackResult> AskAndRollBack(Workspace& ws, std::string_view slot, bool supportFilesOnly,
                                             const std::string& question);

}  // namespace varsen
