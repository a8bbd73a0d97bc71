// The start-up from the sharing role to the shown main window.
#include <algorithm>

#include "app/DataMerge.h"
#include "app/LeftWrites.h"
#include "app/NetworkDown.h"
#include "app/SpareCopies.h"
#include "app/StartUpRun.h"
#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/NetRole.h"
#include "base/Text.h"
#include "base/WebFolder.h"
#include "base/WorkFiles.h"
#include "entry/BatchRecovery.h"
#include "entry/EditorReMark.h"
#include "entry/EntryWindow.h"
#include "entry/SharedBatches.h"
#include "store/EndProgram.h"
#include "store/RequestOutbox.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/Exceptions.h"
#include "store/formats/Secrets.h"
#include "store/opening/NameOrder.h"
#include "store/opening/OpenFiles.h"
#include "store/opening/SettingsData.h"
#include "store/opening/SiteData.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPassCodeSchoolWord = "Tamsin";
constexpr const char* kPassCodePostalCode = "61942";
constexpr char kStampAllMask = 'x';

void Remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

// Without a network-down window the start-up goes on as after its Launch
// Anyway.
class LaunchAnywayWindow final : public NetworkDownWindow {
public:
    NetworkDownChoice Show(Workspace&, const std::string&) override {
        return NetworkDownChoice::LaunchAnyway;
    }
};

// Full networking, with log-on, runs only on the current year's data.
bool FullNetworking(Workspace& ws) {
    return ws.Sharing().NetworkingActivated(ws) && ws.dates.Archive == "current";
}

// The folder the shared files are looked for in: the shared folder, or the
// working folder on a workstation that does not share.
[[noreturn]] void SharedPathIsWorkingFolder(Workspace& ws) {
    Trace(ws, "Shared path is same as current directory ... killing sharing.txt and ending program.");
    Tell(ws.platform,
         "Your sharing path, shown in the bar above, is incorrectly set. It is the same as your working "
         "directory. Please relaunch your program and set your sharing path to another directory.",
         ws.paths.SharingPath, MsgIcon::None);
    Remove(ws.WorkFile(kSharingFile));
    Trace(ws, "Halting program because sharing path and CurDir are the same");
    EndProgram(ws);
}

// Next year's data set published (a file "*." + next year's folder name).
bool NextYearPublished(const Workspace& ws) {
    const std::string extension = "." + LowerAscii(ws.dates.NextYearFolder);
    std::error_code ec;
    for (fs::directory_iterator it(SharedOrWorkingFolder(ws), ec), end; !ec && it != end; it.increment(ec)) {
        if (LowerAscii(it->path().extension().string()) == extension)
            return true;
    }
    return false;
}

void CopySharedExceptions(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return;
    const fs::path shared = ResolveFileName(fs::path(ws.paths.SharingPath), kExceptionsFile);
    std::error_code ec;
    if (!fs::is_regular_file(shared, ec))
        return;
    if (TakeSharedExceptions(ws.paths.WorkingDir, fs::path(ws.paths.SharingPath), ws.dates.dj) == kFileOk)
        Trace(ws, "copying exceptions.tmp");
}

void LoadSettings(Workspace& ws) {
    Trace(ws, "Calling Sub VRSdata");
    SettingsLoadResult settings = VRSdata(ws);
    if (settings.status == SettingsLoadStatus::Loaded)
        settings.reMarkedRecords = ReMarkEditorWork(ws);
    Trace(ws, "Returning from sub VRSdata");
    if (settings.status == SettingsLoadStatus::MissingFile) {
        // The file stood in place a moment ago and cannot be read now.
        Tell(ws.platform, std::string(kSettingsLoadProblem), std::string(kStartUpErrorTitle),
             MsgIcon::Exclamation);
        EndProgram(ws);
    }
    Trace(ws, "Calling Sub SITEdata");
    SITEdata(ws);
    Trace(ws, "Returning from sub SITEdata");
}

// Schools that asked for it must give their pass code; the answer is typed
// into a masked box and checked as every verification code is.
void CheckPassCode(Workspace& ws) {
    if (ws.settings.SchoolName.find(kPassCodeSchoolWord) == std::string::npos &&
        ws.settings.PostalCode != kPassCodePostalCode)
        return;
    if (AskVerificationCode(ws.platform, ws.site, "Please enter your pass code.", "") != CodeAnswer::Accepted)
        EndProgram(ws);
}

// A simple-networking publisher: its role word is not kept in NetUserStatus;
// the start-up named it in the caption once it claimed the shared folder.
bool SimpleNetworkingPublisher(const Workspace& ws, const MainWindowState& main) {
    return ws.WorkFileExists(kSharingFile) && NetRoleOf(ws.paths.NetUserStatus) == NetRole::NotSharing &&
           main.caption.find("Publisher") != std::string::npos;
}

// Publishes once after a publisher's log-on, and whenever the publisher's
// data hold changes an earlier run did not publish.
void PublishOnce(Workspace& ws, const MainWindowState& main) {
    Trace(ws, "BeSureToPublish = " + BoolText(ws.paths.BeSureToPublish));
    const bool unpublished = ws.WorkFileExists(kNotPublishedFile);
    if (!ws.paths.BeSureToPublish && !unpublished)
        return;
    TraceIndented(ws, "Sub PublishNow called");
    if (SimpleNetworkingPublisher(ws, main)) {
        const std::string kept = ws.paths.NetUserStatus;
        ws.paths.NetUserStatus = "pub";
        ws.Sharing().PublishNow(ws, PublishMoment::StartUp);
        ws.paths.NetUserStatus = kept;
    } else {
        ws.Sharing().PublishNow(ws, PublishMoment::StartUp);
    }
    TraceIndented(ws, "Returned from sub PublishNow");
    ws.paths.BeSureToPublish = false;
}

// A batch whose "Done" the program was stopped in is completed before
// anything else changes the records it was written into, and before the
// batches it had loaded from other users are handed back.
void CompleteBatchStoppedPartWay(Workspace& ws) {
    const StoppedBatch stopped = CompleteStoppedBatch(ws);
    if (!stopped.found)
        return;
    Trace(ws, "Completed a batch stopped part way");
    if (!stopped.message.empty())
        Tell(ws.platform, stopped.message, std::string(kNotEnteredTitle), MsgIcon::Exclamation);
}

// Batches that the publisher's entry window had loaded when the program
// stopped, before "Done" entered them, wait again for loading.
void HandBackUnfinishedBatches(Workspace& ws) {
    if (ws.paths.SharingPath.empty() || !RightsOf(ws.paths.NetUserStatus).publishes)
        return;
    Trace(ws, "Handing back entry batches left loaded");
    HandBackLoadedBatches(ws, false);
    HandBackLoadedBatches(ws, true);
}

// A simple-networking publisher applies what the other workstations sent.
void ApplyPublisherRequests(Workspace& ws, const MainWindowState& main) {
    if (!SimpleNetworkingPublisher(ws, main))
        return;
    const std::string kept = ws.paths.NetUserStatus;
    ws.paths.NetUserStatus = "Pub";
    HandBackUnfinishedBatches(ws);
    Trace(ws, "We are a publisher so we are checking for sos files");
    Trace(ws, "Calling sub CheckForRequests");
    ws.Sharing().CheckForRequests(ws);
    Trace(ws, "Returning from sub CheckForRequests");
    ws.paths.NetUserStatus = kept;
}

// The web folder's line of the web engine file, when there is one.
std::optional<std::string> WebEngineLine(const Workspace& ws) {
    const fs::path engine = ResolveFileName(SharedOrWorkingFolder(ws), kWebEngineFileName);
    std::error_code ec;
    if (!fs::is_regular_file(engine, ec))
        return std::nullopt;
    const auto lines = ReadTextLines(engine);
    return lines && lines->size() > 1 ? TrimBlanks((*lines)[1]) : std::string();
}

// The web folder is known before the start-up's first publication (of data
// an earlier run left unpublished, or of the requests it applies), which
// makes the pages with the data set as every publication does. A folder
// that is not there, not writable or given relative to wherever the
// program runs leaves the web pages off.
void FindWebFolder(Workspace& ws) {
    if (const std::optional<std::string> line = WebEngineLine(ws))
        ws.paths.WebPath = CheckedWebFolder(*line).value_or("");
}

void StartWebEngine(Workspace& ws) {
    if (const std::optional<std::string> line = WebEngineLine(ws)) {
        const std::optional<std::string> webPath = CheckedWebFolder(*line);
        ws.paths.WebPath = webPath.value_or("");
        Trace(ws, webPath ? "We have web page engine configured"
                          : "The web page engine file names no usable web folder");
        // The workstation that makes the pages is told, or nobody would
        // notice that they stopped.
        if (!webPath && WritesWebPages(ws.paths))
            Tell(ws.platform, "Your web pages are not being made: the web folder " + *line +
                                  " cannot be found or written. Please set a new web directory on the Web "
                                  "Engine tab of the Site Editor.");
        if (webPath && FileExistsCi(ws.paths.BasePath, kRefreshWebFile) && WritesWebPages(ws.paths)) {
            ws.Sharing().RefreshWeb(ws);
            Remove(ws.BaseFile(kRefreshWebFile));
        }
        if (ws.WorkFileExists(kPublishWebMarkerFile))
            ws.Sharing().PublishWeb(ws);
    }
    Remove(ws.WorkFile(kPublishWebMarkerFile));
}

// The number of the last student, counted as the opening of the record files
// counts it, so that no student behind a stray end marker is left out.
void CountRecords(Workspace& ws) {
    RecordFile& students = ws.store.students;
    students.Refresh();  // a repair may have put another file in its place
    if (!students.IsOpen() && ws.openFiles)
        ws.openFiles(ws, OpenMode::Normal);
    if (!students.IsOpen() || students.Count() == 0) {
        ws.store.RecordCount = 0;
        ws.Windows().ShowVerificationWindow(ws);
        EndProgram(ws);
    }
    ws.store.RecordCount = CountStudents(ws);
}

// A first record whose stage set is "x" asks for every record to start
// counting today with the school's default stage set. The records after the
// first are stamped in one write and put on disk before the first, which
// bears the request, is written: a crash before that leaves the request
// standing, and the next start stamps every record again.
void StampStageSets(Workspace& ws) {
    RecordFile& students = ws.store.students;
    const WriteKindForTesting ownState(WriteKind::RecordState);
    if (StudentRecord(students.Read(1)).ConsequenceMask() == static_cast<std::uint8_t>(kStampAllMask)) {
        auto stamped = [&ws, &students](long n) {
            StudentRecord record(students.Read(n));
            record.SetDataSinceCode(ws.dates.dj);
            record.SetConsequenceMask(ws.settings.DefaultStageMask);
            return record;
        };
        const long total = students.Count();
        std::string rest;
        rest.reserve(static_cast<std::size_t>(std::max(0L, total - 1)) * kStudentRecordLength);
        for (long n = 2; n <= total; ++n)
            rest += stamped(n).Bytes();
        int rc = students.WriteRecords(2, rest);
        if (rc == kFileOk)
            rc = students.Flush();
        if (rc != kFileOk) {
            Trace(ws, "records 2 to" + NumberText(total) + " not stamped, error " + std::to_string(rc));
        } else if (rc = students.Write(1, stamped(1).Bytes()); rc != kFileOk) {
            Trace(ws, "record" + NumberText(1) + " not stamped, error " + std::to_string(rc));
        }
    }
    ws.store.CurrentRecordNumber = 0;
}

void FinishTrace(Workspace& ws) {
    const long j = ws.store.RecordCount;
    // A file that holds no student at all keeps the trace going.
    if (!IsStudentRecord(StudentRecord(ws.store.students.Read(j))))
        return;
    Trace(ws, "Looking for last record. j=" + NumberText(j));
    Trace(ws, "Program is running. j=" + NumberText(j));
    CloseStartUpTrace(ws);
}

}  // namespace

StartUpRestart WorkOutRole(StartUpRun& run) {
    Workspace& ws = run.ws;
    // The changes this run makes are this workstation's own from here on.
    BeginRequestRun(ws);
    // A copy that failed in an earlier run stops none of this run's, its
    // downloads first.
    Remove(ws.WorkFile(kNoPublishFile));
    Trace(ws, "Testing to see if full networking");
    StartUpRestart restart = FullNetworking(ws) ? ws.Sharing().FullNetworking(ws, run.main)
                                                : ws.Sharing().SimpleNetworking(ws, run.main);
    if (restart == StartUpRestart::NoControlFile) {
        // Launch Anyway goes on without a network; the other buttons end
        // the program inside.
        LaunchAnywayWindow launchAnyway;
        NetworkDownWindow& window = run.windows.networkDown ? *run.windows.networkDown : launchAnyway;
        NetworkDown(ws, window, std::string(kNoControlFileCaption), run.main);
        restart = StartUpRestart::None;
    }
    if (restart != StartUpRestart::None)
        return restart;

    Trace(ws, "frmMain.Caption=" + run.main.caption);
    if (!ws.paths.SharedPath.empty() && SameFolder(ws.paths.WorkingDir, fs::path(ws.paths.SharedPath)))
        SharedPathIsWorkingFolder(ws);

    CopySharedExceptions(ws);

    if (NextYearPublished(ws)) {
        Trace(ws, "New year's data has been published and detected at this time.");
        ws.Updates().NewYearUpdate(ws, run.main);
    }
    Remove(ws.WorkFile(kAttemptToUpdateFile));

    Trace(ws, "Calling PrepareRecoveryFiles");
    ws.Backups().PrepareRecoveryFiles(ws);
    Trace(ws, "Log reopened after return from PrepareRecoveryFiles");
    return StartUpRestart::None;
}

StartUpResult LoadAndShow(StartUpRun& run) {
    Workspace& ws = run.ws;
    // Reached without the working folder's first steps after some restarts.
    FinishWaitingDataMerge(ws);
    CheckSettingsFile(ws, run.DefaultDir);

    Trace(ws, "Calling Sub BackUpTime");
    ws.Backups().BackUpTime(ws);
    Trace(ws, "Returning from sub BackUpTime");

    if (ws.WorkFileExists(kNewDataFile)) {
        Trace(ws, "NewData.dat was found and is being merged at this time");
        ws.Repairs().SwapInNewData(ws);
    }

    LoadSettings(ws);
    CheckPassCode(ws);
    CompleteBatchStoppedPartWay(ws);
    if (ws.WorkFileExists(kMergeSourceFile))
        ws.Repairs().MergeOldStudentFile(ws);
    FindWebFolder(ws);
    PublishOnce(ws, run.main);
    ApplyPublisherRequests(ws, run.main);
    if (FullNetworking(ws))
        ws.Sharing().FullNetworkingRole(ws, run.main);
    HandBackUnfinishedBatches(ws);

    run.main.caption += " - " + ws.settings.SchoolName;
    Trace(ws, "frmMain.Caption=" + run.main.caption);
    ws.Updates().LaunchDateCheck(ws, run.main);
    ws.Updates().NetworkVersionCheck(ws, run.main);
    StartWebEngine(ws);
    // Once every folder the program writes is known.
    ClearLeftWrites(ws);

    // The copies a damaged student file put off, now that the opening has mended it.
    ws.Backups().TakePutOffCopies(ws);
    CountRecords(ws);
    StampStageSets(ws);
    {
        TimerGuard timers(ws.Timers());
        FinishTrace(ws);
    }
    if (!ContactHomeRequestsOn(ws.site))
        run.main.disabledButtons.push_back("Command9");

    StartUpResult shown;
    shown.end = StartUpEnd::ShowMainWindow;
    shown.main = run.main;
    return shown;
}

}  // namespace varsen
