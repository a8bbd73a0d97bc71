#pragma once
// The settings file "vrs.dat" of the working folder: the school's general
// settings one value per line, by position (comment lines, see
// SettingLineReader, may stand anywhere and do not count). VRSdata loads it
// into the workspace, opens the record files and, on an editor workstation,
// marks again the records whose changes the publisher has not yet applied.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr const char* kSettingsFileName = "vrs.dat";
inline constexpr std::size_t kSettingsLineCount = 26;  // lines the loader reads
inline constexpr const char* kWorkListName = "MyWork.txt";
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
};

struct SettingsLoadResult {
    SettingsLoadStatus status = SettingsLoadStatus::Loaded;
    int fileError = 0;                // why the file could not be read
    std::size_t missingLines = 0;     // lines the file lacked
    bool postalLineUnmended = false;  // the postal code line was missing and could not be mended
    int openFilesResult = 0;          // what the record-file opener returned
    std::size_t reMarkedRecords = 0;  // records the editor re-mark gave "E"
};

// Loads the settings file and opens the record files (through ws.openFiles).
// When the file had to be mended so that a fresh launch reads it right, it
// tells the user and ends the program (EndProgram throws ProgramEndRequested).
SettingsLoadResult VRSdata(Workspace& ws);

// The option letters of line 2: the text after its first ':'; "x" (none)
// when the line has no ':'.
std::string OptionLetters(std::string_view line);
// A stage set: bit d for each digit d from 1 to 7 that the line holds.
int StageSet(std::string_view line);
// The body font size the printer word of line 12 calls for ("photos" is no
// printer word; the caller keeps the size it has).
std::string BodyFontSizeFor(std::string_view word);

}  // namespace varsen
