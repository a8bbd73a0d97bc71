#pragma once
// Bringing two copies of one student's history together: the entries one
// record lacks are taken from the other, counted as a multiset of 8-character
// cells, so that an entry both hold counts once and nothing either holds is
// lost. A copy of an entry that lost bytes to damage is the entry still: the
// two count once, and the merged history holds the entry as whole as the two
// copies make it. The name-order check merges twin records with it, and the
// start-up's data merge a student found in both the old and the new student
// file.
#include "base/NetworkTimers.h"
#include "store/records/StudentTarget.h"

namespace varsen {

class StudentRecord;

struct MergeResult {
    bool merged = false;
    // The extension record in which putting the merged history in date order
    // found the fingerprint of a known corruption (SynchStatus::Corrupted);
    // nothing more was written, and the caller must end the program. 0 when none.
    long corruptedRecord = 0;
};

// Puts into the target's record every entry of `other` (student record and
// extension chain, both read from the target's extension file, as the date
// order collects them) that it does not hold yet, oldest first, gives an
// entry of its own that lost a byte the byte its copy in `other` holds, then
// puts the history back in date order. With
// a target record number above 0 the record is written there after each
// entry, as the history writers do; with 0 only the buffer and the extension
// file change. Not merged, with the buffer as it was (entries already written
// stay there), when either chain cannot be read whole or an entry cannot be
// written.
MergeResult MergeMissingEntries(const StudentTarget& kept, NetworkTimers& timers, const StudentRecord& other);

}  // namespace varsen
