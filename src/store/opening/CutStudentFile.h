#pragma once
// A student file that ends part-way through a record, or with a student and
// no end marker behind it, as a failing disk or an interrupted copy leaves
// it. The opening mends it without a question, taking back from the copies
// of the student file what they hold of what the cut took.
namespace varsen {

class RecordFile;
struct OpeningRepairs;
struct Workspace;

// Whether the open student file was cut short: it ends part-way through a
// record, or with a student and no end marker behind it.
bool StudentFileCutShort(const RecordFile& students);

// A student file cut short, mended in one change of its records:
// - the record the cut went through is written whole: kept, with its history
//   ended after the last whole cell, when every field before the history is
//   whole and holds a student; otherwise the end marker is written over it;
// - RecordCount and the end marker (CountStudents);
// - what the cut took that a copy holds (RecordFileCopies.h): the students
//   the file lacks and no user removed, put back marked "R", and the history
//   of the record it went through when entries stood past the cut: taken
//   from the copy, with the newer entries the record still held merged in.
//   From the spare without a question; from the newest daily backup that
//   holds any of it when the user says so. Only a workstation that keeps its
//   own changes takes anything back.
// The user is told what the cut took and what became of it: how many
// students, whose history, and, where no copy holds it, how much of it is
// lost; each student put back is written to the event log.
void MendCutStudentFile(Workspace& ws, OpeningRepairs& repairs);

}  // namespace varsen
