#pragma once
// The current student: the record in CurrentStudent at CurrentRecordNumber,
// through which every window works on one student. A lookup or a window that
// opens a student makes it current with MakeCurrent. A piece of work that
// passes over records (a list, a scan, a report over a group, a batch, a run
// of questions) borrows the place with ScopedCurrentStudent, which gives the
// record that was current before back when the work ends, however it ends:
// no scan leaves a record current behind it, and the publisher, which waits
// for no record to be current, is never kept waiting by one.
#include "store/records/StoreState.h"

namespace varsen {

// Record n, read from the student file, becomes the current student.
StudentRecord& MakeCurrent(StoreState& store, long n);
// `student`, record n as the caller has read it, becomes the current student.
StudentRecord& MakeCurrent(StoreState& store, long n, StudentRecord student);

class ScopedCurrentStudent {
public:
    // Keeps what is current now; the work makes its own records current.
    explicit ScopedCurrentStudent(StoreState& store);
    // Gives back the record that was current before: read afresh, when the
    // student file still holds that student at its number; otherwise no
    // record is current (the work moved the students). Nothing is current
    // after work that began with nothing current.
    ~ScopedCurrentStudent();
    ScopedCurrentStudent(const ScopedCurrentStudent&) = delete;
    ScopedCurrentStudent& operator=(const ScopedCurrentStudent&) = delete;

    // Record n becomes current for the work, read from the file or as handed.
    StudentRecord& MakeCurrent(long n);
    StudentRecord& MakeCurrent(long n, StudentRecord student);
    // The work ends on the student it made current, which stays current (the
    // record window opens on it): nothing is given back.
    void Keep() { kept_ = true; }

private:
    StoreState& store_;
    long number_;
    StudentRecord student_;
    bool kept_ = false;
};

}  // namespace varsen
