#pragma once
// Copying data files onto removable media so that the backup already there
// is never lost to a copy that fails part way: every file is first written
// under a temporary name beside its target ("<name>.tmp"), and only when
// every file of the set is written do the copies take their names, replacing
// the previous backup. A set with a file that could not be copied leaves the
// previous backup as it was and its temporary files removed.
//
// The switch itself is a handful of renames, and a program stopped among
// them would leave a set of two days. So the folder's mark file
// ("backupset.txt") says "switching" and names the files before the first
// rename and "complete" after the last; SettleBackupSet, run at the next
// start and before a set is used, finishes a switch so marked and clears the
// temporary files of a copy that never switched.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace varsen {

// How a file is copied.
enum class MediaCopyKind {
    // Every whole record of the given length, to the same record numbers.
    Records,
    // Student records (256 bytes) up to and including the first whose name
    // holds "zzz zzz"; records after that end marker stay behind.
    StudentsToEndMarker,
    // Line by line, every line ended by CR LF.
    Lines,
};

struct MediaCopyItem {
    std::filesystem::path source;
    std::string targetName;  // the file's name in the media folder
    MediaCopyKind kind = MediaCopyKind::Lines;
    std::size_t recordLength = 0;  // for Records
};

// What the user chose when a file could not be copied.
enum class MediaErrorChoice { Abort, Retry, Ignore };

struct MediaCopyError {
    std::string file;            // the item's target name
    int error = 0;               // the file error number
    bool driveNotReady = false;  // the media folder itself cannot be reached
};

enum class MediaCopyOutcome {
    Complete,    // every file copied; the previous backup replaced
    Incomplete,  // a failure was ignored: the previous backup kept whole
    Aborted,     // stopped by the user, or Ignore with no media to write to
};

struct MediaCopyResult {
    MediaCopyOutcome outcome = MediaCopyOutcome::Aborted;
    std::vector<std::string> failed;  // target names that could not be copied
    std::size_t copied = 0;           // files written (all of them when Complete)
    bool switchFailed = false;        // the copies were whole but could not all take their names
};

// Copies `items` into `mediaFolder`. On a failure `onError` chooses: Retry
// copies the file again, Ignore passes over it (or, when the media folder
// cannot be reached, ends the copy as Abort does), Abort ends the copy.
// `onFile`, when given, is told the index of each item as its copy begins.
MediaCopyResult CopyToMedia(const std::filesystem::path& mediaFolder, const std::vector<MediaCopyItem>& items,
                            const std::function<MediaErrorChoice(const MediaCopyError&)>& onError,
                            const std::function<void(std::size_t)>& onFile = {});

// The question before a backup replaces the one in `folder`.
std::string PreviousBackupQuestion(const std::filesystem::path& folder);
// Told when the user declines it.
inline constexpr std::string_view kBackupHaltedText =
    "Please insert another USB stick or choose another backup folder, and try back up again.";

// What is on the disk after a copy that did not complete: the earlier backup
// kept whole (`earlier`: there was one), none made, or a set the switch
// could not finish.
std::string IncompleteBackupText(const std::filesystem::path& folder, const MediaCopyResult& result,
                                 bool earlier);

// The mark of a backup folder's set.
inline constexpr std::string_view kBackupSetMarkFile = "backupset.txt";

enum class BackupSetState {
    Complete,  // marked whole (or a set of an earlier version, without a mark)
    Broken,    // a switch could not be finished: the set is of two days
    Damaged,   // the mark names a file outside its folder: nothing of it was switched
};

// Finishes a switch a stopped program left (the temporaries take their
// names, the mark says "complete"), or clears the temporaries of a copy
// that never switched. A folder that cannot be reached is left alone. A
// mark that names anything but plain names of the folder's own files is
// damaged: nothing is switched or cleared, and the set is not to be
// restored from until a backup writes its mark again.
BackupSetState SettleBackupSet(const std::filesystem::path& folder);

// The files the mark of the backup in `folder` names; none when it has no mark.
std::vector<std::string> BackupSetNames(const std::filesystem::path& folder);

}  // namespace varsen
