#pragma once
// The second group of site options: the word for minor infractions, the
// detention that repeated minor infractions trigger, the counselor alert,
// the special message on report-to-detention slips with the stages that
// carry it, and the fading window; they are the tail of site.dat. Besides
// them, the date-to-be-served switch, which renames its files at the click.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/WorkFiles.h"
#include "site/SiteRoll.h"

namespace varsen {

struct Workspace;
struct SiteState;
class PagePrinter;

// The boxes of the page, as typed. stages[0] is unused; 1 to 7 are the
// consequence stages (a greyed box counts as not ticked).
struct Options2Values {
    std::string minorWord;
    bool doubleMinor = false;
    std::string numberToTrigger;
    bool triggeredProg = false;
    bool counselorAlert = false;
    bool none = true;
    std::array<bool, kStageCount + 1> stages{};
    std::string message;
    std::string fading;
};

inline constexpr std::string_view kNoMessageText = "No message";

// The boxes as the page opens on the loaded site values.
Options2Values Options2From(const SiteState& site);

// The trigger line: "no", "yes" for two minors, else "y" and the number;
// "prog" follows for a progressive detention.
std::string TriggerRuleLine(const Options2Values& values);
// The special message line: "@" when stage 1 carries it, the letters of the
// stages, ":" and the message.
std::string StageMessageLine(const Options2Values& values);

// The save's checks: an empty word becomes "xxx", an empty number "2" (not
// counted), empty fading days "0", and an empty message with "none" clear
// ticks "none". True when anything counted as a reset.
bool ResetOptions2(Options2Values& values);

SiteState SiteWithOptions2(const SiteState& site, const Options2Values& values);

// The save: the resets with their one warning, then the tail of site.dat and
// the settings loaded again. Values the file would not read back are refused
// before anything is written.
SiteSaveResult SaveOptions2(Workspace& ws, Options2Values& values, const SiteReload& reload);

void PrintOptions2(PagePrinter& page, const Options2Values& values, const SiteState& site);

// A stage title cut to `fits` (measured by the caller): the last four
// characters dropped and "..." added until it fits.
std::string ShortenedCaption(std::string title, const std::function<bool(const std::string&)>& fits);

// The date-to-be-served option: on while dtbs.dat exists; its settings wait
// in dtbs.old while it is off.
inline constexpr std::string_view kOldServeDatesFile = "dtbs.old";
inline constexpr std::string_view kServeDatesOverride =
    "This option over rides your special message settings";
inline constexpr std::string_view kDeactivateServeDatesTitle = "Deactivating Date-To-Be-Served";
inline constexpr std::string_view kDeactivateServeDatesQuestion =
    "If you turn this feature off you will have to reset all your Date-To-Be-Served settings when you turn "
    "it back on. Are you sure you want to do this?";

bool ServeDatesOn(const Workspace& ws);
// Switched on: dtbs.old takes the name dtbs.dat, or seven empty settings are
// written. Returns 0 or a file error.
int SwitchServeDatesOn(Workspace& ws);
// Switched off: dtbs.dat takes the name dtbs.old (an older dtbs.old gives
// way) and the shared folder's copy is removed. Returns 0 or a file error.
int SwitchServeDatesOff(Workspace& ws);

}  // namespace varsen
