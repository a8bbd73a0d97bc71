#pragma once
// Damage the opening mends without asking: records of the student file that
// hold no student's data, and extension chains that lead past the end of the
// extension file or into a record another student's chain holds. Each repair
// is written to the event log as it is made; the user is told of all the
// repairs of one opening together, in one message.
#include <string>
#include <vector>

namespace varsen {

class RecordFile;
struct Workspace;

// What the user is told at the end of the checks: one sentence per kind of
// repair made.
struct OpeningRepairs {
    std::vector<std::string> told;
};

// Every chain of records 1 to RecordCount is walked. A link to a record the
// extension file does not hold (past its end, or never written) is put back
// from the clean copy RX.dat when that holds the record for the same student,
// and is otherwise cut: the link cell becomes an empty cell, so the history
// ends there. A record two chains lead into is kept for the student whose
// name it bears (or, when it bears neither name, the first in the file); the
// other chain is cut at its link to it. Returns the number of records put
// back, which may stand past the extension counter.
long RepairExtensionChains(Workspace& ws, OpeningRepairs& repairs);

// Records 1 to RecordCount whose name holds a control character, whose
// grade code is none a student can have, or that lack the "AA" every writer
// of a student record puts in Reserved16, hold no student's data. They are
// left as they are (a name holding "+" is the order check's to remove) and
// each is logged. Returns how many there are.
long ReportJunkStudents(Workspace& ws, OpeningRepairs& repairs);

// The message that names these repairs.
std::string OpeningRepairsText(const std::vector<std::string>& told);

// One message naming every repair of this opening; nothing when there was
// none. The repairs written with a message of their own (a student file cut
// short) are then told.
void TellOpeningRepairs(Workspace& ws, const OpeningRepairs& repairs);

}  // namespace varsen
