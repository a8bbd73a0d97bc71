#pragma once
// The order of the student file: records 1 to RecordCount stand in name
// order and the end marker follows the last student. TestAlpha moves one
// record into place, CheckOrder restores the order of the whole file
// (merging duplicates, removing records marked for deletion), and the rebuild
// writes a file without blank records when the end marker was lost.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// The one name order of the student file: the 28-character name fields,
// blank-padded, letter case folded, compared byte by byte as unsigned codes;
// an end marker sorts after every other name (IsEndMarkerName), so that no
// student can be carried past it whatever its first character. ASCII letters
// compare as capitals, the order the files have always had; the other cp1252
// letters compare as small letters, so that the lookup's lower-cased halving
// search agrees with this order over every byte above 127.
// Negative, 0 or positive.
int CompareNameOrder(std::string_view a, std::string_view b);
bool IsStudentRecord(const StudentRecord& record);
// Two records of one student, which the order check merges when they stand
// side by side: records (their bytes) of a student with the same trimmed
// name and the same student number.
bool TwinRecords(std::string_view a, std::string_view b);

// Moves record n to its place past its neighbours, as neighbour swaps would,
// in one change of many records (ChangeJournal.h) that the next opening
// finishes should the program be killed during it; n follows the record, and
// CurrentStudent holds it at the end. An empty record becomes
// an end marker (RecordCount lowered by one). Ends the program on a name
// holding "///", and through RepairLostEndOfFileMarker when the record after
// a student was never written.
void TestAlpha(Workspace& ws, long& n);

struct CheckOrderResult {
    long duplicatesMerged = 0;             // twins whose history went into the record kept, then removed
    long duplicatesKept = 0;               // twins left in place because their history could not be merged
    long markedRemoved = 0;                // records named with "+" removed
    std::vector<std::string> mergedNames;  // the trimmed names of the twins merged, in file order
};

// Puts the whole student file in order, as one change of many records
// (ChangeJournal.h), however many records it moves. A record with the same
// trimmed name and the same student number as the record before it, as the
// file stands when the check reaches it or once a move has put it there, has
// its history merged into that record and is removed: a file the check has
// been through holds no such twins. A record whose name holds "+" is removed.
// Every removed record is written to the event log and the exceptions file
// with the change, and the message naming the twins merged
// (MergedTwinsText) into the note of untold messages, which the caller clears
// once it has shown it (else the next opening shows it). Stamps missing data-since codes with today's code,
// marks "R", "C" and "E" records "W", clears RecordAddedFlag, sets RecordCount to the last student, and
// re-reads CurrentStudent from CurrentRecordNumber.
CheckOrderResult CheckOrder(Workspace& ws);

// What the user is told of the twins the order check merged (their trimmed
// names): empty when there were none.
std::string MergedTwinsText(const std::vector<std::string>& names);

// Blank records that stood side by side among the students of a rebuilt
// file, and what the rebuild made of them.
struct BlankRecord {
    long recordNumber = 0;             // the first of them
    long records = 1;                  // how many stood side by side
    std::string before, after;         // the trimmed names of the students around them; "" for none
    std::vector<std::string> putBack;  // the trimmed names of the students put back in their place
    // The students a daily backup holds for the place that the user chose
    // not to put back.
    std::vector<std::string> notTaken;
};

struct RebuildResult {
    int fileError = 0;      // 0, or the error that stopped the rebuild (fixdata.dat not made)
    long recordsRead = 0;   // records of maindata.dat
    long studentsKept = 0;  // records written to fixdata.dat before the end marker
    std::vector<BlankRecord> blanks;
    bool copyRead = false;  // a copy of the student file was there to put students back from
    std::string from;       // the copy the students were put back from, as the user is told of it
    long PutBack() const;   // the students put back in the place of blank records
};

// Closes all files and writes every student record of maindata.dat, in file
// order, to fixdata.tmp, followed by one end marker; then renames it to
// fixdata.dat, which the next opening puts in place of maindata.dat.
// maindata.dat itself is never changed. A student record that `leaveOut`
// answers true for is left out as well. Blank records among the students
// (before the first end marker; never written, or zeroed: the name begins
// with a byte below 32) held students' records that were lost: the students
// of the spare copy (safeNet.bkp), or else of the newest daily backup that
// holds any, who belong between the students around them, and whom the file
// lacks and no user removed, are written in their place, marked "R", and
// each is written to the event log. A daily backup's students are put back
// only when the user says so. Blank records nothing was put back for are
// logged with where they stood. The wait window shows `searchLine`, or the
// line of the blank-name search when it is empty.
using RebuildLeaveOut = std::function<bool(long recordNumber, const StudentRecord& record)>;
RebuildResult RebuildStudentFile(Workspace& ws, const RebuildLeaveOut& leaveOut = {},
                                 std::string_view searchLine = {});

// What the user is told of the blank records a rebuild met among the
// students: who was put back from the spare, or where a record stood that
// nothing could be put back for. Empty when there was none.
std::string BlankRecordsText(const RebuildResult& result);

// Whether a blank record (never written, or zeroed: its name begins with a
// byte below 32) stands among `wholeRecords`, a student file's whole
// records, before its first end marker: a student's record was lost there.
bool HoldsBlankRecords(std::string_view wholeRecords);

// The rebuild as the opening and TestAlpha call it: refused on a workstation
// with a sharing role other than publisher, offers a backup when the file
// holds fewer than two records, rebuilds, asks for a relaunch and ends the
// program. Students put back in the place of blank records, or blank records
// nothing was put back for, are named in a message that waits for OK.
[[noreturn]] void RepairLostEndOfFileMarker(Workspace& ws);

// Whether a change can write the exceptions file of `folder`: nothing
// stands under its name yet, or a file that may be written.
bool ExceptionsFileWritable(const std::filesystem::path& folder);

}  // namespace varsen
