#pragma once
// The folder the backups onto removable media go to: a USB stick's mount
// point, or any folder the user chose. It is remembered in the program
// folder, made when missing once the user agrees, and the user is warned
// when it lies on the disk of the working folder, where a backup is lost
// with the data it should save.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

struct Workspace;

// The program folder's file that names the backup folder (one line).
inline constexpr std::string_view kBackupFolderFile = "removablepath";

// Reads the remembered backup folder into ws.paths.RemovableFolder (the
// default folder stays when none is remembered).
void ReadBackupFolderSetting(Workspace& ws);

// Makes `folder` the backup folder and remembers it. Returns 0 or the file
// error that kept it from being remembered (it is used all the same).
int RememberBackupFolder(Workspace& ws, const std::filesystem::path& folder);

// True when both paths lie on one disk (the same device).
bool OnSameDisk(const std::filesystem::path& a, const std::filesystem::path& b);

enum class BackupFolderReady { Ready, Declined, NotMade };

// Before a backup into the backup folder: a missing folder is made when the
// user agrees.
BackupFolderReady PrepareBackupFolder(Workspace& ws);

// The warning added to what a backup tells when the backup folder lies on
// the working folder's own disk; "" when it does not.
std::string SameDiskWarning(const Workspace& ws);

// Asks for another backup folder (the current one offered); nullopt when the
// user cancels. The folder chosen is remembered.
std::optional<std::filesystem::path> AskForBackupFolder(Workspace& ws);

}  // namespace varsen
