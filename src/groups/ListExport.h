#pragma once
// Where an exported list goes: a CSV file in a folder the user chooses, or a
// list for the web page engine in the web folder, which the engine turns
// into a page of the school's site and removes again when the list expires.
// Nothing here writes the list itself; the exporting window writes it at the
// path chosen. The dialog that asks is frmCSV (groups/gui/frmCSV.h).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;
struct DateState;

// The working-folder file that remembers the last number of days (above 0)
// chosen for a web list.
inline constexpr std::string_view kWebDeleteDaysFile = "htmlDeleteDays.txt";
// The expiry code of a web list that never expires: it sorts after every day code.
inline constexpr std::string_view kNeverExpires = "XX";
inline constexpr int kDefaultDeleteDays = 7;

enum class ListExportKind { Csv, Web };

// The file an export is to be written to; an empty path when the user cancelled.
struct ListExportTarget {
    ListExportKind kind = ListExportKind::Csv;
    std::filesystem::path path;
};

// A typed name as an exported list's file bears it: as typed, in the file
// system's own letters, but that a colon, which would name a drive where the
// lists are read, becomes "-" as it always did.
std::string ListFileName(std::string name);

// The file name proposed from the title of the exporting window: a flag
// group's letter and "-" dropped, ": " made "-", "?" and "*" and every blank
// removed, leading dashes dropped, and a stage list's "Currentstatus-" too
// ("Roll Group: smit" gives "RollGroup-smit").
std::string ProposeExportName(std::string_view caption);

// The part of the analysis window's title ("VRS Data Analysis - " and the
// report's name) that its exports propose a name from.
std::string ExportCaptionOfAnalysis(std::string_view analysisTitle);

// The number of days stored for web lists; nullopt when none above 0 is stored.
std::optional<int> StoredDeleteDays(const std::filesystem::path& workingDir);

// The expiry code of a web list made `today` that is to go in `days` days:
// the day code of that day, held at the school year's last day so that a
// list made near the end of the year never takes an early code (which the
// engine would take for a list long expired); "XX" when `days` is 0 or less.
std::string WebListExpiryCode(const DateState& dates, std::chrono::year_month_day today, int days);

// What the dialog holds when Save is pressed.
struct ListExportForm {
    ListExportKind kind = ListExportKind::Csv;
    std::filesystem::path folder;  // CSV: the chosen folder
    std::string name;              // the file name without folder and extension
    std::string deleteDays;        // web: days until the list expires, as typed; 0 = never
};

struct ListExportSave {
    std::string name;            // the name box's text afterwards (a name asked for goes in)
    std::filesystem::path path;  // the file to write; empty while the dialog stays open
};

// A web list is named "flag." + a two-character expiry code + its name +
// ".txt"; the page engine makes "flag." + code + name + ".htm" of it.
inline constexpr std::string_view kWebListPrefix = "flag.";
inline constexpr std::size_t kWebListCodeLength = 2;

// Deletes the pages of earlier web lists named `listName`, whatever their
// expiry code. The folder is read and each file name compared whole
// (letter case aside), so that no typed text ever becomes a wildcard.
void RemoveEarlierWebPages(const std::filesystem::path& webFolder, std::string_view listName);

// Save: asks for a missing name ("Missing File Name"; a cancelled question
// leaves the dialog open). The name is the user's, in the file system's own
// letters, and names the file as typed but that a colon becomes "-"; a name
// no file of the folder can bear (one that would leave it, or is too long)
// is asked for again the same way. For a web list it stores the
// days (above 0), deletes the page of an earlier list of the same name
// whatever its expiry code, and names the list "flag." + expiry code + name +
// ".txt"; asks before an existing CSV file is replaced (No leaves the dialog
// open).
ListExportSave SaveListExport(Workspace& ws, const ListExportForm& form);

}  // namespace varsen
