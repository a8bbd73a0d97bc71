/*
 * Grows the student file by one record through two ordered writes, and moves the count in the
 * shared store only after both succeed.
 */
#include "store/records/StudentAppend.h"

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "store/records/StoreState.h"

namespace varsen {

int AppendStudentRecord(StoreState& store, const StudentRecord& record) {
    RecordFile& students = store.students;
    if (!students.IsOpen())
        return kFileNotFound;
    const WriteKindForTesting appended(WriteKind::AppendedStudent);
    // With RecordCount 10 the student lands on record 11, over the old marker, and the new marker
    // on 12.
    const long at = store.RecordCount + 1;
    StudentRecord marker = record;
    marker.MakeEndMarker();
    if (int rc = students.Write(at + 1, marker.Bytes()); rc != kFileOk)
        return rc;
    if (int rc = students.Write(at, record.Bytes()); rc != kFileOk)
        return rc;
    store.RecordCount = at;
    return kFileOk;
}

}  // namespace varsen
