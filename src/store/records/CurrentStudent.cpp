/*
 * Sets the store's current student and gives the former one back after borrowed work; number and
 * record change together, in one function.
 */
#include "store/records/CurrentStudent.h"

#include <utility>

namespace varsen {

StudentRecord& MakeCurrent(StoreState& store, long n) {
    // The record is read before the store changes: if the read throws, the former student stays
    // current.
    return MakeCurrent(store, n, StudentRecord(store.students.Read(n)));
}

StudentRecord& MakeCurrent(StoreState& store, long n, StudentRecord student) {
    store.CurrentRecordNumber = n;
    store.CurrentStudent = std::move(student);
    return store.CurrentStudent;
}

ScopedCurrentStudent::ScopedCurrentStudent(StoreState& store)
    : store_(store), number_(store.CurrentRecordNumber), student_(store.CurrentStudent) {}

ScopedCurrentStudent::~ScopedCurrentStudent() {
    if (kept_)
        return;
    if (number_ > 0 && store_.students.IsOpen()) {
        StudentRecord onDisk(store_.students.Read(number_));
        // Records may have moved during the work: if number 12 now holds another name, the number
        // given back is 0.
        if (onDisk.StudentName() == student_.StudentName()) {
            varsen::MakeCurrent(store_, number_, std::move(onDisk));
            return;
        }
        // Only the number says that no student is current; the saved record is still put back with
        // it below.
        number_ = 0;
    }
    // With the files closed nothing can be checked: the place is given back
    // as it was.
    varsen::MakeCurrent(store_, number_, std::move(student_));
}

StudentRecord& ScopedCurrentStudent::MakeCurrent(long n) {
    return varsen::MakeCurrent(store_, n);
}

StudentRecord& ScopedCurrentStudent::MakeCurrent(long n, StudentRecord student) {
    return varsen::MakeCurrent(store_, n, std::move(student));
}

}  // namespace varsen
