/*
 * Keeps the folder that backups go to: one path in ws.paths.RemovableFolder, mirrored as a line of
 * text in a file of the base folder. Reading the setting fills the path, and asking the user
 * replaces both path and file. The preparing step and the same-disk warning then work from the
 * path in memory, so it has to be set before either is called.
 */
#include "maintenance/BackupFolder.h"

#include <sys/stat.h>

#include <system_error>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "store/Workspace.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderTitle = "Backup Folder";

}  // namespace

// Only the first line counts, trimmed; a file that is unreadable, empty or blank there leaves
// RemovableFolder as it was.
void ReadBackupFolderSetting(Workspace& ws) {
    const auto lines = ReadTextLines(ws.BaseFile(kBackupFolderFile));
    if (lines && !lines->empty() && !TrimBlanks(lines->front()).empty())
        ws.paths.RemovableFolder = TrimBlanks(lines->front());
}

// The path in memory changes before the write, so it holds for this run whatever the returned
// write result says.
int RememberBackupFolder(Workspace& ws, const fs::path& folder) {
    ws.paths.RemovableFolder = folder;
    return WriteTextFileAtomic(ws.BaseFile(kBackupFolderFile), {FolderText(folder)});
}

// Compares the device numbers stat reports; a path that cannot be examined, such as a missing
// folder, gives false.
bool OnSameDisk(const fs::path& a, const fs::path& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

BackupFolderReady PrepareBackupFolder(Workspace& ws) {
    const fs::path folder = ws.paths.RemovableFolder;
    const std::string name = PathShown(folder);
    if (!IsFolder(folder)) {
        // A stick that is not inserted looks the same: the user decides.
        if (Ask(ws.platform, {"The backup folder " + name +
                                  " does not exist. If it is on a USB stick, insert the stick and click No. "
                                  "Make the folder now?",
                              kFolderTitle, MsgButtons::YesNo, MsgIcon::Question, 1}) != MsgAnswer::Yes)
            return BackupFolderReady::Declined;
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The error_code overload reports failure without throwing, and the folder is looked up
        // again before Ready can be returned.
        if (ec || !IsFolder(folder)) {
            Tell(ws.platform,
                 "The backup folder " + name + " could not be made (" +
                     FileErrorText(FileErrorFromErrno(ec.value())) + ").",
                 kFolderTitle, MsgIcon::Exclamation);
            return BackupFolderReady::NotMade;
        }
    }
    return BackupFolderReady::Ready;
}

std::string SameDiskWarning(const Workspace& ws) {
    const fs::path& folder = ws.paths.RemovableFolder;
    if (ws.paths.WorkingDir.empty() || !OnSameDisk(folder, ws.paths.WorkingDir))
        return {};
    return "\r\rPlease note: " + PathShown(folder) +
           " lies on the same disk as your data, so a failing disk takes the backup with it. Choose a folder "
           "on a USB stick in the Back Up / Restore frame of the utilities window to keep a copy apart.";
}

std::optional<fs::path> AskForBackupFolder(Workspace& ws) {
    const std::optional<std::string> typed =
        AskText(ws.platform, {"Type the folder to back up into (for a USB stick, the folder where it is "
                              "mounted):",
                              kFolderTitle, FolderText(ws.paths.RemovableFolder), false, true});
    // No answer and a blank one both leave the remembered folder untouched; existence is not
    // tested here but in PrepareBackupFolder.
    if (!typed || TrimBlanks(*typed).empty())
        return std::nullopt;
    const fs::path folder = TrimBlanks(*typed);
    RememberBackupFolder(ws, folder);
    return folder;
}

}  // namespace varsen
