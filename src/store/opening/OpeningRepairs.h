#pragma once
// Damage the opening mends without asking: records of the student file that
// hold no student's data, and extension chains that lead past the end of the
// extension file or into a record another student's chain holds. Each repair
// is written to the event log as it is made; the user is told of all the
// repairs of one opening together, in one message.
#include <optional>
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

// Every chain of records 1 to RecordCount is walked. A record the chain
// leads into that the extension file lost (past its end, never written,
// zeroed, or cut part-way: IsLostExtension) is put back as a copy holds it
// for the same student, whole and sound: the clean copy RX.dat as this
// opening's check left it, without a question, else the newest daily backup
// that holds it, when the user says so (asked once per backup; only on a
// workstation that keeps its own changes). Where no copy is taken, the
// history ends where the file lost it: a record cut part-way keeps the whole
// cells it still holds, and a link to a record lost altogether is cut (the
// link cell becomes an empty cell). A record two chains lead into is kept for
// the student whose name it bears (or, when it bears neither name, the first
// in the file); the other chain is cut at its link to it, which is told as
// a loss unless the chains are twins' (records of one student, with one name
// and number, that the order check merges). Nor is a history ended where the
// file lost it told as a loss when a twin record holds older history than
// it kept (EndedHistories.h). A record the file's
// end cut part-way that no chain then leads into is written blank, so that
// the file ends whole. Returns the number of records put back; they, and a
// cut record written whole or blank, may stand past the extension counter.
long RepairExtensionChains(Workspace& ws, OpeningRepairs& repairs);

// What the opening would mend in the extension file beside the student file
// `students` (RepairExtensionChains, and the count of a first record that
// lost its bytes): the file cut part-way through a record, its first record
// lost, or the history of a student before the first end marker leading past
// its end or into a record that lost bytes ("the extension file ends
// part-way through a record"). nullopt when there is none. No copy is taken
// of such a file: the daily backup waits until the opening has mended it.
std::optional<std::string> ExtensionFileDamage(const RecordFile& students, const RecordFile& extensions);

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
