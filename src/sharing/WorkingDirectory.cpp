/*
 * Moves the program to another working folder, copies its data set elsewhere and makes new
 * folders. The two moves, ChangeDirectory and SetDefaultDirectory, share one order: stop the
 * network timers, close the record files, write the pointer file, then leave the session, because
 * the new folder takes effect at the next launch. When the pointer file cannot be written, both
 * tell the user and open the files again. CopyDataBaseTo closes and reopens the files around its
 * copy in the same way but leaves the pointer file alone.
 */
#include "sharing/WorkingDirectory.h"

#include <system_error>

#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/PointerFile.h"
#include "store/Workspace.h"
#include "store/formats/SharingFile.h"

namespace varsen {

const char* const kNetworkFolderWarning =
    "Use caution when setting up a working directory on a network. When two users run the program on "
    "the same data files at the same time, the data are corrupted. On a network, give each user a working "
    "directory on the computer's own drive instead, and publish copies to the network and fetch them from "
    "it before and after each run.";

namespace {

constexpr const char* kDirectoryChanged = "Directory changed relaunch program.";
constexpr const char* kSharingPathHere =
    "A SHARING path exists to this directory. You should not set your working directory to the same "
    "location as your sharing directory.";

// The working folder the pointer file names; the running one when the
// pointer file cannot be read.
std::filesystem::path PointedWorkingFolder(const Workspace& ws) {
    const PointerFileContents pointer = ReadPointerFile(ws);
    // An empty folder name is treated like a read error, so the caller gets the running folder and
    // not an empty path.
    if (pointer.error != kFileOk || pointer.workingFolder.empty())
        return ws.paths.WorkingDir;
    return pointer.workingFolder;
}

// openFiles may be unset; then the files stay closed and nothing is told.
void ReopenFiles(Workspace& ws) {
    if (ws.openFiles)
        ws.openFiles(ws, OpenMode::SkipCheck);
}

void TellPointerNotWritten(Workspace& ws, int error) {
    Tell(ws.platform, "The working directory could not be changed (" + FileErrorText(error) + ").", "VRS",
         MsgIcon::Exclamation);
}

}  // namespace

bool IsNetworkFolder(const std::filesystem::path& folder) {
#if defined(__linux__)
    struct statfs info {};
    // A folder that statfs cannot examine, such as one that does not exist, counts as local and
    // brings no warning.
    if (statfs(folder.c_str(), &info) != 0)
        return false;
    // Where f_type is a signed 32-bit number, 0xFF534D42 is held as a negative value; the cast to
    // unsigned long brings it back, so that it matches its label.
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
        case 0x73757245UL:  // Coda
        case 0x5346414FUL:  // AFS
        case 0x564CUL:      // NCP
        case 0x00C36400UL:  // Ceph
            return true;
        default:
            return false;
    }
#else
    (void)folder;
    // Other platforms have no test here, so WarnWhenNetworkFolder stays silent on them.
    return false;
#endif
}

void WarnWhenNetworkFolder(Workspace& ws, const std::filesystem::path& folder) {
    if (IsNetworkFolder(folder))
        Tell(ws.platform, kNetworkFolderWarning, "Warning !!!", MsgIcon::Exclamation);
}

void ChangeDirectory(Workspace& ws, const std::filesystem::path& chosen) {
    const SharingFileContents sharing = ReadSharingFile(ws.paths.WorkingDir);
    // This check comes before the timers and files are touched, so a refusal leaves the session as
    // it was. A sharing file that cannot be read, or one without a path, gives nothing to compare
    // and lets the change go on.
    if (sharing.error == kFileOk && !sharing.sharedPath.empty() && SameFolder(sharing.sharedPath, chosen)) {
        Tell(ws.platform, kSharingPathHere);
        return;
    }
    ws.Timers().StopNetworkTimers();
    CloseAllFiles(ws);
    if (const int error = WritePointerFile(ws, chosen); error != kFileOk) {
        TellPointerNotWritten(ws, error);
        ReopenFiles(ws);
        return;
    }
    ws.Windows().ShowTimedNotice(ws, kDirectoryChanged);
    CloseAllFiles(ws);
    // The name has to be set before SignOffSharing runs, or the sign-off would not find the "shut
    // down" mode in the settings.
    ws.settings.SchoolName = "shut down";
    ws.Sharing().SignOffSharing(ws);
}

bool OffersDefaultDirectory(const Workspace& ws) {
    // Compares the folder this session runs in, whereas CopyDataBaseTo starts from the one the
    // pointer file names.
    return !SameFolder(ws.paths.WorkingDir, ws.DefaultWorkingDir());
}

void SetDefaultDirectory(Workspace& ws) {
    ws.Timers().StopNetworkTimers();
    const std::filesystem::path folder = ws.DefaultWorkingDir();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false without an error when the folder is there already, so its
    // result says nothing about failure. The error code and the directory test decide instead.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        Tell(ws.platform, "The folder " + PathShown(folder) + " could not be made.", "VRS",
             MsgIcon::Exclamation);
        return;
    }
    const MsgAnswer answer =
        Ask(ws.platform, {"You are changing the working directory path to: " + PathShown(folder),
                          "Please Note:", MsgButtons::OkCancel, MsgIcon::None, 0});
    if (answer != MsgAnswer::Ok)
        return;
    // The files are closed only after the user has agreed, so Cancel leaves them open and the
    // pointer file unchanged.
    CloseAllFiles(ws);
    if (const int error = WritePointerFile(ws, folder); error != kFileOk) {
        TellPointerNotWritten(ws, error);
        ReopenFiles(ws);
        return;
    }
    Tell(ws.platform, "Now relaunch your program");
    EndProgram(ws);
}

bool CopyDataBaseTo(Workspace& ws, const std::filesystem::path& chosen) {
    const std::filesystem::path source = PointedWorkingFolder(ws);
    if (SameFolder(source, chosen)) {
        // A data set copied onto itself would be cut short by its own copy.
        Tell(ws.platform, "This is the working directory: its data base is here already.");
        return false;
    }
    // Only the student file is looked for: its presence stands for a whole data set and brings the
    // question.
    if (FileExistsCi(chosen, kStudentFile)) {
        const MsgAnswer answer =
            Ask(ws.platform, {"VRS data already exists in this directory. Is it safe to write over it?",
                              "Copy Data to " + ShownName((chosen / std::string(kStudentFile)).string()),
                              MsgButtons::YesNo, MsgIcon::Question, 0});
        if (answer != MsgAnswer::Yes)
            return false;
    }
    CloseAllFiles(ws);
    ws.Fetch().CopyDataFiles(ws, source, chosen);
    ReopenFiles(ws);
    return true;
}

std::optional<std::filesystem::path> NewFolder(Workspace& ws, const std::filesystem::path& chosen) {
    const std::optional<std::string> answer =
        AskText(ws.platform, {"Enter Folder Name", "VRS", "", false, true});
    // Cancel and an empty name end the same way, without a message.
    if (!answer || answer->empty())
        return std::nullopt;
    const std::string& name = *answer;
    // One folder inside the chosen one: no separator, no "." or "..".
    const std::optional<std::filesystem::path> inside = JoinInside(chosen, name);
    if (!inside) {
        Tell(ws.platform,
             "Please enter the name of one folder: without \"/\" or \"\\\", and not \".\" or \"..\".",
             "New Folder", MsgIcon::Exclamation);
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path existing = ResolveFileName(chosen, name);
    // The path that ResolveFileName found is returned here, not the one joined from the typed
    // name, so the window goes on to the folder that really exists.
    if (std::filesystem::is_directory(existing, ec)) {
        Tell(ws.platform, "A folder with this name already exists");
        return existing.lexically_normal();
    }
    // create_directory also returns false, with no error set, when the directory exists already.
    // Testing both lets through only a folder made by this call.
    if (!std::filesystem::create_directory(*inside, ec) || ec) {
        Tell(ws.platform,
             "The folder " + PathShown(*inside) + " could not be made (" +
                 FileErrorText(FileErrorFromErrno(ec.value())) + ").",
             "New Folder", MsgIcon::Exclamation);
        return std::nullopt;
    }
    return inside->lexically_normal();
}

}  // namespace varsen
