#pragma once
// Removing a student from the student file: the one routine every deletion
// goes through.
#include <functional>
#include <optional>
#include <string>

#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

struct RemovedStudent {
    bool removed = false;
    StudentRecord before;                // the record as it was, for the request that tells of it
    std::optional<std::string> problem;  // why nothing was removed, for the caller to tell
};

// Removes the student of record `recordNumber`: one line for it in the
// exceptions file (without that line nothing is removed, so the recovery of
// vanished students cannot bring it back unasked), its name becomes the end
// marker's and the record is written in place, CheckOrder takes the record
// behind the last student and sets RecordCount to the last student, all in
// one change (store/ChangeJournal.h, or the change open around it) with what
// `alongside` adds to it, given the record as it was (the requests that tell
// the publisher of it, its line of the event log). The record window closes; no record is current afterwards
// and NameToCheck is empty. The history and extension records stay in the files.
RemovedStudent RemoveStudentRecord(Workspace& ws, long recordNumber,
                                   const std::function<void(const StudentRecord&)>& alongside = {});

}  // namespace varsen
