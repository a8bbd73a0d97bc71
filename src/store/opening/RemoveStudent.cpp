#include "store/opening/RemoveStudent.h"

#include <string>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/formats/Exceptions.h"
#include "store/opening/NameOrder.h"

namespace varsen {

RemovedStudent RemoveStudentRecord(Workspace& ws, long recordNumber,
                                   const std::function<void(const StudentRecord&)>& alongside) {
    RemovedStudent result;
    StoreState& store = ws.store;
    if (recordNumber < 1 || recordNumber > store.RecordCount) {
        result.problem = "There is no student record " + std::to_string(recordNumber) + " to remove.";
        return result;
    }
    result.before = StudentRecord(store.students.Read(recordNumber));
    if (!IsStudentRecord(result.before)) {
        result.problem = "Record " + std::to_string(recordNumber) + " holds no student to remove.";
        return result;
    }
    // The exceptions line, the record made an end marker, its move behind
    // the last student and the requests that tell the publisher of it are
    // one change (or part of the change open around it). A line without its
    // removal would keep the recovery of vanished students from ever
    // bringing the student back, a removal without its line would let it
    // bring the student back unasked, and a removal the publisher is not
    // told of comes back with the next publication.
    if (!ExceptionsFileWritable(ws.paths.WorkingDir)) {
        result.problem = "The student was not removed: " + std::string(kExceptionsFile) +
                         " could not be written (" + FileErrorText(kPathFileAccessError) + ").";
        return result;
    }
    JournalledChange change(ws, "Removal of " + TrimBlanks(result.before.StudentName()) + " [" +
                                    TrimBlanks(result.before.StudentNumber()) + "]");
    change.Append(kExceptionsFile, {ExceptionLineText(ws.dates.dj, result.before, TodayWithoutCode(ws))});
    StudentRecord marker = result.before;
    marker.MakeEndMarker();
    int error = store.students.Write(recordNumber, marker.Bytes());
    if (error == kFileOk) {
        ws.StudentWindow().CloseRecordWindow(ws);
        store.CurrentRecordNumber = 0;
        // The record now named as the end marker goes behind the last
        // student, and the count ends before it.
        CheckOrder(ws);
        store.CurrentRecordNumber = 0;
        if (alongside)
            alongside(result.before);
        error = change.Commit();
    }
    if (error != kFileOk) {
        result.problem = "The student was not removed: the student file could not be written (" +
                         change.ErrorText(error) + ").";
        return result;
    }
    result.removed = true;
    ws.lookup.NameToCheck.clear();
    return result;
}

}  // namespace varsen
