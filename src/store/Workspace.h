#pragma once
// The program's shared state: the record buffers and files, the date state,
// the paths, and the settings and site values. One Workspace is made at
// start-up and handed by reference to every routine and window.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/BackupServices.h"
#include "base/Downloads.h"
#include "base/FileSystem.h"
#include "base/Logs.h"
#include "base/LookupDialogs.h"
#include "base/MessageWindow.h"
#include "base/NetworkTimers.h"
#include "base/NotesWindow.h"
#include "base/Paths.h"
#include "base/PhotoExchange.h"
#include "base/PublisherRequests.h"
#include "base/RecordWindow.h"
#include "base/SharingStartUp.h"
#include "base/StaffCodePrompt.h"
#include "base/StartUpRepairs.h"
#include "base/StartUpUpdates.h"
#include "base/StoreWindows.h"
#include "base/TimerWork.h"
#include "base/WebPages.h"
#include "base/WorkingFolderLock.h"
#include "base/YearServices.h"
#include "platform/Platform.h"
#include "store/StandAloneSharing.h"
#include "store/StandAloneWindows.h"
#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/formats/StaffTable.h"
#include "store/records/SchoolYear.h"
#include "store/records/StoreState.h"
#include "store/records/StudentRecord.h"

namespace varsen {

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

// How OpenFiles checks the record files it opens.
enum class OpenMode {
    Normal,        // every start-up check
    SkipCheck,     // open and count only (after a copy, or a probe that found the files closed)
    DataRecovery,  // the shut-down verification
    ShutDown,      // the program is closing
};

// How this run numbers its requests to the publisher (store/RequestOutbox.h).
struct RequestNumbering {
    std::string run;        // the run's token, made with its first request
    long pid = 0;           // the process that made it
    long made = 0;          // the requests made under it
    bool recorded = false;  // its token is in kRequestRunsFile (BeginRequestRun)
    // The user was told that a change waits to be sent: the next changes
    // made while the shared folder stays out of reach are not told again.
    bool toldWaiting = false;
};

// This run's claim of its station id at the shared folder
// (sharing/StationClaim.h), renewed on a timer once the run has claimed it.
struct StationClaimState {
    // The run has claimed its id where it starts to share: from then on the
    // claim is renewed, and taken again where it went.
    bool started = false;
    std::filesystem::path file;  // the claim this run holds; empty while it holds none
    std::string from;            // the run whose claim this one took over, judged ended
    // The shared folder's clock at the claim's last renewal.
    std::optional<std::chrono::nanoseconds> renewedAt;
    // Another run's claim of the id, as this run first saw it while it held
    // none: seen renewed since, it is another program at work.
    std::string otherSeen;
    // The event log says that a damaged claim could not be written anew,
    // until a renewal succeeds again.
    bool damageLogged = false;
};

// Whether a publisher works for this workstation's requests, as the claim
// timer last looked (sharing/PublisherWatch.h).
struct PublisherWatchState {
    // The claim timer's looks in a row that found this workstation's
    // changes waiting and no publisher at work.
    int looksWithout = 0;
    // The user was told in this spell without a publisher.
    bool told = false;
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
    // A page of the site data editor holds an edit that is not saved yet;
    // every save of a site or settings part clears it.
    bool SiteDataChanged = false;
    // The time of the last user action; the network timer waits for a quiet
    // spell after it before it polls the shared folder.
    std::chrono::local_seconds LastActivityTime{};
    // The mode in which the main window opens the entry window: 0 infractions,
    // 1 minor infractions.
    int MinorMode = 0;
    // The note files the rows of the open entry window name: pending notes,
    // kept as ".tmp" files until the batch is entered. Empty while the
    // window is closed.
    std::vector<std::string> EntryWindowNotes;
    // The lock on the working folder that this program holds from the
    // start-up to its end, so that no second program works with the folder
    // at the same time; and a token of this run, told apart from every
    // other run of the program on this working folder.
    WorkingFolderLock folderLock;
    std::string RunId = RandomHex(16);
    StationClaimState stationClaim;
    PublisherWatchState publisherWatch;
    RequestNumbering requestNumbering;

    // Subsystems reached through narrow interfaces; each pointer is null until
    // the subsystem is wired in (by main() or a test fixture), and the
    // accessor then answers as a stand-alone workstation would: with the
    // interface's default of base/, or the store's own stand-alone answers
    // where they read the workspace. Nothing above the store is made here.
    NetworkTimers* timers = nullptr;             // the main window's two timers
    PhotoExchange* photoExchange = nullptr;      // the shared photo set
    StaffCodePrompt* staffCodePrompt = nullptr;  // the staff-code window
    StoreWindows* storeWindows = nullptr;        // windows the record store opens
    Downloads* downloads = nullptr;              // fetching the published data set
    PublisherRequests* requests = nullptr;       // requests to the publisher
    LookupDialogs* lookupDialogs = nullptr;      // the name, spelling and duplicate-names dialogs
    YearServices* yearServices = nullptr;        // last year's folder, the new-year check
    BackupServices* backupServices = nullptr;    // the daily backup and recovery copies
    SharingStartUp* sharingStartUp = nullptr;    // the sharing role, publishing, sign-off
    StartUpUpdates* startUpUpdates = nullptr;    // software updates and version checks
    StartUpRepairs* startUpRepairs = nullptr;    // the student-file merge and removals
    TimerWork* timerWork = nullptr;              // what the sharing subsystem does on a timer's tick
    RecordWindow* recordWindow = nullptr;        // the student record window
    NotesWindow* notesWindow = nullptr;          // the notes window of an entry
    WebPages* webPages = nullptr;                // the school's web pages
    MessageWindow* messageWindow = nullptr;      // the instant message window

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
    WebPages& Web() { return webPages ? *webPages : noWebPages; }
    MessageWindow& Messages() { return messageWindow ? *messageWindow : noMessageWindow; }

    // Bare file names mean files of the working folder, matched without
    // regard to letter case; the user's own links there are followed.
    OwnFile WorkFile(std::string_view name) const;
    std::filesystem::path BaseFile(std::string_view name) const;
    bool WorkFileExists(std::string_view name) const;
    // Where this run's event log goes.
    EventLog Events() const { return {paths.WorkingDir, platform.clock}; }
    // The default working folder of the current school year.
    std::filesystem::path DefaultWorkingDir() const { return paths.DataRoot / dates.VRSDIR; }

private:
    // Held here rather than pointed at by default, so that a moved Workspace
    // never points into the one it was moved from.
    NoNetworkTimers noTimers;
    NoStaffCodePrompt noStaffCodePrompt;
    NoPhotoExchange noPhotoExchange;
    StandAloneStoreWindows noStoreWindows;
    Downloads noDownloads;
    NoPublisherRequests noRequests;
    NoLookupDialogs noLookupDialogs;
    YearServices noYearServices;
    BackupServices noBackupServices;
    StandAloneSharing noSharingStartUp;
    StartUpUpdates noStartUpUpdates;
    NoStartUpRepairs noStartUpRepairs;
    TimerWork noTimerWork;
    RecordWindow noRecordWindow;
    NoNotesWindow noNotesWindow;
    WebPages noWebPages;
    MessageWindow noMessageWindow;
};

// The clock's present moment as a local time; the epoch when no clock is wired.
std::chrono::local_seconds LocalNow(const Workspace& ws);
// The clock's date; an empty date when no clock is wired.
std::chrono::year_month_day Today(const Workspace& ws);
// Today's date when today's code (dates.dj) does not name it: before the
// open school year begins every day has the code of its first day. A record
// of the day (a removal in the exceptions file) then carries the date.
std::optional<std::chrono::year_month_day> TodayWithoutCode(const Workspace& ws);

// The shared folder when this workstation shares, else the working folder.
std::filesystem::path SharedOrWorkingFolder(const Workspace& ws);

// LastActivityTime := now: the network timer waits for a quiet spell after it.
void StampLastActivity(Workspace& ws);

}  // namespace varsen
