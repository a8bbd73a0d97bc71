/*
 * Builds the list of copies without touching the disk for their contents, then reads them one at a
 * time until a caller's test accepts one. The accepted copy carries its bytes out with it, and
 * whether to use it is a separate step that may ask the user.
 */
#include "store/opening/RecordFileCopies.h"

#include <utility>

#include "base/Cp1252.h"
#include "base/FileSystem.h"
#include "store/Workspace.h"
#include "store/opening/DailyBackupSets.h"

namespace varsen {

std::string RecordFileCopy::Described() const {
    return IsSpare() ? shown + ", " + std::string(spareIs) : shown;
}

std::string RecordFileCopy::ShownFirst() const {
    std::string text = shown;
    if (!text.empty())
        text[0] = UpperCp1252(text[0]);
    return text;
}

std::vector<RecordFileCopy> CopiesNewestFirst(const Workspace& ws, const CopiesOf& of) {
    std::vector<RecordFileCopy> copies;
    copies.push_back({std::string(of.spare), std::string(of.spare), {}, of.spareIs});
    const std::vector<BackupEntry> backups = ListDailyBackups(ws);
    // Walked from the back, so the last backup listed comes right after the spare.
    for (auto it = backups.rbegin(); it != backups.rend(); ++it)
        copies.push_back(
            {SlotFile(it->slot, of.backupSuffix), "the " + it->slot + " backup of " + it->date, {}, {}});
    return copies;
}

bool ReadCopy(const Workspace& ws, RecordFileCopy& copy) {
    if (!ws.WorkFileExists(copy.file))
        return false;
    std::optional<std::string> bytes = ReadFileBytes(ws.WorkFile(copy.file));
    if (!bytes)
        return false;
    // Reached only after a full read, so a failed one leaves the bytes as they were.
    copy.bytes = std::move(*bytes);
    return true;
}

std::optional<RecordFileCopy> FirstCopyThat(const Workspace& ws, const CopiesOf& of,
                                            const std::function<bool(const RecordFileCopy&)>& serves) {
    for (RecordFileCopy& copy : CopiesNewestFirst(ws, of)) {
        // The read must come first, since the test looks at the bytes. The copy is a reference
        // into the list, so without the move its bytes would be duplicated.
        if (ReadCopy(ws, copy) && serves(copy))
            return std::move(copy);
    }
    return std::nullopt;
}

bool TakeFromCopyWanted(Workspace& ws, const RecordFileCopy& copy, const std::string& question) {
    if (copy.IsSpare())
        return true;
    return Ask(ws.platform, {question, std::string(kRepairTitle), MsgButtons::YesNo, MsgIcon::Question, 0}) ==
           MsgAnswer::Yes;
}

}  // namespace varsen
