#pragma once
// The question the Infractions button asks before the entry window opens:
// whether the slips of the last batch, which the slip list still holds, are
// to be cleared first.
#include <string_view>

namespace varsen {

struct Workspace;

inline constexpr std::string_view kUnclearedSlipsQuestion =
    "The last set of slips may not have been cleared. Would you like to clear them now?";
inline constexpr std::string_view kUnclearedSlipsTitle = "STOP";

// Asks the question when the slips may not have been cleared
// (SlipsMayNotBeCleared, printing/SlipList.h); on a Yes clears them
// (ClearDetentionSlips), the network timers stopped while it runs and
// started again afterwards. True when the user answered Yes.
bool UnclearedSlipsCheck(Workspace& ws);

}  // namespace varsen
