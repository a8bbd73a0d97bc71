#pragma once
// The backups and restores the utilities window makes on demand: onto the
// removable medium or into a weekday folder of the working folder, and the
// restore from either, which first stores the current files in
// "Temp Delete Me" and then hands over to the data file verification window.
// Every copy goes through CopyToMedia (MediaCopy.h): a backup that fails
// leaves the previous one as it was.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varsen {

struct Workspace;

// Each restore first stores the current files in a folder of its own, this
// name followed by the date and time of the restore.
inline constexpr std::string_view kRestoreSafetyFolder = "Temp Delete Me";

enum class BackupMedium { External, Internal };
enum class BackupDirection { BackUp, Restore };

// The folder of the working folder that the internal backup of a weekday goes to.
std::string WeekdayBackupFolder(std::chrono::weekday day);

// The folders of the working folder that hold backups: the weekday folders
// and the restores' safety folders, as far as they exist.
std::vector<std::filesystem::path> BackupFoldersOf(const std::filesystem::path& workingDir);

// The message for a file error of a backup or restore into `folder`: disk
// full, folder not reachable and permission denied each have theirs.
std::string BackupErrorText(int error, const std::string& file, const std::filesystem::path& folder);

struct BackupRun {
    bool showWindowAgain = false;  // halted by the user or by an error: the utilities window comes back
    int fileError = 0;             // the error told to the user
    long filesCounted = 0;
    std::string summary;  // what the frame's text box shows afterwards
};

// "OK" of the backup frame: the chosen action, the files closed first and,
// once it is done (or failed, or was halted), opened again without their
// checks, which starts the timers again. `mainCaption` is written into
// date.dat by the backups.
BackupRun RunBackupAction(Workspace& ws, BackupMedium medium, BackupDirection direction,
                          const std::string& mainCaption);

}  // namespace varsen
