#pragma once
// What the upper frame and the grid fill share: the record being shown and
// whether opening it may write.
#include <string>

#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StudentRecord.h"
#include "student/RecordView.h"

namespace varsen {

struct Workspace;

// The record shown. `students` is the file it is written back to at
// `recordNumber`; null when nothing may be written (a record held in memory).
struct ViewSource {
    StudentRecord& student;
    long recordNumber = 0;
    RecordFile* students = nullptr;
    RecordFile& extensions;
    bool Writes() const { return students != nullptr; }
};

// Writes the record back when the source may be written and has a record
// number; a failed write is told. True when nothing failed.
bool WriteShownRecord(Workspace& ws, const ViewSource& source);

// The grid's part of the content (FillStudentHistoryList).
VideoHistory FillHistory(Workspace& ws, const ViewSource& source, bool showAll);

// The text the window shows for a damaged extension chain.
std::string DamagedChainNote(HistoryWalkEnd end, long badRecord);

}  // namespace varsen
