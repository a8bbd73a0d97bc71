#pragma once
// The writers every window uses to change the current student: an entry put
// in front of the history (and sent to the publisher on the request route),
// the date order after an older entry, the record written, read again after
// the record window closed, and shown again with its derived fields brought
// up to date.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/NetRole.h"
#include "store/records/SynchDates.h"

namespace varsen {

struct Workspace;
struct HistoryResult;
struct ValidationResult;
class StudentRecord;
class JournalledChange;

// The change mark of a record whose change was sent to the publisher.
inline constexpr char kSentToPublisherMark = 'X';

// What a window's button did, for the window to show.
struct DialogResult {
    std::string warning;                // for the warning label (which beeps); empty when none
    bool close = false;                 // the action is finished and the window closes
    bool stored = false;                // an entry was put in front of the student's history
    std::vector<std::string> problems;  // what went wrong on the way, for a notice
};

struct EntryPut {
    bool added = false;                  // the entry is in front of CurrentStudent's history
    std::optional<std::string> problem;  // why it was not added, or not written
};
// Puts `entry` in front of the current student's history (spilling first
// when the history is full) and writes the record. On the Request route the
// record is marked "X" first; on a route that sends (the publisher's own
// too), once the entry is in, it goes to the publisher as "EVE" with the
// 28-character name (also when the write here failed: the publisher's data
// is what every workstation takes back). An entry that could not be added
// is not sent.
EntryPut PutStudentEntry(Workspace& ws, std::string_view entry, ChangeRoute route);

// Puts one entry of a window in front of the current student's history
// (PutStudentEntry); why it did not go in, or was not written, goes into
// `result`. A record whose entry did not go in is given back as `before`, so
// that none of the other changes made for it is written later. True when the
// entry went in.
bool PutDialogEntry(Workspace& ws, std::string_view entry, ChangeRoute route, const StudentRecord& before,
                    DialogResult& result);

// SynchDates on the current student, as one change of its records
// (store/ChangeJournal.h): the extension records and the student
// record that links to them are written whole or not at all; inside another
// change it joins it. An extension record bearing the fingerprint of a known
// corruption is logged and reported, and the program ends
// (ProgramEndRequested) before anything is written.
SynchResult SynchDates(Workspace& ws, bool markersRemoved = false);

struct SynchAllResult {
    long synchronised = 0;        // students whose history was rebuilt
    std::vector<long> unchanged;  // record numbers left alone (damaged chain or refusal)
    int fileError = 0;            // the error that kept the run from being written (nothing was), 0 if none
};

// SynchDates for every student, records 1 to RecordCount, each made the
// current student in turn, as one change: a stop part way leaves every
// history as it was or every one in order. onRecord is told each record
// number and name field before its turn. Leaves CurrentRecordNumber at 0 and
// beeps.
SynchAllResult SynchAll(Workspace& ws,
                        const std::function<void(long recordNumber, const std::string& name)>& onRecord = {});

// Writes the change a window's action made (an entry, the date order it
// called for), the current student's derived fields brought into line with
// it; when it cannot be written nothing of it is, the current student is
// read again, and why goes into `result`. True when written.
bool CommitDialogChange(Workspace& ws, JournalledChange& change, DialogResult& result);

// Runs SynchDates when the entry dated `dayCode` is older than the entry
// behind the `ownCells` newest cells (the cells the change put in front).
// Returns a problem to report, if any.
std::optional<std::string> SynchWhenOlder(Workspace& ws, std::string_view dayCode, std::size_t ownCells);
// Puts the history into date order when the entry just put in front, dated
// `dayCode`, is older than the one behind it; a problem goes into `result`.
void SynchIfOlder(Workspace& ws, std::string_view dayCode, DialogResult& result);

// Writes the current record when there is one; 0 or a file error number.
int WriteCurrentRecord(Workspace& ws);

// A change of records and the requests to the publisher it makes, as one
// change (a JournalledChange named `what`, or the open one it joins):
// `write` writes the records and returns 0 or a file error; `send`, called
// only after a write that succeeded, makes the requests. A stop at any
// moment leaves both made or neither; a change not written sends nothing.
// Without `send` (a role that keeps its changes here), `write` alone, inside
// the change open now when there is one (the publisher applying a request
// line). Returns 0, or the file error of the write or of the change.
int WriteWithRequests(Workspace& ws, std::string what, const std::function<int()>& write,
                      const std::function<void()>& send);
// The same for a text file of the working folder rewritten with `lines`,
// always as a change (or in the one open), also without `send`.
int RewriteWithRequests(Workspace& ws, std::string what, std::string_view file,
                        const std::vector<std::string>& lines, const std::function<void()>& send);
// `send` where the change is sent (SendsRequest of its route), and
// nothing where it is not: WriteWithRequests then only writes.
inline std::function<void()> SendingIf(bool sends, std::function<void()> send) {
    return sends ? std::move(send) : std::function<void()>();
}

// Closes the record window, keeping CurrentRecordNumber, and reads the
// record again into CurrentStudent.
void ReopenCurrentRecord(Workspace& ws);

// Brings the current student's derived fields into line with the new
// history, writes the record and shows it in the record window again.
// Returns a problem to report, if any.
std::optional<std::string> ShowStudentAgain(Workspace& ws);

// The current student's name field without its trailing blanks, as the
// problem texts name the student.
std::string CurrentStudentLabel(const Workspace& ws);
// Why a history routine failed, as the not-entered list tells it.
std::string HistoryFailureText(const HistoryResult& result);
// Why a validation left the record unusable for the caller; nullopt when it
// can go on.
std::optional<std::string> ValidationFailureText(const ValidationResult& result);

}  // namespace varsen
