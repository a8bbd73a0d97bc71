#pragma once
// Bringing a student record's derived fields (demerits, consequence stage,
// restart code, stage marks, the short-window flag) into line with its
// history, and repairing what the walk finds on the way.
#include <string_view>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/records/HistoryWalk.h"
#include "store/records/StoreState.h"
#include "store/records/StudentTarget.h"

namespace varsen {

enum class ValidationStatus {
    Done,              // fields rebuilt; written when the target has a record number and they changed
    ExtensionsClosed,  // the extension file is not open: nothing changed or written
    LinkZero,          // a link cell names record 0: the record was not written (the driver tells the user)
    WriteFailed,       // a record could not be written; fileError holds the number
};

struct ValidationResult {
    ValidationStatus status = ValidationStatus::Done;
    int fileError = 0;
    bool written = false;         // the student file holds the record at the end (written when it differed)
    bool restartUpdated = false;  // RestartCode took a newer restart marker's date (written at once)
    int fadedRemoved = 0;         // fading entries taken out of the history
    long neutralisedRecord = 0;   // an extension record that linked to itself, emptied in place
    // How the walk over the extension chain ended. A loop, a link to the
    // counter record or a link past the end of the file ends the walk there:
    // what was read before it counts, the record is written, and the damage
    // is reported here for the caller (a repair is the maintenance tools' job).
    HistoryWalkEnd chainEnd = HistoryWalkEnd::Complete;
    long badRecord = 0;  // the record the damaged link names
    bool Ok() const { return status == ValidationStatus::Done; }
};

// Recomputes the target's Demerits, ConsequenceByte (the owed bit kept),
// StageMarks and RestartCode from its history and extension chain, applies
// the short-window flag and the fading of entries, and writes the record at
// the target's record number when that is above 0. Today is dates.dj. The
// extension file must be open (the drivers reopen a closed one first).
ValidationResult ValidateStudentRecord(const StudentTarget& target, const SiteState& site,
                                       const SettingsState& settings, const DateState& dates);

// The same evaluation of `copy` as it stands on day `dayCode` (taken as
// today's code in place of dates.dj, fading included), for a view that only
// looks: nothing is written to either file, and a record that links to
// itself counts none of its entries without being emptied.
ValidationResult EvaluateStudentRecordAsOf(StudentRecord& copy, const RecordFile& extensions,
                                           const SiteState& site, const SettingsState& settings,
                                           const DateState& dates, std::string_view dayCode);

}  // namespace varsen
