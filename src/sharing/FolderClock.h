#pragma once
// How old a file of a shared folder is, by the folder's own clock. The file
// server stamps the times of the files it keeps, and the workstations' clocks
// may differ from it, and from one another, by minutes: a hold's age is the
// server's stamp of this moment (on a probe file touched in the same folder)
// less the hold's own stamp, never this workstation's clock less that stamp.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace varsen {

// A hold or lock older than this, by the shared folder's own clock, belongs
// to a workstation that died: it is broken. A copy of a school's data set,
// and a log-on's turn with the user table, take well under a second.
inline constexpr std::chrono::seconds kStaleHold{20};
// SenderGoneAge is this many times the stale age.
inline constexpr int kSenderGoneStaleAges = 15;

// The probe an age reading touches; it stays in the folder for the next one.
inline constexpr std::string_view kFolderClockFile = "VrsClock.txt";

// Which of a file's stamps an age is taken from: when its bytes were last
// written, or when it last changed in any way, a new name included (a
// rename keeps the time the bytes were written).
enum class FileStamp { Written, Changed };

// The age of `file` on the clock of the folder it lies in, by `stamp`;
// nullopt when the file or the folder's clock cannot be read. A stamp a
// little ahead of the probe's (a file system that keeps times in steps)
// counts as age 0. A link standing under the file's name is aged itself.
std::optional<std::chrono::milliseconds> AgeOnFolderClock(const std::filesystem::path& file,
                                                          FileStamp stamp = FileStamp::Written);

// Sets the stamps of `file`, a plain file of one name in a shared folder,
// to that folder's now, as a reading of its clock stamps the probe: a
// workstation shows that it is at work by the age of its sign-on marker.
// False when the file is not there, or is a link or has a second name.
bool RenewStamp(const std::filesystem::path& file);

// Renews the stamps of `file` as RenewStamp does, only where the bytes it
// holds are `own`'s: they are read through the one open file that is then
// stamped, so that a file put under the name meanwhile is never stamped.
// The shared folder's clock at the renewal, as a test moves it (comparable
// with FolderClockNow); nullopt when nothing was stamped.
std::optional<std::chrono::nanoseconds> RenewStampIf(const std::filesystem::path& file,
                                                     const std::function<bool(std::string_view bytes)>& own);

// The clock of the shared folder `folder` now, as a test moves it; nullopt
// when it cannot be read.
std::optional<std::chrono::nanoseconds> FolderClockNow(const std::filesystem::path& folder);

// The age past which a hold is taken for one left by a copy, or a lock,
// whose workstation died: kStaleHold, unless a test has shortened it.
std::chrono::milliseconds StaleHoldAge();

// The age of a workstation's sign-on marker, last stamped when it began a
// send (and at its log-on), past which the workstation counts as gone: far
// longer than any stall of a workstation at work.
std::chrono::milliseconds SenderGoneAge();

// Shortens StaleHoldAge while it lives, so that a test of stale holds and
// locks runs in a moment.
class StaleHoldAgeForTesting {
public:
    explicit StaleHoldAgeForTesting(std::chrono::milliseconds age);
    ~StaleHoldAgeForTesting();
    StaleHoldAgeForTesting(const StaleHoldAgeForTesting&) = delete;
    StaleHoldAgeForTesting& operator=(const StaleHoldAgeForTesting&) = delete;
};

// Moves the shared folder's clock while it lives, as a file server's clock
// that jumps ahead: `ahead` gives, for a moment the file system stamped
// (since the epoch), how far the folder's clock stood ahead of it then. A
// file stamped before a jump ages by it; one stamped after does not. So a
// test crosses the stale age without waiting for it. Each workstation
// process of a test makes its own, and all of them read one clock.
class FolderClockAheadForTesting {
public:
    explicit FolderClockAheadForTesting(
        std::function<std::chrono::nanoseconds(std::chrono::nanoseconds)> ahead);
    ~FolderClockAheadForTesting();
    FolderClockAheadForTesting(const FolderClockAheadForTesting&) = delete;
    FolderClockAheadForTesting& operator=(const FolderClockAheadForTesting&) = delete;
};

// Calls `look` just before every reading of a shared folder's clock (each
// AgeOnFolderClock) while it lives: a workstation stopped at the moment it
// looks how old its hold is, so that a test looks at each such moment.
class PauseAtEachClockLookForTesting {
public:
    explicit PauseAtEachClockLookForTesting(std::function<void()> look);
    ~PauseAtEachClockLookForTesting();
    PauseAtEachClockLookForTesting(const PauseAtEachClockLookForTesting&) = delete;
    PauseAtEachClockLookForTesting& operator=(const PauseAtEachClockLookForTesting&) = delete;
};

}  // namespace varsen
