/*
 * Finds a copy of the student file that serves a caller's purpose and settles whether it may be
 * used. FirstCopyThat puts the safety-net copy and then the daily backups to the caller's test;
 * TakeFromCopyWanted asks the user about a backup but lets the safety-net copy through unasked.
 */
#include "store/opening/StudentFileCopies.h"

#include <vector>

#include "base/FileSystem.h"
#include "base/WorkFiles.h"
#include "store/Workspace.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen {

namespace {

// Reads a copy when it is there; nullopt otherwise.
std::optional<StudentsCopy> ReadCopy(const Workspace& ws, std::string file, std::string shown) {
    if (!ws.WorkFileExists(file))
        return std::nullopt;
    // A copy that is there but cannot be read counts as missing, so the search goes on to the next
    // one.
    std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(file));
    if (!bytes)
        return std::nullopt;
    return StudentsCopy{std::move(file), std::move(shown), std::move(*bytes)};
}

}  // namespace

bool StudentsCopy::IsSpare() const {
    return file == kSafeNetFile;
}

std::string StudentsCopy::Described() const {
    return IsSpare() ? shown + ", the copy of the student file taken when the program last started" : shown;
}

std::optional<StudentsCopy> FirstCopyThat(const Workspace& ws,
                                          const std::function<bool(const StudentsCopy&)>& serves) {
    if (auto spare = ReadCopy(ws, std::string(kSafeNetFile), std::string(kSafeNetFile));
        spare && serves(*spare))
        return spare;
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);
    // Runs from the end of the list to its start, reading each backup only when its turn comes, so
    // the ones after the first accepted are never loaded.
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        auto backup = ReadCopy(ws, SlotFile(it->slot, kDailyStudentBackupSuffix),
                               "the " + it->slot + " backup of " + it->date);
        if (backup && serves(*backup))
            return backup;
    }
    return std::nullopt;
}

bool TakeFromCopyWanted(Workspace& ws, const StudentsCopy& copy, const std::string& question) {
    if (copy.IsSpare())
        return true;
    return Ask(ws.platform, {question, std::string(kRepairTitle), MsgButtons::YesNo, MsgIcon::Question, 0}) ==
           MsgAnswer::Yes;
}

}  // namespace varsen
