#pragma once
// Putting a student behind the last one of the student file. Every routine
// that adds a record (a new student, a restored one, a placeholder the name
// search makes) goes through here.
#include "store/records/StudentRecord.h"

namespace varsen {

struct StoreState;

// Writes `record` as record RecordCount + 1. The end marker (this record
// named "zzz zzz") goes to RecordCount + 2 first and the student then over
// the old marker, so an interrupted write never leaves the file without its
// marker. RecordCount grows by one once both are written. Returns 0, or the
// file error with RecordCount unchanged (a marker already moved lies beyond
// RecordCount + 1, where nothing reads it).
int AppendStudentRecord(StoreState& store, const StudentRecord& record);

}  // namespace varsen
