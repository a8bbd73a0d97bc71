#pragma once
// The holds of the copy engine in the shared folder: an empty file named
// after the user ("Office1.HLD") says that this user is copying the data
// set, and the others wait before they copy. Holds are a courtesy between
// copies, not what keeps a publication whole (sharing/CopyEngine.h).
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/FileSystem.h"
#include "sharing/FolderClock.h"

namespace varsen {

struct Workspace;
class CopyView;

inline constexpr std::string_view kHoldExtension = ".HLD";
inline constexpr std::chrono::seconds kHoldPoll{1};

// Whether `file` is a copy's hold: a regular empty file whose name ends in
// ".HLD" (letter case ignored) and is not the user table's while it is held
// ("cntrl.hld"). No other file is ever waited for or removed as a hold.
bool IsCopyHold(const std::filesystem::path& file);

// The hold of user `id` in `shared`; nullopt for an id that names no file,
// or whose hold would bear the held user table's name.
std::optional<std::filesystem::path> HoldOf(const std::filesystem::path& shared, std::string_view id);

enum class HoldWait { Clear, Cancelled };

// Waits for every hold of another user that stands in `shared` now: until
// its owner removes it, or it is stale on the shared folder's clock (or was
// waited for as long: StaleHoldAge), when it is broken. `ownHold` is never waited for.
// The user may stop the wait (CopyView::CancelRequested).
HoldWait WaitForOtherHolds(Workspace& ws, const std::filesystem::path& shared,
                           const std::optional<std::filesystem::path>& ownHold, CopyView& view);

// Posts this user's hold: written under a temporary name and given the
// hold's name without replacing a file; a hold of this user's own that a
// copy left behind is taken over. The temporary name is `writer`'s
// (sharing/SharedTemporaries.h). Returns 0 or a file error.
int PostOwnHold(const std::filesystem::path& hold, const TempWriter& writer);

}  // namespace varsen
