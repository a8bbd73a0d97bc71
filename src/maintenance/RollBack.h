#pragma once
// Putting the data files back to one of the daily backups, keeping the files
// they replace so that the roll back can be undone.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Prompter.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen {

struct Workspace;

// The files the current data files are kept as before the first roll back of
// a day ("maindata.old", ...), and as before each further roll back of that
// day, so that nothing made between two roll backs is lost.
inline constexpr std::string_view kRolledBackSuffix = ".old";
inline constexpr std::string_view kRolledBackAgainSuffix = ".old2";
// "old." and the day code of the day the ".old" files were kept.
inline constexpr std::string_view kUndoMarkerPrefix = "old.";
// The title of the question before a roll back.
inline constexpr std::string_view kRollBackQuestionTitle = "Dr. VRS - Roll Back Data";

// The day the files an undo would bring back were kept; nullopt when there
// is nothing to undo.
struct UndoPoint {
    std::string dayCode;
    std::string dateText;  // the day as a date text
};
std::optional<UndoPoint> FindUndoPoint(Workspace& ws);

enum class RollBackOutcome {
    Done,
    MissingBackup,  // the slot's student or extension backup is not there: nothing was touched
    Unusable,       // the backup failed its check (`problem`): nothing was touched
    Failed,         // a file could not be written before the switch: nothing was changed
};

struct RollBackResult {
    RollBackOutcome outcome = RollBackOutcome::Failed;
    // Failed: the file that could not be written. MissingBackup: the
    // extension backup that is not there; empty when it is the student
    // file's (or the slot is none).
    std::string failedFile;
    int error = 0;
    std::string problem;               // why the backup cannot be used
    std::vector<std::string> skipped;  // support files the backup does not hold, left as they were
};

// The memory of applied requests that goes back with the student data
// (sharing/requests/RequestsSeen.h): the lines of the year's file and of the recent
// one, each written with its copy, in the place of every file of the
// memory. The caller reads it from the slot's backup of it
// (kRequestsMemoryBackups).
struct RolledBackMemory {
    std::vector<std::string> year;
    std::vector<std::string> recent;
};

// Replaces the student, extension, staff, settings and site files by the
// slot's backup; with `supportFilesOnly` the student and extension files are
// not touched. With `memory` (and the student data), the memory of applied
// requests is replaced too, so that it names the changes the data rolled
// back to hold; without, it stays as it is. The backup is checked first
// (BackupSetProblem). The new files are written under temporary names and
// then switch places with the current ones in one journalled change: the
// files replaced are kept (see above; a file of the memory that was not
// there as an empty one), the recovery copy, which no longer fits, goes. A
// program stopped in the switch finishes it at its next start, so the set is
// the old one or the new one, whole. The changed data are published at the
// next tick (DataChanged). On a sharing workstation "ddrs.off" with today's
// date is left in the shared folder. The record files are closed; the
// caller opens them again.
RollBackResult RollBackData(Workspace& ws, std::string_view slot, bool supportFilesOnly,
                            const std::optional<RolledBackMemory>& memory = std::nullopt);

// What the user is told of a roll back: what is on the disk now.
MessageRequest RollBackMessage(const RollBackResult& result, std::string_view slot);

enum class UndoOutcome {
    Done,
    Declined,  // the user kept the data as they are
    Nothing,   // there is no roll back to undo
    Failed,    // nothing was changed
};

struct UndoResult {
    UndoOutcome outcome = UndoOutcome::Nothing;
    std::string dateText;  // the day whose files came back
    std::string failedFile;
    int error = 0;
};

// The files kept as they stood before an undo (".undone").
inline constexpr std::string_view kUndoneSuffix = ".undone";

// After the user confirms that every change since the day the files were
// kept will be lost, puts back each data file that has its ".old" file, in
// one journalled switch that keeps the files it replaces as ".undone" (a
// file of the memory of applied requests kept empty was not there, and
// goes); removes the undo marker and the recovery copy. The changed data are
// published at the next tick. The record files are closed; the caller opens
// them again.
UndoResult UndoRollBack(Workspace& ws);

}  // namespace varsen
