/*
 * Copies a set of files into a backup folder in two phases, and later finishes or clears up what a
 * stopped copy left there. Each item's bytes are built in memory and written to a temporary; one
 * item given up keeps the whole set from being switched. The switch and the later settling share
 * one renaming step, which can be run again because a temporary already renamed is no longer
 * found. What one run leaves for the next lies in the folder itself, as the mark file and the
 * temporaries, so the mark must be written before the first rename and again after the last.
 */
#include "maintenance/MediaCopy.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/ActionWrites.h"
#include "base/FileSystem.h"
#include "base/RenameOver.h"
#include "base/SafeName.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempSuffix = ".tmp";

fs::path TempPathOf(const fs::path& folder, const std::string& name) {
    return folder / (name + std::string(kTempSuffix));
}

// The bytes the copy of `item` holds, from the source's bytes.
std::string CopyBytes(const MediaCopyItem& item, const std::string& source) {
    switch (item.kind) {
        case MediaCopyKind::Records: {
            // A length of 0 is taken as 1, which avoids a division by zero and copies every byte.
            // Otherwise a cut-off last record is dropped: 1000 bytes with length 300 give 3 whole
            // records, 900 bytes.
            const std::size_t length = item.recordLength == 0 ? 1 : item.recordLength;
            return source.substr(0, source.size() / length * length);
        }
        case MediaCopyKind::StudentsToEndMarker: {
            std::string copy;
            // Each record is appended before its name is looked at, so the end marker itself goes
            // into the copy. Without a marker all whole records are copied: 600 bytes give 512.
            for (std::size_t at = 0; at + kStudentRecordLength <= source.size(); at += kStudentRecordLength) {
                copy.append(source, at, kStudentRecordLength);
                const std::string_view name = std::string_view(source).substr(at, kStudentNameWidth);
                if (name.find(kEndMarkerName) != std::string_view::npos)
                    break;
            }
            return copy;
        }
        case MediaCopyKind::Lines: {
            std::vector<std::string> lines;
            std::size_t start = 0;
            // "a", CR LF, "b", LF, "c" gives three lines. A line break at the very end adds no
            // empty line, since `start` has then reached the size. A CR with no LF after it does
            // not split a line.
            while (start < source.size()) {
                const std::size_t nl = source.find('\n', start);
                std::size_t end = nl == std::string::npos ? source.size() : nl;
                // The test against `start` keeps an empty line from looking at the byte before it,
                // which at the start of the file does not exist.
                if (end > start && source[end - 1] == '\r')
                    --end;
                lines.emplace_back(source, start, end - start);
                if (nl == std::string::npos)
                    break;
                start = nl + 1;
            }
            return JoinCrlf(lines);
        }
    }
    return source;
}

// Writes one item's copy under its temporary name; 0 or a file error.
int WriteTemp(const fs::path& folder, const MediaCopyItem& item) {
    int error = kFileOk;
    const std::optional<std::string> source = ReadFileBytes(item.source, error);
    // No bytes must count as a failure even when no error number came with them: a 0 returned here
    // would be taken for a written copy.
    if (!source)
        return error == kFileOk ? kFileIoError : error;
    return WriteFileAtomic(TempPathOf(folder, item.targetName), CopyBytes(item, *source));
}

bool FolderReachable(const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
}

constexpr std::string_view kSwitching = "switching";
constexpr std::string_view kComplete = "complete";

// "<name>.dat.tmp": the temporary of a data file's copy.
bool IsDataFileName(const std::string& tempName) {
    // The name must end in the suffix, which the caller checks first; a shorter one would make the
    // subtraction wrap. "x.dat.tmp" passes, while "x.txt.tmp" and a bare ".dat.tmp" do not.
    const std::string name = tempName.substr(0, tempName.size() - kTempSuffix.size());
    return name.size() > 4 && (name.ends_with(".dat") || name.ends_with(".DAT") || name.ends_with(".Dat"));
}

// The mark's state line and the names after it; none without a mark.
std::vector<std::string> MarkLines(const fs::path& folder) {
    // Callers must test for an empty list before they use the state at index 0 or the names from
    // index 1 on.
    return ReadTextLines(ResolveFileName(folder, kBackupSetMarkFile)).value_or(std::vector<std::string>{});
}

int WriteMark(const fs::path& folder, std::string_view state, const std::vector<std::string>& names) {
    std::vector<std::string> lines{std::string(state)};
    lines.insert(lines.end(), names.begin(), names.end());
    return WriteTextFileAtomic(ResolveFileName(folder, kBackupSetMarkFile), lines);
}

// Each temporary that is still there takes its name; the names that failed.
std::vector<std::string> SwitchTemps(const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<std::string> failed;
    for (const std::string& name : names) {
        const fs::path temp = TempPathOf(folder, name);
        // A missing temporary is no failure: it is what a rename done before an interruption
        // leaves behind.
        if (PathExists(temp) && RenameOver(temp, ResolveFileName(folder, name)) != kFileOk)
            failed.push_back(name);
    }
    // When the folder cannot be synced, it is not known which renames reached the disk, so every
    // name is reported.
    if (SyncFolder(folder) != kFileOk && failed.empty())
        failed = names;
    return failed;
}

// Goes over all items, also those whose temporary was never written, so it can be called at any
// point before the switch.
void RemoveTemps(const fs::path& folder, const std::vector<MediaCopyItem>& items) {
    for (const MediaCopyItem& item : items)
        RemoveFile(TempPathOf(folder, item.targetName));
}

}  // namespace

MediaCopyResult CopyToMedia(const fs::path& mediaFolder, const std::vector<MediaCopyItem>& items,
                            const std::function<MediaErrorChoice(const MediaCopyError&)>& onError,
                            const std::function<void(std::size_t)>& onFile) {
    const WriteKindForTesting switched(WriteKind::CopySwitch);
    MediaCopyResult result;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MediaCopyItem& item = items[i];
        if (onFile)
            onFile(i);
        while (true) {
            // Tested anew on each try, so a folder that has come back is noticed after Retry.
            const bool reachable = FolderReachable(mediaFolder);
            const int error = reachable ? WriteTemp(mediaFolder, item) : kPathNotFound;
            if (error == kFileOk) {
                ++result.copied;
                break;
            }
            // Without a callback a failure ends the copy.
            const MediaErrorChoice choice =
                onError ? onError({item.targetName, error, !reachable}) : MediaErrorChoice::Abort;
            if (choice == MediaErrorChoice::Retry)
                continue;
            if (choice == MediaErrorChoice::Abort || !reachable) {
                RemoveTemps(mediaFolder, items);
                result.outcome = MediaCopyOutcome::Aborted;
                return result;
            }
            // The remaining items are still tried, although the set can no longer be switched, so
            // that `failed` names every file given up.
            result.failed.push_back(item.targetName);
            break;
        }
    }
    if (!result.failed.empty()) {
        RemoveTemps(mediaFolder, items);
        result.outcome = MediaCopyOutcome::Incomplete;
        return result;
    }
    // Every copy is whole: now they replace the previous backup, under a mark
    // that lets the next start finish the switch should the program stop in it.
    std::vector<std::string> names;
    for (const MediaCopyItem& item : items)
        names.push_back(item.targetName);
    // Nothing has been renamed yet if this fails, so the temporaries can go and the previous files
    // stay. `switchFailed` remains false, which selects the matching text in IncompleteBackupText.
    if (int error = WriteMark(mediaFolder, kSwitching, names); error != kFileOk) {
        RemoveTemps(mediaFolder, items);
        result.failed = names;
        result.outcome = MediaCopyOutcome::Incomplete;
        return result;
    }
    result.failed = SwitchTemps(mediaFolder, names);
    // After a failed rename the temporaries are kept and the mark still says "switching", so that
    // SettleBackupSet can try again. A final mark that cannot be written counts as a failed switch
    // too.
    if (result.failed.empty() && WriteMark(mediaFolder, kComplete, names) != kFileOk)
        result.failed.push_back(std::string(kBackupSetMarkFile));
    // Failures of the copying phase have returned above, so `failed` holds only those of the
    // switch here.
    result.switchFailed = !result.failed.empty();
    result.outcome = result.failed.empty() ? MediaCopyOutcome::Complete : MediaCopyOutcome::Incomplete;
    return result;
}

std::string PreviousBackupQuestion(const fs::path& folder) {
    return "There is a copy of VRS data in " + PathShown(folder) +
           " already. It will be replaced by this backup. Shall we proceed?";
}

std::string IncompleteBackupText(const fs::path& folder, const MediaCopyResult& result, bool earlier) {
    std::string failed;
    for (const std::string& name : result.failed)
        failed += (failed.empty() ? "" : ", ") + name;
    const std::string name = PathShown(folder);
    // Tested first, because `earlier` says nothing useful once files have begun to be replaced.
    if (result.switchFailed)
        return "Backup incomplete: " + failed + " could not be put in place in " + name +
               ". The backup there now mixes files of two backups: do not restore from it; back up again.";
    return "Backup incomplete: " + failed + " could not be copied into " + name + ". " +
           (earlier ? "The earlier backup there was kept as it was." : "No backup was made there.");
}

std::vector<std::string> BackupSetNames(const fs::path& folder) {
    const std::vector<std::string> mark = MarkLines(folder);
    // An empty mark is returned as it is, since begin() + 1 would lie past its end.
    return mark.empty() ? mark : std::vector<std::string>(mark.begin() + 1, mark.end());
}

BackupSetState SettleBackupSet(const fs::path& folder) {
    const WriteKindForTesting switched(WriteKind::CopySwitch);
    if (!FolderReachable(folder))
        return BackupSetState::Complete;
    const std::vector<std::string> mark = MarkLines(folder);
    // The names come from a file in the folder and become paths to rename, so all are checked
    // before the first is used. One bad name stops everything, also under a "complete" mark.
    if (!mark.empty() && !std::all_of(mark.begin() + 1, mark.end(), IsPlainName))
        return BackupSetState::Damaged;
    if (!mark.empty() && mark[0] == kSwitching) {
        const std::vector<std::string> names(mark.begin() + 1, mark.end());
        // With a, b and c marked and a stop after a, a's temporary is gone and is passed over, b
        // and c are renamed, and the mark is completed. If a step fails, the mark stays
        // "switching" for the next call.
        if (!SwitchTemps(folder, names).empty() || WriteMark(folder, kComplete, names) != kFileOk)
            return BackupSetState::Broken;
        return BackupSetState::Complete;
    }
    // A copy that never reached its switch: its temporaries are all it left.
    std::error_code ec;
    std::vector<fs::path> left;
    // Paths are gathered first and removed after the walk, so the folder does not change under the
    // iterator. An error ends the walk, and what was gathered until then is still removed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length and suffix are tested before IsDataFileName, which relies on them. Other
        // files ending in ".tmp" are left alone.
        if (name.size() > kTempSuffix.size() && name.ends_with(kTempSuffix) && IsDataFileName(name))
            left.push_back(it->path());
    }
    for (const fs::path& path : left)
        RemoveFile(path);
    return BackupSetState::Complete;
}

}  // namespace varsen
