#include "sharing/CopyHolds.h"

#include <fcntl.h>
#include <unistd.h>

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

// A hold is given up on after this many looks even where the shared
// folder's clock stands still.
constexpr long kMaxHoldPolls = std::chrono::seconds(kStaleHold) / kHoldPoll;
// The file whose write time tells the shared folder's time; one per
// workstation, like every temporary file of this program.
constexpr std::string_view kClockProbe = "clock";

fs::path ClockProbe(const fs::path& shared) {
    return AtomicWriteTempPath(shared / (std::string(kClockProbe) + std::string(kHoldExtension)));
}

std::optional<fs::file_time_type> WriteTime(const fs::path& file) {
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec)
        return std::nullopt;
    return written;
}

bool SameName(const fs::path& a, const fs::path& b) {
    return LowerAscii(a.filename().string()) == LowerAscii(b.filename().string());
}

}  // namespace

bool IsCopyHold(const fs::path& file) {
    const std::string name = LowerAscii(file.filename().string());
    if (name == kUserTableHeldFile || !name.ends_with(LowerAscii(kHoldExtension)))
        return false;
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) == 0 && !ec;
}

std::optional<fs::path> HoldOf(const fs::path& shared, std::string_view id) {
    const std::optional<fs::path> hold = UserFile(shared, id, kHoldExtension);
    if (!hold || LowerAscii(hold->filename().string()) == kUserTableHeldFile)
        return std::nullopt;
    return hold;
}

std::optional<fs::file_time_type> SharedFolderNow(const fs::path& shared) {
    const fs::path probe = ClockProbe(shared);
    // A write, not only an open: the server stamps the file with its own time.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return std::nullopt;
    const bool written = ::write(fd, "t", 1) == 1;
    if (::close(fd) != 0 || !written)
        return std::nullopt;
    return WriteTime(probe);
}

void RemoveClockProbe(const fs::path& shared) {
    std::error_code ec;
    fs::remove(ClockProbe(shared), ec);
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
    HoldWait result = HoldWait::Clear;
    for (const fs::path& hold : holds) {
        for (long polls = 0; result == HoldWait::Clear; ++polls) {
            const std::optional<fs::file_time_type> written = WriteTime(hold);
            if (!written)
                break;
            const std::optional<fs::file_time_type> now = SharedFolderNow(shared);
            if ((now && *now - *written > kStaleHold) || polls >= kMaxHoldPolls) {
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
    RemoveClockProbe(shared);
    if (result == HoldWait::Clear)
        view.ShowStatus(kThanksStatus, false);
    return result;
}

int PostOwnHold(const fs::path& hold) {
    const fs::path draft = AtomicWriteTempPath(hold);
    if (int rc = WriteFileAtomic(draft, "", Flush::Later); rc != kFileOk)
        return rc;
    int rc = RenameNoReplace(draft, hold);
    if (rc == kFileAlreadyExists && IsCopyHold(hold)) {
        RemoveFile(hold);
        rc = RenameNoReplace(draft, hold);
    }
    if (rc != kFileOk) {
        std::error_code ec;
        fs::remove(draft, ec);
    }
    return rc;
}

}  // namespace varsen
