#pragma once
// Bringing back students who vanished from the student file. A student a
// user removed or renamed is listed in the exceptions file and can be fetched
// back, on request, from the daily backup of the day of the change; a student
// who is in the safety-net copy "safeNet.bkp", missing from the student file
// and not listed as removed, is restored from the copy without asking.
// Only the publisher or a workstation without sharing restores records.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/StudentRecord.h"

namespace varsen {

struct Workspace;

// The edit mark of a record put back from a copy of the student file.
inline constexpr std::string_view kRecoveredMark = "R";

// The name-order and lookup services the recovery needs, handed in by the
// caller (the name search passes its own).
struct RecordSearch {
    // Sorts the student file into name order (CheckOrder). May be empty: a
    // restored student then stays at the end until the next order check.
    std::function<void(Workspace&)> checkOrder;
    // The record number (1..RecordCount) of the first student whose trimmed
    // StudentNumber equals `number`, 0 when none.
    std::function<long(Workspace&, const std::string& number)> findByNumber;
    // The record number of a student whose trimmed name equals `name`
    // without regard to letter case, 0 when none; must find the student also
    // when restored records stand out of order at the end of the file. Asks
    // nothing and opens no dialog.
    std::function<long(Workspace&, const std::string& name)> findByName;
};

struct SafeNetMode {
    // Verification of the data files: a student a user removed is left
    // removed, and nothing is asked.
    bool dataCheck = false;
    // The lost record recovery tool: each restored student is named on the
    // wait window.
    bool dataRecovery = false;
};

enum class SafeNetOutcome {
    NotAllowed,           // subscriber, contributor or editor: nothing is checked
    NotFound,             // in neither file (or nothing was searched)
    LeftRemoved,          // listed as removed by a user; verification leaves it so
    Declined,             // listed as removed; the user chose not to recover it
    NoBackup,             // no backup of the day of removal is left, or that day is not known
    NotInBackup,          // that backup does not hold the student before its end marker
    RestoredFromBackup,   // fetched back from the daily backup and sorted into place
    RestoredFromSafeNet,  // restored from safeNet.bkp, marked "R", at the end of the file
    WriteFailed,          // the student file could not be written; nothing was added
};

struct SafeNetResult {
    SafeNetOutcome outcome = SafeNetOutcome::NotFound;
    long restoredRecord = 0;   // where the restored student stands (also CurrentRecordNumber)
    std::string restoredName;  // its stored 28-character name
    bool Restored() const {
        return outcome == SafeNetOutcome::RestoredFromBackup ||
               outcome == SafeNetOutcome::RestoredFromSafeNet;
    }
};

// Applies both safety nets to one searched student: `searched` is a name in
// stored order (it holds a blank) or a student number (no blank). A restored
// student becomes the current student. A removed student is fetched from
// the daily backup whose marker holds the date of the removal; when the
// user asked for it and none is found there, the user is told so.
SafeNetResult CheckSafeNet(Workspace& ws, std::string_view searched, SafeNetMode mode,
                           const RecordSearch& search);

enum class VerifyMode {
    ShutDown,      // the program is closing
    DataRecovery,  // the lost record recovery tool, after it replaced safeNet.bkp
};

struct VerifyResult {
    bool ran = false;                   // false when the archive or the role kept it from running
    int entries = 0;                    // students of safeNet.bkp verified
    int found = 0;                      // found in the student file and marked "W"
    std::vector<std::string> restored;  // stored names of the students restored, in order
};

// What the verification looks a student of a copy up by in the student
// file: its student number, or its name when the number is blank (trimmed).
// A text holding a blank is looked up as a name.
std::string VerificationEntry(const StudentRecord& record);

// The students of a copy of the student file (`copy`, its bytes; the
// students before its first end marker) whom the student file `current`
// (its bytes) does not hold and the exceptions file of `workingDir` does not
// list as removed or renamed: the students who vanished since the copy was
// taken, looked up as the verification looks them up. In the copy's order.
std::vector<StudentRecord> VanishedStudents(std::string_view copy, std::string_view current,
                                            const std::filesystem::path& workingDir);

// Verifies every student of safeNet.bkp against the student file and
// restores the vanished ones, asking nothing for the whole run. Ends with no
// current student; in DataRecovery mode the file is put back in name order.
VerifyResult VerifyDataFiles(Workspace& ws, VerifyMode mode, const RecordSearch& search);

}  // namespace varsen
