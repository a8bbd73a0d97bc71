#pragma once
// The student record a routine reads and changes, handed to it with the
// files it is kept in, so that no routine below the drivers reaches for the
// current student on its own.
#include "store/records/RecordFile.h"
#include "store/records/StoreState.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// The buffer, the record number it is written back at (0: only the buffer
// changes), the student file that holds it and the extension file its
// history spills into.
struct StudentTarget {
    StudentRecord& student;
    long recordNumber = 0;
    RecordFile& students;
    RecordFile& extensions;
};

// The store's current student as a target.
inline StudentTarget CurrentStudentTarget(StoreState& store) {
    return {store.CurrentStudent, store.CurrentRecordNumber, store.students, store.extensions};
}

}  // namespace varsen
