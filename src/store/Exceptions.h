#pragma once
// The exceptions file "exceptions.tmp": one line for every student removed or
// renamed, so that the student can be fetched back from that day's backup.
namespace varsen {
struct Workspace;
class StudentRecord;
// Appends one line for a removed or renamed student; returns 0 or a file error.
int AppendException(Workspace& ws, const StudentRecord& record);
}  // namespace varsen
