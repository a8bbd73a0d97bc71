#pragma once
// The daily backup sets of the working folder as the program finds them:
// six weekday slots, each a set of files named by the slot word, and a
// marker per slot, "Last <slot>.<day code>", holding the date and time of
// the backup. The daily backup writes them (maintenance/DailyBackup.h); the
// roll back lists them, and the opening looks in them for students a damaged
// student file lost.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// The six slots, Monday first; Saturday and Sunday share "WeekEnd".
inline constexpr std::array<std::string_view, 6> kBackupSlots{"Monday",   "Tuesday", "Wednesday",
                                                              "Thursday", "Friday",  "WeekEnd"};

// The backup files of a slot, as their names are made.
std::string SlotFile(std::string_view slot, std::string_view suffix);

// A slot's marker as found in the working folder.
struct SlotMarker {
    std::string fileName;  // "Last Friday.BC"
    std::string slot;      // "Friday"
    std::string dayCode;   // "BC": the last two characters of the name
};

// The markers of one slot in the working folder (normally one).
std::vector<SlotMarker> FindSlotMarkers(const Workspace& ws, std::string_view slot);

// One daily backup as its marker tells of it.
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

}  // namespace varsen
