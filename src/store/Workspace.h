#pragma once
// The program's shared state: the record buffers and files, the date state,
// the paths, and the settings and site values. One Workspace is made at
// start-up and handed by reference to every routine and window.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/StartUpRepairs.h"
#include "app/StartUpUpdates.h"
#include "entry/StaffCodePrompt.h"
#include "maintenance/BackupServices.h"
#include "platform/Platform.h"
#include "sharing/Downloads.h"
#include "sharing/NetworkTimers.h"
#include "sharing/PhotoExchange.h"
#include "sharing/Requests.h"
#include "sharing/SharingStartUp.h"
#include "sharing/TimerWork.h"
#include "store/LookupDialogs.h"
#include "store/RecordFile.h"
#include "store/RecordWindow.h"
#include "store/SchoolYear.h"
#include "store/StaffTable.h"
#include "store/StoreWindows.h"
#include "store/StudentRecord.h"
#include "student/NotesWindow.h"
#include "years/YearServices.h"

namespace varsen {

// The two record files and the buffers every window works through.
struct StoreState {
    RecordFile students;    // maindata.dat, records of 256
    RecordFile extensions;  // extend.dat, records of 128
    StudentRecord CurrentStudent;
    long CurrentRecordNumber = 0;  // 0 = no current student
    long RecordCount = 0;          // the end marker is record RecordCount + 1
    ExtensionRecord CurrentExtension;
    bool RecordAddedFlag = false;  // a request added a student since the last order check
};

// What the student lookup keeps from one lookup to the next.
struct LookupState {
    // The name last looked up, in display form (after a spelling dialog that
    // was given up: the name not found, in list form; "xxx" after a failure).
    // The next AskForStudent offers it.
    std::string NameToCheck;
    // Where the last name search ended; after a miss, the record before which
    // the name would stand. The spelling dialog starts there.
    long SavedRecordNumber = 0;
    // The duplicate-names dialog was shown by the latest lookup, so a lookup
    // around it does not offer it again.
    bool DupeCheckOn = false;
    // The import wizard or the photo-link resolver is looking names up: the
    // spelling dialog offers "Skip" and a Cancel that stops the import.
    bool ImportMode = false;
    // The infraction entry window is open: a student chosen among several of
    // one name comes back in the tagged form.
    bool InfractionEntryShown = false;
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
    std::string UserId;                // the logged-on sharing user; empty when none
    bool BeSureToPublish = false;      // a publisher's log-on asks the start-up to publish once
    std::string WebPath;
    // The folder under which each school year's default working folder lies
    // (the default working folder is DataRoot/VRSDIR).
    std::filesystem::path DataRoot;
    // The removable-media folder that stands for the diskette drive: settings
    // and data files are fetched from it.
    std::filesystem::path RemovableFolder;
    // Where the operator's guide is installed, and the page that offers it
    // when it is not.
    std::filesystem::path GuideFolder;
    std::string GuidePage = "https://varsen.example.org/guide/";
};

// Values of the site file: thresholds, options and the school's code lists.
struct SiteState {
    std::string PersonInCharge = "Principal";
    bool SaveTime = false;
    int VarsenOneMax = 0;     // highest demerits of level One
    int VarsenTwoMax = 10;    // highest demerits of level Two
    int VarsenThreeMax = 20;  // highest demerits of level Three; Four begins one above
    std::string CallHomeOn = "yes";
    int CallHomeDays = 21;
    int CallHomeEvents = 3;
    std::string NonProgOption = "yes";
    int NonProgDays = 7;       // roll-over window of non-progressive ("@") entries
    int ShortWindowDays = 7;   // roll-over window of students flagged "!"
    std::string IncludeGroupRating = "yes";
    std::string ImprovedVarsenOption = "yes";
    std::string VerificationCode = "617";  // as stored: a salted hash, or an older plain value
    int NumberOfLists = 1;

    // Codes in list order; InfractionCodes and InfractionDemerits begin with
    // "0", the absence. Names are parallel to the codes (index 0 = the absence).
    std::string InfractionCodes = "0";
    std::string InfractionDemerits = "0";
    std::vector<std::string> InfractionNames{"Absent/Excused-Reprint the Slip"};
    std::string FadingInfractionCodes;
    std::string CallHomeInfractionCodes;
    std::string MinorCodes;
    std::string MinorDemerits;
    std::vector<std::string> MinorNames;
    std::string FadingMinorCodes;
    std::string CallHomeMinorCodes;
    std::string DirectCodes;
    std::vector<std::string> DirectAssignTable;  // parallel to DirectCodes, e.g. "a fighting"
    // Row 0 the free consequence, rows 1-7 the stages, 8-16 the special
    // consequences; column 0 the title, column 1 the slip text.
    std::array<std::array<std::string, 2>, 17> ConsequenceTable{};
    int WindowCutoff = 0;  // cap on what a further code of an event adds

    std::string MinorTypeText = "Minor";
    std::string DoubleMinorRule = "no";
    std::string CounselorAlert = "no";
    std::string StageNoteMessage = "no";
    int FadingDays = 0;
};

// Values from the settings file.
struct SettingsState {
    std::string SchoolName;
    std::string SpecialRequest = "x";  // option letters
    std::array<std::string, 10> ContactTypes{};  // entries 1 to 9
    bool Photos = false;
    std::string PhotoLinkFile;
    std::string PhotoFolder;  // kept with a trailing '/'
    int PhotoLinkColumns = 0;  // comma-separated fields a line of the link file holds
    double PhotoRatio = 0;     // from "ratio.txt" in the photo folder; 0 when none
    std::string PostalCode = "No Zip Code";
    std::uint8_t DefaultStageMask = 0;  // the ConsequenceMask of new students
    std::string GradeSpan;
    std::string ShortWindowGrades;
    int StageMaskWork = 0;
    std::string ShowDemerits = "no";
    bool ShowTotalDemerits = false;
    std::string AutoFreshStart = "no";
    std::string IncludeMinorsOnSlips = "no";
    int AutoStageMask = 0;
    int SignatureRequests = 1;
    int PageBottom = 14370;
    int PageWidth = 0;
    std::string BodyFontSize = "7";
    std::array<std::string, 5> VarsenAliases{"", "One", "Two", "Three", "Four"};  // entries 1 to 4
    bool CANADA = false;
    std::string VarsenTerm = "Varsen";
};

// How OpenFiles checks the record files it opens.
enum class OpenMode {
    Normal,        // every start-up check
    SkipCheck,     // open and count only (after a copy, or a probe that found the files closed)
    DataRecovery,  // the shut-down verification
    ShutDown,      // the program is closing
};

// Whom the messages about damaged files tell the school to contact.
struct SupportContact {
    std::string Phone = "your district's technology help desk";
    std::string Email = "your district's technology help desk";
};

struct Workspace {
    Workspace();

    // Opens (or reopens) and checks the record files. The start-up wiring sets
    // it; routines that find the files closed call it. Returns 0 or a file
    // error number.
    std::function<int(Workspace&, OpenMode)> openFiles;
    SupportContact support;

    Platform platform;
    StoreState store;
    DateState dates;
    PathState paths;
    SiteState site;
    SettingsState settings;
    StaffTable staff;
    LookupState lookup;
    bool StartUpTrace = true;
    // Data changed since the last publish: the web timer is armed while it is set.
    bool DataChanged = false;
    // The time of the last user action; the network timer waits for a quiet
    // spell after it before it polls the shared folder.
    std::chrono::local_seconds LastActivityTime{};
    // The mode in which the main window opens the entry window: 0 infractions,
    // 1 minor infractions.
    int MinorMode = 0;

    // Subsystems reached through narrow interfaces; each pointer is null until
    // the subsystem is wired in, and the accessor then answers as a
    // stand-alone workstation would.
    NetworkTimers* timers = nullptr;            // the main window's two timers
    PhotoExchange* photoExchange = nullptr;     // the shared photo set
    StaffCodePrompt* staffCodePrompt = nullptr; // the staff-code window
    StoreWindows* storeWindows = nullptr;       // windows the record store opens
    Downloads* downloads = nullptr;             // fetching the published data set
    PublisherRequests* requests = nullptr;      // requests to the publisher
    LookupDialogs* lookupDialogs = nullptr;     // the name, spelling and duplicate-names dialogs
    YearServices* yearServices = nullptr;       // last year's folder, the new-year check
    BackupServices* backupServices = nullptr;   // the daily backup and recovery copies
    SharingStartUp* sharingStartUp = nullptr;   // the sharing role, publishing, sign-off
    StartUpUpdates* startUpUpdates = nullptr;   // software updates and version checks
    StartUpRepairs* startUpRepairs = nullptr;   // the student-file merge and removals
    TimerWork* timerWork = nullptr;             // what the sharing subsystem does on a timer's tick
    RecordWindow* recordWindow = nullptr;       // the student record window
    NotesWindow* notesWindow = nullptr;         // the notes window of an entry

    NetworkTimers& Timers() { return timers ? *timers : noTimers; }
    PhotoExchange& SharedPhotos() { return photoExchange ? *photoExchange : noPhotoExchange; }
    StaffCodePrompt& StaffPrompt() { return staffCodePrompt ? *staffCodePrompt : noStaffCodePrompt; }
    StoreWindows& Windows() { return storeWindows ? *storeWindows : noStoreWindows; }
    Downloads& Fetch() { return downloads ? *downloads : noDownloads; }
    PublisherRequests& Requests() { return requests ? *requests : noRequests; }
    LookupDialogs& LookupWindows() { return lookupDialogs ? *lookupDialogs : noLookupDialogs; }
    YearServices& Years() { return yearServices ? *yearServices : noYearServices; }
    BackupServices& Backups() { return backupServices ? *backupServices : noBackupServices; }
    SharingStartUp& Sharing() { return sharingStartUp ? *sharingStartUp : noSharingStartUp; }
    StartUpUpdates& Updates() { return startUpUpdates ? *startUpUpdates : noStartUpUpdates; }
    StartUpRepairs& Repairs() { return startUpRepairs ? *startUpRepairs : noStartUpRepairs; }
    TimerWork& TickWork() { return timerWork ? *timerWork : noTimerWork; }
    RecordWindow& StudentWindow() { return recordWindow ? *recordWindow : noRecordWindow; }
    NotesWindow& Notes() { return notesWindow ? *notesWindow : noNotesWindow; }

    // Bare file names mean files of the working folder, matched without
    // regard to letter case.
    std::filesystem::path WorkFile(std::string_view name) const;
    std::filesystem::path BaseFile(std::string_view name) const;
    // The default working folder of the current school year.
    std::filesystem::path DefaultWorkingDir() const { return paths.DataRoot / dates.VRSDIR; }

private:
    // Held here rather than pointed at by default, so that a moved Workspace
    // never points into the one it was moved from.
    NoNetworkTimers noTimers;
    NoStaffCodePrompt noStaffCodePrompt;
    NoPhotoExchange noPhotoExchange;
    StoreWindows noStoreWindows;
    Downloads noDownloads;
    NoPublisherRequests noRequests;
    NoLookupDialogs noLookupDialogs;
    YearServices noYearServices;
    BackupServices noBackupServices;
    SharingStartUp noSharingStartUp;
    StartUpUpdates noStartUpUpdates;
    StartUpRepairs noStartUpRepairs;
    TimerWork noTimerWork;
    RecordWindow noRecordWindow;
    NoNotesWindow noNotesWindow;
};

}  // namespace varsen
