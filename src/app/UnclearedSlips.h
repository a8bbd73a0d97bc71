#pragma once
// The question the Infractions button asks before the entry window opens:
// whether the slips of the last batch, which the slip list still holds, are
// to be cleared first.
#include <string_view>

namespace varsen {

struct Workspace;

// The slip list's first field once its slips have been cleared.
inline constexpr std::string_view kSlipsClearedMark = "done";
inline constexpr std::string_view kUnclearedSlipsQuestion =
    "The last set of slips may not have been cleared. Would you like to clear them now?";
inline constexpr std::string_view kUnclearedSlipsTitle = "STOP";

// The slip list exists, is not empty, and its first field is not "done".
bool SlipsMayNotBeCleared(const Workspace& ws);

// Asks the question when the slips may not have been cleared; true when the
// user answered Yes. Clearing the slips is the printing subsystem's work:
// until it is built, the list is left as it is.
bool UnclearedSlipsCheck(Workspace& ws);

}  // namespace varsen
