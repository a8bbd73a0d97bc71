#pragma once
// Completing at the start a batch whose "Done" the program was stopped in,
// from its journal (BatchJournal.h): the entries that did not go into their
// students' records join "Not Entered.txt", from where the entry window offers
// them as it offers every entry not entered; no entry is offered that went in.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EntryBatch.h"

namespace varsen {

struct Workspace;

// Why an entry the stop kept from its student's record was not entered.
inline constexpr std::string_view kStoppedReason = "the program stopped before it was entered";

struct StoppedBatch {
    bool found = false;    // a journal was there
    bool damaged = false;  // it could not be read, and was put aside
    bool minorMode = false;
    std::size_t entries = 0;  // entries of the batch
    // The batch had gone to the publisher, who enters it.
    bool leftForPublisher = false;
    // The entries that did not go in, all now in "Not Entered.txt" (those
    // the stopped "Done" had put there already are not put there again).
    std::vector<NotEnteredEntry> kept;
    // Entries of which it cannot be told whether they went in: a record
    // changed since the stop, or a batch the publisher may have taken. They
    // are not kept, so that none goes in twice: the user looks first.
    std::vector<BatchEntry> uncertain;
    bool maybeWithPublisher = false;  // they are so because the publisher may have them
    // Other users' batches it had loaded that could not be removed.
    std::size_t loadedLeft = 0;
    // "Not Entered.txt" could not be written.
    int fileError = 0;
    // True when the journal was removed: the batch is complete.
    bool completed = false;
    // What the user is told; empty when nothing needs telling.
    std::string message;
};

// Completes the batch of the journal left in the working folder, if there
// is one, once the records of its change are finished or set aside
// (FinishInterruptedChanges, which the opening has run already). The
// settings and site must be loaded; while the student file is not open
// nothing is done. Logs what it did in the event log. The journal
// stays when a step could not be done, and the next start tries again.
StoppedBatch CompleteStoppedBatch(Workspace& ws);

}  // namespace varsen
