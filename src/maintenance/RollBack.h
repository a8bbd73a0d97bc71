#pragma once
// Putting the data files back to one of the daily backups, keeping the files
// they replace so that the roll back can be undone.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// The files the current data files are kept as before the first roll back of
// a day ("maindata.old", ...), and as before each further roll back of that
// day, so that nothing made between two roll backs is lost.
inline constexpr std::string_view kRolledBackSuffix = ".old";
inline constexpr std::string_view kRolledBackAgainSuffix = ".old2";
// "old." and the day code of the day the ".old" files were kept.
inline constexpr std::string_view kUndoMarkerPrefix = "old.";

// One daily backup as the roll back lists it.
struct BackupEntry {
    std::string dayCode;  // of the day the backup was taken
    std::string slot;     // "Monday" ... "WeekEnd"
    std::string date;     // the marker's first item
    std::string time;     // its second item
    // The slot word, a blank, the date, two blanks and the time.
    std::string Caption() const { return slot + " " + date + "  " + time; }
};

// The slots that carry a backup marker, oldest backup first.
std::vector<BackupEntry> ListDailyBackups(const Workspace& ws);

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
    Failed,         // a file could not be written; the kept files allow an undo
};

struct RollBackResult {
    RollBackOutcome outcome = RollBackOutcome::Failed;
    std::string failedFile;
    int error = 0;
};

// Replaces the student, extension, staff, settings and site files by the
// slot's backup; with `supportFilesOnly` the student and extension files are
// not touched. The files replaced are kept first (see above). The student
// file gets an end marker after the backup's last record. Removes the
// recovery copy, which no longer fits, and, on a sharing workstation, leaves
// "ddrs.off" with today's date in the shared folder. The record files are
// closed; the caller opens them again.
RollBackResult RollBackData(Workspace& ws, std::string_view slot, bool supportFilesOnly);

struct UndoResult {
    bool done = false;
    std::string dateText;  // the day whose files came back
    std::string failedFile;
    int error = 0;
};

// Puts back each data file that has its ".old" file, removes the undo
// marker and the recovery copy. The record files are closed; the caller
// opens them again.
UndoResult UndoRollBack(Workspace& ws);

}  // namespace varsen
