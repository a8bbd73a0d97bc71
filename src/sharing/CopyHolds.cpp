/*
 * Lets the users of a shared folder take turns at copying by means of empty marker files. A user's
 * marker path comes from their id, and that path serves both to post the marker and to leave it
 * out of the wait. Waiting lists the markers once, so one posted later is not waited for. The same
 * test of what counts as a marker guards the listing and both removals.
 */
#include "sharing/CopyHolds.h"

#include <string>
#include <system_error>
#include <vector>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "sharing/CopyEngine.h"
#include "sharing/SharedFolderFiles.h"
#include "sharing/UserTable.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

namespace fs = std::filesystem;

namespace {

bool SameName(const fs::path& a, const fs::path& b) {
    return LowerAscii(a.filename().string()) == LowerAscii(b.filename().string());
}

}  // namespace

bool IsCopyHold(const fs::path& file) {
    const std::string name = LowerAscii(file.filename().string());
    if (name == kUserTableHeldFile || !name.ends_with(LowerAscii(kHoldExtension)))
        return false;
    // A missing file or a failed size query makes this false, so a file that cannot be examined is
    // not removed as a hold.
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

std::optional<fs::path> HoldOf(const fs::path& shared, std::string_view id) {
    const std::optional<fs::path> hold = UserFile(shared, id, kHoldExtension);
    // The id "cntrl" would give "cntrl.HLD", which in lower case is the user table's held name.
    if (!hold || LowerAscii(hold->filename().string()) == kUserTableHeldFile)
        return std::nullopt;
    return hold;
}

HoldWait WaitForOtherHolds(Workspace& ws, const fs::path& shared, const std::optional<fs::path>& ownHold,
                           CopyView& view) {
    std::vector<fs::path> holds;
    for (const fs::path& hold : FilesWithExtension(shared, kHoldExtension)) {
        if (IsCopyHold(hold) && !(ownHold && SameName(hold, *ownHold)))
            holds.push_back(hold);
    }
    if (holds.empty())
        return HoldWait::Clear;
    view.ShowStatus(kWaitingStatus, true);
    Trace(ws, "HoldItBuster says another user is loading data at this time.");
    // A hold is given up on after this many looks even where the shared
    // folder's clock stands still.
    const long maxPolls = StaleHoldAge() / std::chrono::duration_cast<std::chrono::milliseconds>(kHoldPoll);
    HoldWait result = HoldWait::Clear;
    for (const fs::path& hold : holds) {
        // The count starts again for each hold, while a cancel ends this loop for the remaining
        // holds too.
        for (long polls = 0; result == HoldWait::Clear; ++polls) {
            std::error_code ec;
            if (!fs::exists(hold, ec))
                break;
            const std::optional<std::chrono::milliseconds> age = AgeOnFolderClock(hold);
            if ((age && *age > StaleHoldAge()) || polls >= maxPolls) {
                // Tested again because the file may have changed since the listing; one that is no
                // longer a hold stays, and its wait ends.
                if (IsCopyHold(hold)) {
                    Trace(ws, "Broke the stale hold " + hold.filename().string());
                    RemoveFile(hold);
                }
                break;
            }
            if (view.CancelRequested())
                result = HoldWait::Cancelled;
            else
                view.Pause(kHoldPoll);
        }
    }
    if (result == HoldWait::Clear)
        view.ShowStatus(kThanksStatus, false);
    return result;
}

int PostOwnHold(const fs::path& hold, const TempWriter& writer) {
    const fs::path draft = AtomicWriteTempPath(hold, writer);
    if (int rc = WriteFileAtomic(draft, "", Flush::Later); rc != kFileOk)
        return rc;
    int rc = RenameNoReplace(draft, hold);
    // A file of that name that is not a hold stays, and the caller gets kFileAlreadyExists.
    if (rc == kFileAlreadyExists && IsCopyHold(hold)) {
        RemoveFile(hold);
        rc = RenameNoReplace(draft, hold);
    }
    if (rc != kFileOk) {
        // A separate error code keeps the rename's error as the result.
        std::error_code ec;
        fs::remove(draft, ec);
    }
    return rc;
}

}  // namespace varsen
