#pragma once
// Putting a student's history back into date order: the events of the
// student record and its extension chain are collected up to a cell that
// begins with "/" in each record (deleted entries left out, a cell that lost
// bytes to damage taken with a blank for each), sorted newest first by day
// code, and written back so that the lowest-numbered extension record holds
// the oldest events.
#include <string>

#include "store/records/StudentTarget.h"

namespace varsen {

enum class SynchStatus {
    Done,
    Damaged,    // the chain loops, names a record it cannot, or holds cells behind a link
    Refused,    // the events need a new extension record that a link cannot name
    FileError,  // a record could not be written; fileError holds the number
    Corrupted,  // an extension record bears the fingerprint of a known corruption (badRecord names it):
                // nothing was written, and the program is to end
};

struct SynchResult {
    SynchStatus status = SynchStatus::Done;
    int fileError = 0;
    long badRecord = 0;      // the extension record where a damaged chain went wrong
    long newExtensions = 0;  // records taken from the counter for events that did not fit
    std::string message;     // why nothing was changed, for the caller to show
    bool Ok() const { return status == SynchStatus::Done; }
};

// Rebuilds the target's history in date order and writes the changed
// extension records, then the student record (when the target's record
// number is not 0). With markersRemoved, restart markers ("R") are left out
// as well. A damaged chain or a refusal changes nothing, neither the files
// nor the buffer; nor does an extension record bearing the fingerprint of a
// known corruption, which is reported as Corrupted before anything is
// written (the driver logs it and ends the program).
SynchResult SynchDates(const StudentTarget& target, bool markersRemoved = false);

}  // namespace varsen
