#pragma once
// The settings file "vrs.dat" of the working folder: the school's general
// settings one value per line, by position (comment lines, see
// SettingLineReader, may stand anywhere and do not count). LoadSettingsFile
// reads it, with the student photos it names; VRSdata
// (store/opening/SettingsData.h) loads it into the workspace and opens the
// record files.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/Logs.h"

namespace varsen {

class PhotoExchange;
struct DateState;
struct PathState;
struct Platform;
struct SettingsState;

inline constexpr std::size_t kSettingsLineCount = 26;  // lines the loader reads
inline constexpr const char* kNoZipCode = "No Zip Code";

// The nine parent-contact texts used when the file's first one is a placeholder.
inline constexpr std::array<const char*, 9> kDefaultContactTypes{
    "Parent Conference Today",
    "Parent Contacted by Phone",
    "Parent Contacted by Mail",
    "Parent Contacted by Student Carried Message",
    "Home Visit",
    "Parent Shadowing Today",
    "Parent Contacted by Teacher (see student folder)",
    "Referred for Mediation",
    "Parent Contacted by Counselor",
};

enum class SettingsLoadStatus {
    Loaded,       // read (a short file too: its missing lines took their starter values)
    MissingFile,  // "vrs.dat" could not be read; nothing was loaded or opened
    // The empty postal code line was filled in; the lines after it were not
    // read, and only a fresh launch reads the mended file right.
    MendedForRelaunch,
};

struct SettingsLoadResult {
    SettingsLoadStatus status = SettingsLoadStatus::Loaded;
    int fileError = 0;                // why the file could not be read
    std::size_t missingLines = 0;     // lines the file lacked
    bool postalLineUnmended = false;  // the postal code line was missing and could not be mended
    std::vector<std::string> trace;   // start-up trace lines, in the order the loader came to them
    int openFilesResult = 0;          // what the record-file opener returned (VRSdata)
    std::size_t reMarkedRecords = 0;  // records the editor re-mark gave "E" (the start-up, after VRSdata)
};

// What the settings loader reads besides the file, and where it reports.
struct SettingsSources {
    const Platform& platform;     // the photo messages; the printer's page for the "~" option
    PhotoExchange& sharedPhotos;  // the shared folder's photo set
    const PathState& paths;       // the working folder; the shared folder of the photo exchange
    const DateState& dates;       // this year's and last year's folder names
    EventLog events;              // where a short or unmendable file is noted
};

// Reads vrs.dat of the working folder into `settings`, links and exchanges
// the student photos it names, and mends in place the lines a fresh launch
// would read wrong (every other line, comments included, stays byte for
// byte). When the file cannot be read, only the page size and the photo
// ratio are set back to their starting values.
SettingsLoadResult LoadSettingsFile(SettingsState& settings, const SettingsSources& sources);

// The option letters of line 2: the text after its first ':'; "x" (none)
// when the line has no ':'.
std::string OptionLetters(std::string_view line);
// A new school year's photo path: the first occurrence of last year's folder
// name in `path` becomes this year's, every other character (letter case
// included) kept. False, and `path` unchanged, when it does not hold it.
// The loader moves the stored paths so at load; the site editor's photo
// link check makes its candidate path the same way.
bool MoveYearFolderIn(std::string& path, std::string_view lastYear, std::string_view thisYear);
// A stage set: bit d for each digit d from 1 to 7 that the line holds.
int StageSet(std::string_view line);
// The body font size the printer word of line 12 calls for ("photos" is no
// printer word; the caller keeps the size it has).
std::string BodyFontSizeFor(std::string_view word);

}  // namespace varsen
