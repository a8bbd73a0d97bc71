#pragma once
// The daily backup sets of the working folder as the program finds them:
// six weekday slots, each a set of files named by the slot word, and a
// marker per slot, "Last <slot>.<day code>", holding the date and time of
// the backup. The daily backup writes them (maintenance/DailyBackup.h); the
// roll back lists them, and the opening looks in them for students a damaged
// student file lost.
#include <array>
#include <chrono>
#include <compare>
#include <optional>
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

// When a marker says it was written: the date and time of day of its two
// lines (the short date and "08:05 PM"). A day code names no day before the
// school year begins, when every day has the code of its first, so markers
// are told apart, ordered and matched with a day by these.
struct MarkerStamp {
    std::chrono::year_month_day date;
    std::chrono::minutes time{0};
    auto operator<=>(const MarkerStamp& other) const {
        if (auto byDate = std::chrono::sys_days{date} <=> std::chrono::sys_days{other.date}; byDate != 0)
            return byDate;
        return time <=> other.time;
    }
    bool operator==(const MarkerStamp&) const = default;
};
// The stamp of the marker `fileName` of the working folder, whose name ends
// in `dayCode`: its lines read in the workstation's date order. A marker
// without them (an older version's undo marker is empty) was written on the
// day its code names, or, when that day is still to come (older versions
// gave every day before the school year the code of its first), on the day
// the file was last written. nullopt when none of these can be read, and
// for a marker of "AA" without them, which stands for a slot never written.
std::optional<MarkerStamp> ReadMarkerStamp(const Workspace& ws, const std::string& fileName,
                                           std::string_view dayCode);

// One daily backup as its marker tells of it.
struct BackupEntry {
    std::string dayCode;               // of the day the backup was taken
    std::string slot;                  // "Monday" ... "WeekEnd"
    std::string date;                  // the day taken (DayText), else the marker's first item
    std::string time;                  // its second item
    std::optional<MarkerStamp> stamp;  // when the backup was taken
    // The slot word, a blank, the date, two blanks and the time.
    std::string Caption() const { return slot + " " + date + "  " + time; }
};

// The slots that carry a backup marker, oldest backup first (by their
// stamps; a marker without one first of all).
std::vector<BackupEntry> ListDailyBackups(const Workspace& ws);

// The daily backup taken on `day`; nullopt when none is kept (the slot has
// been written again since).
std::optional<BackupEntry> DailyBackupOf(const Workspace& ws, std::chrono::year_month_day day);

}  // namespace varsen
