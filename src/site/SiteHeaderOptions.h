#pragma once
// The first group of site options: the demerit maxima of the levels,
// call-home, the non-progressive and short windows, the attendance-list
// copies, the improved-level lists with their welcome line, the person in
// charge, the verification code, the print economy and the level names.
// They live in the 13 header lines of site.dat, in the rating titles file
// and in the welcome-back text file. The page keeps the boxes as typed; the
// corrections when a box is left, the resets at save and the save itself are
// here.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "site/SiteRoll.h"

namespace varsen {

struct Workspace;
struct SiteState;
struct SettingsState;
class PagePrinter;

// Where the welcome line waits while the improved-level lists are off.
inline constexpr std::string_view kOldExtraWelcomeFile = "OldExtraWelcome.txt";
// A verification code box left empty keeps the stored code; a stored code
// that is empty gives way to this one at the save.
inline constexpr std::string_view kDefaultVerificationCode = "617";

// The boxes of the page, as typed.
struct Options1Values {
    std::string principal;
    bool saveTime = false;
    std::string max1, max2, max3;
    bool callHome = false;
    std::string callHomeEvents, callHomeDays;
    bool nonProg = false;
    std::string nonProgDays, shortWindow;
    bool groupRating = false;
    bool better = false;
    std::string extraText;
    // A new code typed twice; both empty keep the stored code. The stored
    // code itself never reaches a box.
    std::string newCode, newCodeAgain;
    std::string numberOfLists;
    std::array<std::string, 5> aliases;
};

// The boxes as the page opens on the loaded settings (the welcome line read
// from the file the improved-level option names).
Options1Values Options1From(const SiteState& site, const SettingsState& settings,
                            const std::filesystem::path& workingDir);

// The highest demerits a level's maximum may take: the site file keeps the
// level Two maximum in the three digits below level One's.
inline constexpr int kHighestLevelMaximum = 999;
// Why the maximum box of `level` (2 or 3) holds what no maximum can be: a
// number from 1 on followed by other characters ("1e9") or above
// kHighestLevelMaximum (20 digits). Such a text is refused when the box is
// left and at the save, never stored as the number it begins with. nullopt
// for a whole number in range, and for a text below 1, which leaving the
// box turns into the default.
std::optional<std::string> MaximumProblem(std::string_view text, int level);

// The corrections made when a box is left. Each returns the box's new text.
std::string LeaveMaximum(std::string_view text, int fallback);  // below 1: fallback
std::string LeaveCallHomeEvents(std::string_view text);         // below 1: "3"
// Below 0: "0", and the call-home box is to be cleared (`clearBox`).
std::string LeaveCallHomeDays(std::string_view text, bool& clearBox);
std::string LeaveNonProgDays(std::string_view text);    // above 14: "14"; below 1: "0"
std::string LeaveNumberOfLists(std::string_view text);  // clamped to 1..12
// The notice shown when the third maximum is not above the second; empty
// when they are in order. `leavingThird` picks the wording.
std::string MaximaOrderNotice(std::string_view max2, std::string_view max3, bool leavingThird);
// The days box as the non-progressive box sets it: ticked, a value below 1
// becomes "7"; cleared, "14".
std::string NonProgDaysFor(bool ticked, std::string_view text);

// The save's checks, in their order. Puts the defaults into the values that
// are out of range or empty (an empty rating title takes its default in the
// school's rating term) and says whether any was reset and whether the
// maxima were out of order (which beeps).
struct Options1Resets {
    bool any = false;
    bool maximaReordered = false;
};
Options1Resets ResetOptions1(Options1Values& values, const SiteState& site, std::string_view ratingTerm);

inline constexpr std::string_view kResetWarning =
    "One or more of your settings was out of range and has been reset to default valure";
inline constexpr std::string_view kResetWarningTitle = "WARNING...";

// The site values the page's boxes stand for, the other values as loaded.
// The code stays the stored one unless a new code was typed.
SiteState SiteWithOptions1(const SiteState& site, const Options1Values& values);

// The save: the resets with their one warning (and a beep for maxima out of
// order), then the rating titles, the header lines of site.dat and the
// welcome line's file, and the settings loaded again. Values the site file
// would not read back, and a new code whose repeat differs, are refused
// before anything is written; the result's message says why.
SiteSaveResult SaveOptions1(Workspace& ws, Options1Values& values, const SiteReload& reload);

// The printout of the page's settings from the current position.
void PrintOptions1(PagePrinter& page, const Options1Values& values, std::string_view varsenTerm);

}  // namespace varsen
