#pragma once
// Undoing the recovery of last year's students: on a shared data set the
// publisher re-adds students a subscriber still holds and logs each one with
// "recovered in DDRS". A file "ddrs.dat" in the working folder asks the start-up
// to rebuild the student file without every student so logged (and without
// records with blank names), to stop the recovery on the other workstations
// for the day, and to end; the next opening puts the rebuilt file in place.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// What a line of the event log holds to be taken into the work list, and
// what follows the recovered student's stored name on it.
inline constexpr std::string_view kRecoveryLogWord = "DDRS";
inline constexpr std::string_view kRecoveredSuffix = "recovered in DDRS";
inline constexpr std::string_view kRemovingLine = "Removing Last Year's Students";

// The 28-character stored name a work-list line names: the characters
// directly before "recovered in DDRS". nullopt when the line holds no such
// name, or only blanks or the end marker there.
std::optional<std::string> RecoveredStudentName(std::string_view line);

struct RecoveredStudentsResult {
    int fileError = 0;                      // 0, or the error that kept fixdata.dat from being made
    long workListLines = 0;                 // event-log lines copied into ddrs.dat
    std::vector<std::string> removedNames;  // stored names of the students left out, as the list names them
    long blankRecordsDropped = 0;           // records with a blank name (not end markers) left out
    long recordsRead = 0;                   // records of maindata.dat
    long recordsWritten = 0;                // records of fixdata.dat, its end marker included
    bool recoveryOffWritten = false;        // "ddrs.off" written in the shared folder
};

// Closes all files, writes the work list into "ddrs.dat", and rebuilds the
// student file as "fixdata.dat" without the students it names (each line
// takes the first record of exactly that stored name not yet taken) and
// without records that hold no student; "maindata.dat" itself is not changed.
// Then writes today's date into "ddrs.off" in the shared folder that
// "sharing.txt" names, and deletes "ddrs.dat". When fixdata.dat cannot be
// made, "ddrs.dat" stays and the step runs again at the next launch.
RecoveredStudentsResult RemoveRecoveredStudentRecords(Workspace& ws);

// Step 16 of the start-up: the removal, the closing message, the end.
[[noreturn]] void RemoveRecoveredStudents(Workspace& ws);

}  // namespace varsen
