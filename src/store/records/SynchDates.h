#pragma once
// Putting a student's history back into date order: the events of the
// student record and its extension chain are collected (deleted entries
// left out), sorted newest first by day code, and written back so that the
// lowest-numbered extension record holds the oldest events.
#include <functional>
#include <string>
#include <vector>

namespace varsen {

struct Workspace;

enum class SynchStatus {
    Done,
    Damaged,    // the chain loops, names a record it cannot, or holds cells behind a link
    Refused,    // the events need a new extension record that a link cannot name
    FileError,  // a record could not be written; fileError holds the number
};

struct SynchResult {
    SynchStatus status = SynchStatus::Done;
    int fileError = 0;
    long badRecord = 0;      // the extension record where a damaged chain went wrong
    long newExtensions = 0;  // records taken from the counter for events that did not fit
    std::string message;     // why nothing was changed, for the caller to show
    bool Ok() const { return status == SynchStatus::Done; }
};

// Rebuilds the history of CurrentStudent in date order and writes the changed
// extension records, then the student record (when CurrentRecordNumber is not
// 0). With markersRemoved, restart markers ("R") are left out as well.
// A damaged chain or a refusal changes nothing, neither the files nor the
// buffer. An extension record bearing the fingerprint of a known corruption
// is logged and reported, and the program ends (ProgramEndRequested) before
// anything is written.
SynchResult SynchDates(Workspace& ws, bool markersRemoved = false);

struct SynchAllResult {
    long synchronised = 0;        // students whose history was rebuilt
    std::vector<long> unchanged;  // record numbers left alone (damaged chain or refusal)
    int fileError = 0;            // the write error that stopped the run, 0 if none
    long stoppedAt = 0;           // the record being written when it stopped
};

// SynchDates for every student, records 1 to RecordCount; onRecord is told
// each record number and name field before its turn. Leaves
// CurrentRecordNumber at 0 and beeps.
SynchAllResult SynchAll(Workspace& ws,
                        const std::function<void(long recordNumber, const std::string& name)>& onRecord = {});

}  // namespace varsen
