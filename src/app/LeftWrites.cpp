#include "app/LeftWrites.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>

#include "base/FileSystem.h"
#include "base/NetRole.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "entry/NotesStore.h"
#include "groups/PhoneDialer.h"
#include "maintenance/BackupTools.h"
#include "maintenance/MediaCopy.h"
#include "sharing/FolderClock.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace {

namespace fs = std::filesystem;

// Another workstation's clock may run behind this one's: a temporary file
// it is writing this moment could look older than this program's start.
constexpr auto kSharedFolderMargin = std::chrono::minutes(10);

struct WrittenFolder {
    fs::path path;
    bool notes = false;   // holds notes: a key with two note files is settled too
    bool shared = false;  // other workstations write it too
    bool backup = false;  // holds a backup set, whose switch a stopped backup may have left
};

std::vector<WrittenFolder> WrittenFolderList(const Workspace& ws) {
    std::vector<WrittenFolder> folders;
    // The few folders named by settings may coincide with each other or with
    // the working folder, which the opening of the record files clears.
    std::vector<fs::path> named{ws.paths.WorkingDir};
    auto addNamed = [&](const fs::path& path, bool notes, bool shared, bool backup = false) {
        if (!IsFolder(path) ||
            std::any_of(named.begin(), named.end(), [&](const fs::path& n) { return SameFolder(n, path); }))
            return;
        named.push_back(path);
        folders.push_back({path, notes, shared, backup});
    };
    const NetRole role = NetRoleOf(ws.paths.NetUserStatus);
    if (RightsOf(role).writesNotes) {
        const bool sharedNotes = !ws.paths.SharingPath.empty();
        if (!sharedNotes || role != NetRole::NetworkDown) {
            // A notes folder that a link leads out of the shared folder is
            // not cleared: its files are not the shared folder's.
            const fs::path notes = YearNotesFolder(ws);
            std::error_code ec;
            if (NotesFolderLinkFree(ws, notes)) {
                addNamed(notes, true, sharedNotes);
                if (IsFolder(notes)) {
                    for (fs::directory_iterator it(notes, ec), end; !ec && it != end; it.increment(ec)) {
                        std::error_code entryEc;
                        if (it->is_directory(entryEc) && NotesFolderLinkFree(ws, it->path()))
                            folders.push_back({it->path(), true, sharedNotes});
                    }
                }
            }
        }
        addNamed(ws.WorkFile(kPrivateNotesFolder), true, false);
    }
    // The publisher's copy of the shared notes and its students' folders.
    const fs::path mirror = ws.WorkFile(kNetNotesFolder);
    if (IsFolder(mirror)) {
        addNamed(mirror, true, false);
        std::error_code ec;
        for (fs::directory_iterator it(mirror, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code entryEc;
            if (it->is_directory(entryEc) && !it->is_symlink(entryEc))
                folders.push_back({it->path(), true, false});
        }
    }
    // Last year's folder beside this one, which the new year's installation
    // and the bump-up write.
    if (!ws.dates.LastYearFolder.empty() && !ws.paths.WorkingDir.empty())
        addNamed(
            ResolveFileName(fs::path(FolderText(ws.paths.WorkingDir)).parent_path(), ws.dates.LastYearFolder),
            false, false);
    addNamed(fs::path(ws.settings.PhotoFolder), false, false);
    addNamed(ws.WorkFile(kPrintoutsFolderName), false, false);
    if (!ws.paths.WebPath.empty())
        addNamed(fs::path(ws.paths.WebPath), false, true);
    if (!ws.paths.WorkingDir.empty())
        addNamed(DialerFolder(ws.paths.WorkingDir), false, false);
    addNamed(ws.paths.BasePath, false, false);
    // The backups: the backup folder, the weekday folders and the restores' safety folders.
    addNamed(ws.paths.RemovableFolder, false, false, true);
    for (const fs::path& folder : BackupFoldersOf(ws.paths.WorkingDir))
        addNamed(folder, false, false, true);
    return folders;
}

// The publisher alone copies the exceptions file into the shared folder; a
// copy killed part way leaves its temporary file there, which no other
// workstation clears. One that has stood for the stale age on the shared
// folder's clock is left: a copy takes a moment, and a publisher that was
// bumped off may still be closing. Returns how many went.
int ClearLeftExceptionsCopies(const Workspace& ws) {
    const NetRole role = NetRoleOf(ws.paths.NetUserStatus);
    if (ws.paths.SharingPath.empty() || !RightsOf(role).keepsChanges || role == NetRole::NetworkDown)
        return 0;
    int removed = 0;
    for (const fs::path& temp : AtomicWriteTempFiles(fs::path(ws.paths.SharingPath))) {
        if (LowerAscii(AtomicWriteTargetName(temp.filename().string())) != kExceptionsFile)
            continue;
        const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(temp, FileStamp::Written);
        if (age && *age > StaleHoldAge() && RemoveFile(temp) == kFileOk)
            ++removed;
    }
    return removed;
}

}  // namespace

std::vector<fs::path> WrittenFolders(const Workspace& ws) {
    std::vector<fs::path> paths;
    for (const WrittenFolder& folder : WrittenFolderList(ws))
        paths.push_back(folder.path);
    return paths;
}

void ClearLeftWrites(Workspace& ws) {
    if (const int removed = ClearLeftExceptionsCopies(ws); removed > 0) {
        AppendEvent(ws, "ClearLeftWrites: removed" + NumberText(removed) + " temporary files of unfinished " +
                            std::string(kExceptionsFile) + " copies in " + ws.paths.SharingPath);
    }
    const fs::file_time_type start = ProgramStartTime();
    for (const WrittenFolder& folder : WrittenFolderList(ws)) {
        const fs::file_time_type before = folder.shared ? start - kSharedFolderMargin : start;
        NotesFolderSettled settled;
        if (folder.notes)
            settled = SettleNotesFolder(folder.path, before);
        else
            settled.tempFilesRemoved = RemoveLeftTempFiles(folder.path, before);
        const BackupSetState set = folder.backup ? SettleBackupSet(folder.path) : BackupSetState::Complete;
        if (set == BackupSetState::Broken)
            AppendEvent(ws, "ClearLeftWrites: the backup in " + FolderText(folder.path) +
                                " was stopped while its files were put in place and could not be finished");
        else if (set == BackupSetState::Damaged)
            AppendEvent(ws, "ClearLeftWrites: the mark of the backup in " + FolderText(folder.path) +
                                " names files outside it; nothing of it was switched");
        if (settled.tempFilesRemoved > 0) {
            AppendEvent(ws, "ClearLeftWrites: removed" + NumberText(settled.tempFilesRemoved) +
                                " temporary files of unfinished writes in " + FolderText(folder.path));
        }
        for (const fs::path& aside : settled.setAside) {
            AppendEvent(ws, "ClearLeftWrites: a note of " + FolderText(folder.path) +
                                " had a newer one of the same key; kept as " + aside.filename().string());
        }
    }
}

}  // namespace varsen
