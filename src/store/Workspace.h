#pragma once
// The program's shared state: the record buffers and files, the date state,
// the paths, and the settings and site values. One Workspace is made at
// start-up and handed by reference to every routine and window.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "sharing/NetworkTimers.h"
#include "store/RecordFile.h"
#include "store/SchoolYear.h"
#include "store/StudentRecord.h"

namespace varsen {

// The two record files and the buffers every window works through.
struct StoreState {
    RecordFile students;    // maindata.dat, records of 256
    RecordFile extensions;  // extend.dat, records of 128
    StudentRecord CurrentStudent;
    long CurrentRecordNumber = 0;  // 0 = no current student
    long RecordCount = 0;          // the end marker is record RecordCount + 1
    ExtensionRecord CurrentExtension;
};

// Dates: the school-year start, today's code and text.
struct DateState {
    std::string StartUpDate;      // the school-year start as a date text
    bool USA = true;              // short dates put the month first
    std::string dj;               // today's day code
    std::string dt;               // today's date text (MM-DD-YY or DD-MM-YY)
    std::string Archive = "current";
    std::string VRSDIR;           // current year folder, e.g. "vrs26"
    std::string LastYearFolder;   // e.g. "vrs25"
    std::string NextYearFolder;   // e.g. "vrs27"
};

// Folders and the workstation's sharing role.
struct PathState {
    std::filesystem::path BasePath;    // program folder
    std::filesystem::path WorkingDir;  // the working (data) folder
    std::string DataPath;
    std::string SharedPath;            // shared folder without trailing separator
    std::string SharingPath;           // empty when not sharing
    std::string NetUserStatus;         // role word; see the role helper
    std::string WebPath;
};

// The school's code lists and tables from the site file.
struct SiteState {
    std::string InfractionCodes;
    std::vector<std::string> InfractionNames;  // parallel to InfractionCodes
    std::string MinorCodes;
    std::vector<std::string> MinorNames;       // parallel to MinorCodes
    std::string DirectCodes;
    std::vector<std::string> DirectAssignTable;  // parallel to DirectCodes, e.g. "a fighting"
    // Row 0 the free consequence, rows 1-7 the stages, 8-16 the special
    // consequences; column 0 the title, column 1 the slip text.
    std::array<std::array<std::string, 2>, 17> ConsequenceTable{};
};

// Values from the settings file.
struct SettingsState {
    std::string SchoolName;
    bool CANADA = false;
    std::string VarsenTerm = "Varsen";
};

struct Workspace {
    Workspace();

    Platform platform;
    StoreState store;
    DateState dates;
    PathState paths;
    SiteState site;
    SettingsState settings;
    bool StartUpTrace = true;
    // The main window's timers; null while the workstation does not share.
    NetworkTimers* timers = nullptr;

    NetworkTimers& Timers() { return timers ? *timers : noTimers; }

    // Bare file names mean files of the working folder, matched without
    // regard to letter case.
    std::filesystem::path WorkFile(std::string_view name) const;
    std::filesystem::path BaseFile(std::string_view name) const;

private:
    // Held here rather than pointed at by default, so that a moved Workspace
    // never points into the one it was moved from.
    NoNetworkTimers noTimers;
};

}  // namespace varsen
