#pragma once
// The repair tools of the utilities window that work on the student file
// record by record: the record counts, the end marker, the rebuilds without
// blank names or unwanted grades, the recovery of a lost record from a backup
// disk, the deletion of withdrawn students or of one record by its number,
// the renumbering of a school's students and the photo link list. The
// rebuilds leave fixdata.dat for the next start-up and end the program;
// every deletion goes through the one removal routine and asks for the
// verification code.
#include <string>

namespace varsen {

struct Workspace;

struct RecordCounts {
    long current = 0;     // RecordCount
    double possible = 0;  // the student file's length / 256, with a fraction when not whole
    long endMarkers = 0;  // records from RecordCount on whose name begins with "zzz"
};
RecordCounts CountRecords(const Workspace& ws);
// The possible count as the frame shows it: a plain number, a fraction only when there is one.
std::string PossibleCountText(double possible);

// Writes the end marker behind the last student after the user agrees
// (CountStudents), then asks for a relaunch and ends the program.
void ResetEndMarker(Workspace& ws);

// Rebuilds the student file without blank names and stray end markers into
// fixdata.dat, tells how many records were dropped and ends the program.
// Cancel, or a file error (told), changes nothing and returns.
void RemoveBlankNames(Workspace& ws);

// Keeps only the students of the grades the user types (fixdata.dat for the
// next start-up) and ends the program. Cancel changes nothing and returns.
void KeepOnlyGrades(Workspace& ws);

// Copies maindata.dat of the backup disk to safeNet.bkp and offers back each
// student of it that the student file lacks. True when it ran to its end
// (the utilities window then closes).
bool LostRecordRecovery(Workspace& ws);

struct WithdrawnDeletion {
    bool ran = false;  // allowed and the verification code accepted
    long deleted = 0;
};
// Deletes every student flagged "W" after the verification code, then
// publishes. The timers run again when it returns.
WithdrawnDeletion DeleteWithdrawnStudents(Workspace& ws);

// Deletes one record by its number, after the user agrees and types the
// verification code, and ends the program. Anything else changes nothing.
void BlindDelete(Workspace& ws);

// Gives record r the student number r + 1000 and marks the fix done (qw.dat),
// as one change (written whole or not at all), and ends the program.
void RenumberStudents(Workspace& ws);

// Writes IDlink.txt, one "number,Last_First.jpg" line per student, and ends
// the program.
void WritePhotoLinks(Workspace& ws);

}  // namespace varsen
