/*
 * Runs the start-up of a workstation that shares its data through a common folder, in two stages
 * joined by the role and paths kept in the workspace. The first stage reads the sharing file,
 * looks for the user table, opens the log-on and then downloads and disables buttons by role. The
 * second reads the sharing file again and sets the caption and notices, or leads to the set-up
 * when the file is gone. An empty SharingPath is the sign between the steps that there is nothing
 * to download from.
 */
#include "sharing/FullNetworking.h"

#include <chrono>
#include <optional>
#include <system_error>

#include "base/FileSystem.h"
#include "base/LogFormat.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "platform/Platform.h"
#include "sharing/FolderClock.h"
#include "sharing/FolderRights.h"
#include "sharing/LogOn.h"
#include "sharing/SimpleNetworking.h"
#include "sharing/UserTable.h"
#include "sharing/UserTableCopies.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"
#include "store/formats/CsvFields.h"
#include "store/formats/Secrets.h"
#include "store/formats/SharingFile.h"
#include "store/formats/SiteFile.h"
#include "store/opening/OpenFiles.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

// Draws a box of five lines in the trace, each 33 characters wide with its indent: 3 blanks, then
// 30 characters.
void TraceMissingSharingFile(Workspace& ws) {
    const std::string edge = "   " + std::string(30, 'X');
    const std::string side = "   X" + std::string(28, ' ') + "X";
    for (const std::string& line : {edge, side, std::string("   X   sharing.txt is missing   X"), side, edge})
        Trace(ws, line);
}

// A "ddrs.off" of another day is deleted.
void ClearOldRecoveryOff(Workspace& ws) {
    if (ws.paths.SharingPath.empty())
        return;
    const fs::path off = ResolveFileName(fs::path(ws.paths.SharingPath), kRecoveryOffFile);
    if (!IsFile(off))
        return;
    const std::optional<std::vector<std::string>> lines = ReadTextLines(off);
    const std::vector<std::string> fields =
        lines && !lines->empty() ? ReadCsvLine(lines->front()) : std::vector<std::string>{};
    // A file that is empty or cannot be read gives an empty date. That differs from today's, so
    // the file is deleted like one of another day.
    const std::string date = fields.empty() ? std::string() : TrimBlanks(fields.front());
    const LocalDateTime now = ws.platform.clock ? ws.platform.clock->Now() : LocalDateTime{};
    const bool monthFirst = ws.platform.clock ? ws.platform.clock->MonthFirst() : true;
    // The date is compared as text, so today's must be written in the same day and month order as
    // the file's.
    if (date != ShortDateText(now.date, monthFirst)) {
        RemoveFile(off);
        Trace(ws, "ddrs.off was set up another day we are deleting it today.");
    }
}

// The published data set into the working folder; `compareFirst` runs the
// subscriber comparison before it.
void Download(Workspace& ws, bool compareFirst) {
    // RunFullNetworking empties this path when the folder or its user table is not there. The
    // role's buttons are still disabled after this return.
    if (ws.paths.SharingPath.empty())
        return;
    Trace(ws, "calling frmCopyDataFiles");
    if (compareFirst) {
        ReloadAfterCopy(ws);
    } else if (ws.store.CurrentRecordNumber <= 0) {
        CloseAllFiles(ws);
        ws.Fetch().CopyDataFiles(ws, fs::path(ws.paths.SharingPath), ws.paths.WorkingDir);
        if (ws.openFiles)
            ws.openFiles(ws, OpenMode::SkipCheck);
    }
    Trace(ws, "Returning from frmCopyDataFiles");
}

void Disable(MainWindowState& main, std::initializer_list<const char*> buttons) {
    for (const char* button : buttons)
        main.disabledButtons.emplace_back(button);
}

// The role's downloads and the buttons it may not use.
void RunRole(Workspace& ws, MainWindowState& main) {
    // Three letters in lower case decide: "Contribute" becomes "con". An empty or unknown word
    // falls to the last branch, which has the fewest buttons. The role is taken from the workspace
    // after the log-on, not from the sharing file.
    const std::string role = LowerAscii(std::string_view(ws.paths.NetUserStatus).substr(0, 3));
    if (role == "pub" || role == "net")
        return;
    if (role == "edi") {
        Trace(ws, "Because we are and editor we are calling sub DDRS");
        Download(ws, true);
        Disable(main, {"Command6", "Command3", "Command4", "Command7"});
    } else if (role == "con") {
        Download(ws, false);
        Disable(main, {"Infractions", "TimeOuts", "cmdSlipMaker", "Command6", "Command3", "Command4",
                       "Command7", "Command9", "Command13"});
    } else {
        // Any other role downloads as an editor does, but also loses Command10, which a
        // contributor keeps.
        Download(ws, true);
        Disable(main, {"Infractions", "TimeOuts", "cmdSlipMaker", "Command6", "Command3", "Command4",
                       "Command7", "Command9", "Command13", "Command10"});
    }
}

}  // namespace

bool NetworkingUpgradePresent(const Workspace& ws) {
    // A sharing file that cannot be read, for whatever reason, counts as no upgrade.
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error != kFileOk)
        return false;
    if (FindUserTable(fs::path(sharing.sharedPath)))
        return true;
    // The copies in the program folder count too, so a shared folder that cannot be reached does
    // not by itself turn full networking off.
    return FileExistsCi(ws.paths.BasePath, kUserTableCopy) || FileExistsCi(ws.paths.BasePath, kUserTableFile);
}

StartUpRestart RunFullNetworking(Workspace& ws, MainWindowState& main, const LogOnOpener& openLogOn,
                                 const SharingSetUpOpener& openSetUp) {
    Trace(ws, "   YES we are full networking");
    // A second pass comes only after a user table was restored from a copy. It reads the sharing
    // file and tests the folder afresh; every other way leaves the loop.
    for (;;) {
        const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
        if (sharing.error == kFileNotFound) {
            TraceMissingSharingFile(ws);
            return StartUpRestart::None;
        }
        if (sharing.error != kFileOk) {
            Trace(ws, "sharing.txt could not be read: " + FileErrorText(sharing.error));
            return StartUpRestart::None;
        }
        // These three are set before the rights test and the log-on, which work from the
        // workspace.
        ws.paths.NetUserStatus = sharing.roleWord;
        ws.paths.SharedPath = sharing.sharedPath;
        ws.paths.SharingPath = SharingPathOf(sharing.sharedPath);
        Trace(ws, "NetUserStatus = " + ws.paths.NetUserStatus);
        Trace(ws, "SharedPath = " + ws.paths.SharedPath);
        Trace(ws, std::string(32, '.'));
        Trace(ws, "Testing Shared Folder Privileges");
        TestFolderPrivileges(ws);
        Trace(ws, "Finished testing Shared Folder Privileges");
        Trace(ws, std::string(32, '='));

        const fs::path shared(ws.paths.SharedPath);
        std::error_code ec;
        const bool folderThere = !shared.empty() && fs::is_directory(shared, ec);
        // Only an unavailable device goes to the set-up question. Any other failure, or an empty
        // path, goes on below as a folder that is not there. The error code also keeps
        // is_directory from throwing.
        if (!folderThere && ec && FileErrorFromErrno(ec.value()) == kDeviceUnavailable)
            return AnswerUnreachableSharedFolder(ws, kDeviceUnavailable, openSetUp);
        // Without last year's folder name, the file name would end at the dot.
        if (folderThere && !ws.dates.LastYearFolder.empty())
            RemoveFile(ResolveFileName(shared, "FullHouse." + ws.dates.LastYearFolder));

        // The moment the copy speaks of comes before the table is read:
        // a copy is never newer than the table it holds.
        const std::optional<std::chrono::nanoseconds> seenAt =
            folderThere ? FolderClockNow(shared) : std::nullopt;
        const std::optional<fs::path> table = folderThere ? FindUserTable(shared) : std::nullopt;
        Trace(ws, "Testing for cntrl.* = " + (table ? table->filename().string() : std::string()));
        if (table) {
            // Read and rewritten without following a link placed under either name.
            if (const std::optional<std::string> bytes = ReadFileBytes(*table))
                KeepUserTableCopies(ws, shared, *bytes, seenAt);
            Trace(ws, "Loading frmLogOn");
            if (openLogOn)
                openLogOn(ws);
            Trace(ws, "Returning from frmLogOn");
        } else if (folderThere) {
            // After a restore the loop starts again, so that the log-on runs by the ordinary way
            // with the table now in the folder.
            if (RestoreNewestUserTableCopy(ws, shared, PersonsCopy::NotOffered))
                continue;
            // The administration program is not part of this system: it is
            // neither installed nor started.
            if (FileExistsCi(ws.paths.BasePath, kNetAdminProgram) ||
                FileExistsCi(ws.paths.BasePath, kNetAdminUpdate))
                Tell(ws.platform, std::string(kNetAdminNotAvailable), "Networking Error",
                     MsgIcon::Exclamation);
            // This return skips the downloads and the disabling of buttons; the caller answers
            // NoControlFile.
            ws.paths.SharingPath.clear();
            return StartUpRestart::NoControlFile;
        } else {
            // Nothing to log on to and nothing to download from.
            ws.paths.SharingPath.clear();
        }
        break;
    }

    // Both steps wait for the log-on to return. With SharingPath cleared, the first does nothing
    // and the second only disables buttons.
    ClearOldRecoveryOff(ws);
    RunRole(ws, main);
    return StartUpRestart::None;
}

void ApplyFullNetworkingRole(Workspace& ws, MainWindowState& main, const SharingSetUpOpener& openSetUp) {
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    if (sharing.error == kFileNotFound) {
        // The old file marks sharing as shut off by choice, so the set-up is not opened. The
        // status is cleared and the caption gets no role.
        if (ws.WorkFileExists(kOldSharingFile)) {
            main.workstationNotice =
                std::string(kSharingShutOffNotice) + "\rFor help call " + ws.support.Phone + ".";
            main.showWorkstationNotice = true;
            ws.paths.NetUserStatus.clear();
            return;
        }
        Trace(ws, "OldSharing.txt does not exist");
        ws.Timers().StopNetworkTimers();
        const fs::path lastYears = ws.paths.WorkingDir.parent_path() / ws.dates.LastYearFolder;
        const fs::path lastYearsSharing = ResolveFileName(lastYears, kSharingFile);
        // An empty folder name would make the path the parent folder itself, so it is ruled out
        // here. The rename moves the file out of last year's folder and does not replace one
        // already in the working folder.
        if (!ws.dates.LastYearFolder.empty() && IsFile(lastYearsSharing)) {
            Trace(ws, "We found last year's sharing.txt");
            RenameNoReplace(lastYearsSharing, ws.paths.WorkingDir / std::string(kSharingFile));
        } else {
            Trace(ws, "Calling sub SetSharingPath");
            if (openSetUp)
                openSetUp(ws, false);
        }
        // The file itself is looked for, so the message covers both ways of getting one and is
        // left out when neither did.
        if (ws.WorkFileExists(kSharingFile))
            Tell(ws.platform, "Your sharing path has been set. Please relaunch the program.",
                 "VRS Networking", MsgIcon::Exclamation);
        Trace(ws, "User must re-launch VRS");
        EndProgram(ws);
    }
    // Here the whole word must match, apart from case, where RunRole looks at three letters.
    const std::string word = LowerAscii(sharing.roleWord);
    if (word == "publish") {
        // The file's word alone is not enough: the status held in the workspace must still say
        // publish before requests are applied.
        if (LowerAscii(ws.paths.NetUserStatus) == "publish") {
            main.caption += " - Publisher";
            Trace(ws, "Calling Sub CheckForRequests");
            ws.Sharing().CheckForRequests(ws);
            Trace(ws, "Returning from sub CheckForRequests");
        } else {
            main.workstationNotice = kPublisherNotActiveNotice;
        }
    } else if (word == "edit") {
        main.caption += " - Editor";
    } else if (word == "contribute") {
        main.caption += " - Contributor";
    } else {
        // An empty or unknown word also ends here, as the role with the fewest rights.
        main.caption += " - Subscriber";
        main.showWorkstationNotice = true;
    }
}

}  // namespace varsen
