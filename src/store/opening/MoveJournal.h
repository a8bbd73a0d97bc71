#pragma once
// Moving a student record to its place in name order so that a program
// killed half-way loses nothing. A move shifts every record between the
// record's old and new place by one; written record by record, a move cut
// short leaves one record twice and the moved one nowhere but in memory. So
// the range as it stands and as it is to stand is first written whole to
// "maindata.move" beside the student file, then the records are written, and
// the journal is removed once they are on disk. The opening finishes a move
// whose journal it finds before it reads the student file.
#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// Moves `record`, which stands at record `from` of the open student file,
// to record `to`; the records between move one place towards `from`. Ends
// the program when the journal or a record cannot be written (the journal
// then finishes the move at the next opening).
void MoveStudentRecord(Workspace& ws, long from, long to, const StudentRecord& record);

// Tells that the student file could not be written and ends the program.
[[noreturn]] void StudentFileNotWritten(Workspace& ws, const std::string& where, int error);

enum class MoveJournalOutcome {
    None,      // no journal: nothing to do
    Finished,  // the move was completed and the journal removed
    SetAside,  // the student file no longer matches the journal: nothing written,
               // the journal kept as "maindata.move.bad" and the finding logged
};

// Finishes a move the program was killed in: when every record of the
// journal's range holds either what it held before the move or what the move
// puts there, each is written as the move leaves it. Runs with the student
// file closed. Ends the program when the student file cannot be written (the
// journal stays for the next launch).
MoveJournalOutcome FinishInterruptedMove(Workspace& ws);

}  // namespace varsen
