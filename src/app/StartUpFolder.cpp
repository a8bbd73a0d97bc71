// The start-up from the pointer file to the school name: which folder holds
// the data, and what is put right there before anything is opened.
#include "app/CalendarYear.h"
#include "app/DataMerge.h"
#include "app/RecoveredStudents.h"
#include "app/SpareCopies.h"
#include "app/StartUpRun.h"
#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "sharing/CopyEngine.h"
#include "store/ChangeJournal.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/ShippedSettings.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/RatingTerm.h"
#include "store/formats/SettingsFile.h"
#include "store/formats/StaffTable.h"
#include "store/records/DayCode.h"
#include "years/YearFolders.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// An error in the working folder, by the number its handling tells apart.
struct StepError {
    int number = kFileOk;
    std::string description;
    explicit operator bool() const { return number != kFileOk; }
};

StepError FileStepError(int number) {
    return {number, FileErrorText(number)};
}

[[noreturn]] void PointerFileFailed(Workspace& ws, int error) {
    Tell(ws.platform,
         "VRSW95 Error: " + FileErrorText(error) + " while checking " +
             FolderWithSeparator(ws.paths.BasePath) + "VrsPath",
         "VRS", MsgIcon::None);
    EndProgram(ws);
}

// A pointer file that names no usable folder (`what` says why) while this
// year's default folder holds a school: the user is offered that school,
// rather than a new installation beside it. True when it was taken; the
// pointer file then names it.
bool OfferDefaultSchool(Workspace& ws, const std::string& what) {
    const fs::path home = ws.DefaultWorkingDir();
    if (!FileExistsCi(home, kSettingsFile))
        return false;
    Trace(ws, "VrsPath " + what + "; a school was found in " + FolderText(home));
    if (Ask(ws.platform,
            {"The file " + FolderWithSeparator(ws.paths.BasePath) + std::string(kDataPathFile) +
                 ", which names your data folder, " + what + ". Your school's data were found in " +
                 PathShown(home) + ". Would you like to work with them?",
             "VRS", MsgButtons::YesNo, MsgIcon::Question, 0}) != MsgAnswer::Yes)
        return false;
    if (int rc = WritePointerFile(ws, home); rc != kFileOk)
        Trace(ws, "VrsPath could not be rewritten: " + FileErrorText(rc));
    ws.paths.WorkingDir = home;
    return true;
}

// The working folder from the pointer file, which is created when missing and
// rewritten once when the file it leads to cannot be found.
void ResolvePointerFile(StartUpRun& run) {
    Workspace& ws = run.ws;
    if (!FileExistsCi(ws.paths.BasePath, kDataPathFile)) {
        if (int rc = WritePointerFile(ws, ws.DefaultWorkingDir()); rc != kFileOk)
            PointerFileFailed(ws, rc);
        Trace(ws, "VrsPath created this launch");
    }
    PointerFileContents pointer = ReadPointerFile(ws);
    if (pointer.error == kFileNotFound) {
        Tell(ws.platform, "VrsPath not found creating new one", "VRS", MsgIcon::None);
        if (int rc = WritePointerFile(ws, ws.DefaultWorkingDir()); rc != kFileOk)
            PointerFileFailed(ws, rc);
        pointer = ReadPointerFile(ws);
    }
    if (pointer.error != kFileOk) {
        if (!OfferDefaultSchool(ws, "could not be read (" + FileErrorText(pointer.error) + ")"))
            PointerFileFailed(ws, pointer.error);
        return;
    }
    if (pointer.workingFolder.find('\0') != std::string::npos) {
        // No folder name holds a NUL: the system would read the name only up to it.
        Tell(ws.platform,
             "The file " + PathShown(pointer.file) +
                 ", which names your data folder, holds a character that no folder name can hold (a NUL "
                 "byte), so the folder it names cannot be found. Please correct or remove the file.",
             "VRS", MsgIcon::Exclamation);
        if (!OfferDefaultSchool(ws, "holds a NUL byte"))
            EndProgram(ws);
        return;
    }
    if (TrimBlanks(pointer.workingFolder).empty() && OfferDefaultSchool(ws, "is empty"))
        return;
    ws.paths.WorkingDir = pointer.workingFolder;
    run.DefaultDir = pointer.defaultDir;
    Trace(ws, "VrsPath contains: " + pointer.workingFolder);
    Trace(ws, "DefaultDir = " + run.DefaultDir);
}

// The first comma-delimited field of the settings file's first line.
std::string SchoolNameField(const Workspace& ws) {
    auto lines = ReadTextLines(ws.WorkFile(kSettingsFile));
    if (!lines || lines->empty())
        return {};
    std::string_view line = lines->front();
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        return std::string(line.substr(0, line.find('"')));
    }
    return TrimBlanks(line.substr(0, line.find(',')));
}

// What the working folder's errors lead to: the set-up of a missing folder,
// a pointer file turned to this year's folder, or a plain message; each ends
// the program.
[[noreturn]] void WorkingFolderFailed(Workspace& ws, const StepError& error) {
    const fs::path home = ws.DefaultWorkingDir();
    if (error.number == kPathNotFound) {
        if (Ask(ws.platform, {"Creating a directory called " + PathShown(home), "Installing VRS Data",
                              MsgButtons::OkCancel, MsgIcon::None, 0}) == MsgAnswer::Cancel)
            EndProgram(ws);
        std::error_code ec;
        fs::create_directories(home, ec);
        Trace(ws, "---- ERROR TRAP - frmMain/loadDataOrElse/" + error.description);
        Trace(ws, "Error trap is sending us to frmNewYear");
        ws.Windows().ShowNewYearWindow(ws);
        EndProgram(ws);
    }
    std::error_code ec;
    const fs::path yearFolder = ResolveFileName(ws.paths.WorkingDir, ws.dates.VRSDIR);
    if (!ws.paths.WorkingDir.empty() && fs::is_directory(yearFolder, ec)) {
        Tell(ws.platform, std::string(kSettingsLoadProblem), std::string(kStartUpErrorTitle),
             MsgIcon::Exclamation);
        ws.paths.WorkingDir = yearFolder;
        CloseAllFiles(ws);
        if (int rc = WritePointerFile(ws, yearFolder); rc != kFileOk)
            Trace(ws, std::string(kSitePathNotRewrittenTrace) + std::to_string(rc));
        EndProgram(ws);
    }
    Tell(ws.platform,
         "Error: " + error.description + " while seeking directory " + PathShown(ws.paths.DataRoot), "VRS",
         MsgIcon::None);
    EndProgram(ws);
}

StepError TakeToday(Workspace& ws) {
    Trace(ws, RuleLine(19));
    Trace(ws, "Sub TODAY is called");
    // Before the open year begins its data open as they are: the school
    // prepares its year then.
    if (PlaceInOpenYear(ws.dates, ws.platform.clock->Now().date) == DayInOpenYear::Past) {
        Tell(ws.platform, OpenYearEndedMessage(ws.dates.OpenYear, ws.paths.WorkingDir), "New School Year",
             MsgIcon::Exclamation);
        EndProgram(ws);
    }
    if (!TODAY(ws.dates, *ws.platform.clock)) {
        // Day codes counted from an unreadable start would be stamped into
        // the records; stop before anything is opened.
        return {-1, "The school-year start " + ws.dates.StartUpDate + " cannot be read"};
    }
    Trace(ws, "dj$=" + ws.dates.dj);
    Trace(ws, "dt$=" + ws.dates.dt);
    Trace(ws, "USA=" + BoolText(ws.dates.USA));
    Trace(ws, RuleLine(19));
    return {};
}

// From the change into the working folder to the school name.
StepError InWorkingFolder(StartUpRun& run) {
    Workspace& ws = run.ws;
    std::error_code ec;
    if (ws.paths.WorkingDir.empty() || !fs::is_directory(ws.paths.WorkingDir, ec))
        return FileStepError(kPathNotFound);

    TestBenchLine(ws, "Program Launching");
    CloseAllFiles(ws);
    TraceReopened(ws, {RuleLine(23), "Log reopened after full CLOSE"});
    // Work a killed program left half done is finished before anything reads the record files.
    if (const int switched = FinishInterruptedCopy(ws.paths.WorkingDir); switched > 0) {
        AppendEvent(ws,
                    "Finished putting a copied data set in place: " + std::to_string(switched) + " files");
    } else if (switched < 0) {
        // Part old and part new: nothing may read the files until it is finished.
        AppendEvent(ws, "A copied data set could not be put in place");
        Tell(ws.platform,
             "The data copied into your working folder could not be put in place. Please relaunch your "
             "program; if this message reappears, contact your network support person.",
             "VRS", MsgIcon::Exclamation);
        EndProgram(ws);
    }
    FinishInterruptedChanges(ws);
    FinishWaitingDataMerge(ws);

    if (int rc = InstallShippedSettings(ws, ws.paths.WorkingDir); rc != kFileOk)
        return FileStepError(rc);
    SetSchoolCalendar(ws, run.names);
    if (int rc = RecoverDataFileSpares(ws); rc != kFileOk)
        return FileStepError(rc);

    if (StepError error = TakeToday(ws))
        return error;

    Trace(ws, "check to see if user has attempted to update the software");
    if (FileExistsCi(ws.paths.BasePath, kUpdateAttemptFile))
        ws.Updates().UpDateAttempt(ws);

    Trace(ws, "testing for ddrs.dat");
    if (FileExistsCi(ws.paths.WorkingDir, kRecoveredStudentsFile)) {
        CloseAllFiles(ws);
        Trace(ws, "ddrs.dat exits .... log reopend after full close");
        ws.Repairs().RemoveRecoveredStudents(ws);
    }

    ws.settings.VarsenTerm = ws.dates.USA ? kUsaRatingTerm : kRatingTermOutsideUsa;

    if (!FileExistsCi(ws.paths.WorkingDir, kStaffFile)) {
        Trace(ws, "We are missing teacher.dat");
    } else if (ws.dates.Archive == "current") {
        Trace(ws, "Sub DailyBackUp is called");
        ws.Backups().DailyBackUp(ws);
        Trace(ws, "Returned from sub DailyBackUp");
    }

    CloseAllFiles(ws);
    TraceReopened(ws, {RuleLine(51), "StartUp reopend after full close near skipAutoBack:"});

    if (int rc = RecoverSettingsSpares(ws); rc != kFileOk)
        return FileStepError(rc);

    if (FileExistsCi(ws.paths.WorkingDir, kSharingFile) &&
        !fs::is_directory(
            ResolveFileName(fs::path(FolderText(ws.paths.WorkingDir)).parent_path(), ws.dates.LastYearFolder),
            ec)) {
        Trace(ws, "Calling RecoverArchive");
        ws.Years().RecoverArchive(ws);
        Trace(ws, "Reopened log after RecoverArchive sub routine returned");
    }

    const std::string schoolName = SchoolNameField(ws);
    ws.settings.CANADA = LowerAscii(schoolName).find("thistlecrag") != std::string::npos;
    Trace(ws, "School name is: " + schoolName);
    Trace(ws, "CANADA=" + BoolText(ws.settings.CANADA));
    return {};
}

}  // namespace

void HoldWorkingFolder(Workspace& ws) {
    // Nothing is made in a folder that holds no school's data (a share's
    // mount point while it is not mounted): there is nothing to guard yet.
    if (ws.paths.WorkingDir.empty() || !HoldsSchoolData(ws.paths.WorkingDir))
        return;
    const WorkingFolderLock::Outcome taken = ws.folderLock.Take(ws.paths.WorkingDir);
    if (taken == WorkingFolderLock::Outcome::HeldByAnother) {
        Tell(ws.platform,
             "Another VRS program is working with the data in " + PathShown(ws.paths.WorkingDir) +
                 " at this moment. Only one program at a time may work with a data folder: please use that "
                 "program, or close it and start VRS again.",
             "VRS", MsgIcon::Exclamation);
        EndProgram(ws);
    }
    // A folder whose lock cannot be taken (a file system without locks)
    // is worked with as before.
    if (taken == WorkingFolderLock::Outcome::Failed)
        Trace(ws, "The working folder could not be locked: " + FileErrorText(ws.folderLock.Error()));
}

StartUpRestart FindWorkingFolder(StartUpRun& run) {
    Workspace& ws = run.ws;
    DateState& dates = ws.dates;
    dates.LastYearFolder = run.names.LastYearFolder;
    dates.VRSDIR = run.names.VRSDIR;
    dates.NextYearFolder = run.names.NextYearFolder;
    Trace(ws, "VRSDIR = " + dates.VRSDIR);
    run.main = MainWindowState{};
    run.main.caption = kDesignCaption;

    CloseAllFiles(ws);
    TraceReopened(ws, {RuleLine(24), "log reopened for append after full close"});
    dates.Archive = "current";
    ResolvePointerFile(run);
    HoldWorkingFolder(ws);
    // What writes killed part way left goes first: in the program folder,
    // and in the working folder unless a stopped change is to be finished
    // from files staged there (the opening of the files clears those).
    RemoveLeftTempFiles(ws.paths.BasePath, ProgramStartTime());
    if (!ws.paths.WorkingDir.empty() && !HoldsUnfinishedWork(ws.paths.WorkingDir))
        RemoveLeftTempFiles(ws.paths.WorkingDir, ProgramStartTime());
    // A folder the pointer names that cannot be reached at this launch is
    // never made, filled or replaced in the pointer: the user chooses.
    if (!ws.paths.WorkingDir.empty() && IsUnreachableDataFolder(ws, ws.paths.WorkingDir)) {
        if (AskAboutUnreachableFolder(ws, ws.paths.WorkingDir) == kFromTheTop)
            return StartUpRestart::FromTheTop;
        SettleOpenYear(run);
        return StartUpRestart::LoadSiteData;
    }
    FollowTheCalendar(run);

    if (ws.paths.WorkingDir.string().find(dates.LastYearFolder) != std::string::npos) {
        Trace(ws, "Calling sub LastYearDir");
        ws.Years().LastYearDir(ws);
        Trace(ws, "Returning from sub LastYearDir");
    }

    Trace(ws, "Calling Sub IsThisNewYear");
    const std::string verdict = ws.Years().IsThisNewYear(ws);
    Trace(ws, "Returning from Sub IsThisNewYear");
    SettleOpenYear(run);
    Trace(ws, RuleLine(39));
    Trace(ws, "Select case will cause a GOTO:" + verdict);
    if (verdict == kFromTheTop)
        return StartUpRestart::FromTheTop;
    if (verdict == kLoadSiteData)
        return StartUpRestart::LoadSiteData;
    Trace(ws, "No GOTO called");
    return StartUpRestart::None;
}

StartUpRestart PrepareWorkingFolder(StartUpRun& run) {
    if (StepError error = InWorkingFolder(run))
        WorkingFolderFailed(run.ws, error);
    return WorkOutRole(run);
}

}  // namespace varsen
