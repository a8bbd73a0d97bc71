#pragma once
// The daily backup: at the first launch of each day the five data files are
// copied into the backup slot of today's weekday, so that the working folder
// always holds the newest backup of each school day of the last week and one
// of the weekend. A marker per slot, "Last <slot>.<day code>", holding the
// date and time of the backup, records that the slot's set is whole.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen {

struct Workspace;

// The memory of applied requests (sharing/requests/RequestsSeen.h) goes into each set
// beside the data it names, so that a roll back puts the two back together:
// each file of it as the slot word and its ending, written empty where the
// working folder did not hold that file (or could not read it). A set taken
// by an earlier version holds none of them.
struct RequestsMemoryBackup {
    std::string_view file;
    std::string_view suffix;  // of its daily backup
    std::string_view stem;    // of the names a roll back keeps it under
};
inline constexpr std::array<RequestsMemoryBackup, 5> kRequestsMemoryBackups{{
    {kRequestsSeenFile, "RequestsSeen.bkp", "RequestsSeen"},
    {kRequestsSeenCopyFile, "RequestsSeenCopy.bkp", "RequestsSeenCopy"},
    {kRequestsRecentFile, "RequestsRecent.bkp", "RequestsRecent"},
    {kRequestsRecentCopyFile, "RequestsRecentCopy.bkp", "RequestsRecentCopy"},
    {kOldRequestsSeenFile, "RequestsSeenTxt.bkp", "RequestsSeenTxt"},
}};

std::string_view SlotWordOf(std::chrono::year_month_day date);

// The time as the markers keep it: hours and minutes with AM or PM ("08:05 PM").
std::string MediumTimeText(const std::chrono::hh_mm_ss<std::chrono::seconds>& time);

enum class DailyBackupOutcome {
    Taken,
    AlreadyToday,  // the slot's marker holds today's date
    NoDayCode,     // today's code is not known: nothing to mark the backup with
    Failed,        // a copy failed: the slot is left without a marker
    Refused,       // the student file lost students (CopyWouldLoseStudents): the slot is kept as it was
    PutOff,        // a record file is damaged (Student/ExtensionFileDamage): the slot waits for the mend
};

struct DailyBackupResult {
    DailyBackupOutcome outcome = DailyBackupOutcome::Failed;
    std::string slot;
    std::string failedFile;  // the file whose copy failed
    int error = 0;
    std::string refusedBecause;  // why the slot was kept
    std::string putOffBecause;   // the damage that put it off
};

// Takes today's backup unless the slot's marker holds today's date
// (ReadMarkerStamp). A marker of any other day, earlier or later (a clock
// put back, a marker of another school year), is replaced. The old marker goes first and the new
// one is written only once every file is copied, so a backup cut short is
// never taken for one that was made. Blanks inside student numbers are
// removed in the student file as well as in its backup. A missing settings,
// site or extension file is passed over and its copy of a week ago removed,
// so the slot never holds files of two days. A student file that lost
// students the newest copy holds (the last launch's spare, else the newest
// daily backup) and holds none or is damaged (CopyWouldLoseStudents) leaves
// the slot as it was. A student or extension file damaged as the opening
// finds it (StudentFileDamage, ExtensionFileDamage) is not copied at all: the
// backup is put off, with the slot as it was, until the opening has mended
// the file. The memory of applied requests is copied with the data
// (kRequestsMemoryBackups). Ends by leaving "pod" for the web pages.
DailyBackupResult DailyBackUp(Workspace& ws);

// What the user is told once when today's backup was not made; nullopt when
// it was, or was not due. A backup put off is told only when the opening
// could not mend what put it off (MaintenanceBackups::TakePutOffCopies).
std::optional<std::string> DailyBackupProblemText(const DailyBackupResult& result);

}  // namespace varsen
