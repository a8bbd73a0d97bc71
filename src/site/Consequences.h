#pragma once
// The consequence stages and special consequences of the site data editor:
// the seven stage rows as the Consequences page holds them, their row
// moves, their save into the consequence section of site.dat and the three
// stage lists of vrs.dat (with the offer to give every student the new
// active pattern as his mask), the save of the nine special consequences,
// and the printed stage list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/WorkFiles.h"
#include "printing/PagePrinter.h"
#include "site/SiteRoll.h"
#include "store/formats/SiteFile.h"

namespace varsen {

struct Workspace;
struct SiteState;
struct SettingsState;

// One row of the Consequences page: stage row + 1.
struct StageRow {
    std::string title;
    std::string slip;
    bool active = false;
    bool same = false;  // the slip text is the title
    bool autoReport = false;
    bool credit = false;
};
using StageRows = std::array<StageRow, kStageCount>;

// The rows as the loaded tables give them: titles and slip texts from the
// consequence table, "same" where the slip text equals a non-empty title, the
// switches from the stage sets (bit n for stage n).
StageRows StageRowsFrom(const SiteState& site, const SettingsState& settings);

// Removes row `row` (0 to 6): the rows below move up one, the last row
// becomes empty with every box clear.
void DeleteStageRow(StageRows& rows, int row);
// Puts a new active, empty stage at row `row`; the rows from it on move down
// one and the last row's content is dropped. Nothing happens at the last row.
void InsertStageRow(StageRows& rows, int row);

// The line a row is saved as in the consequence section: the title alone when
// "same" is ticked, else title ":" slip text; empty when the row writes none.
std::string StageLine(const StageRow& row);
// The settings file's list of the stages whose switch `pick` gives true and
// that have a title, as the digits 1 to 7; `none` when there is none.
std::string StageList(const StageRows& rows, bool StageRow::*pick, std::string_view none);

inline constexpr std::size_t kActiveStagesLine = 19;
inline constexpr std::size_t kAutoReportStagesLine = 21;
inline constexpr std::size_t kCreditMaskStagesLine = 25;
inline constexpr std::string_view kNoActiveStages = "none";
inline constexpr std::string_view kNoStageMask = "no mask";

inline constexpr std::string_view kActivePatternQuestion =
    "You have changed the pattern of active consequences.  Shall we update all student records, now?";
inline constexpr std::string_view kActivePatternTitle = "Warning...";

enum class ConsequenceSaveOutcome {
    Saved,      // both files written (and the records, when the user chose so)
    Refused,    // a value would not read back as the page shows it; nothing written
    Cancelled,  // Cancel at the update question; nothing written
    Failed,     // a file could not be read or written; `message` says which
};
struct ConsequenceSaveResult {
    ConsequenceSaveOutcome outcome = ConsequenceSaveOutcome::Saved;
    std::string message;          // for the page's warning (Refused) or a message box (Failed)
    bool recordsUpdated = false;  // every student's mask was set to the active pattern
};

// Saves the page: the consequence section of site.dat, lines 19, 21 and 25
// of vrs.dat and (after Yes to the update question, asked only when the
// active list changes, before anything is written) every student's
// ConsequenceMask, all in one change (store/ChangeJournal.h). A workstation
// that may not change masks is told so and keeps its records; the files are
// saved all the same. The records are rewritten with the network timers
// stopped.
ConsequenceSaveResult SaveConsequences(Workspace& ws, const StageRows& rows, const SiteReload& reload);

// The nine special consequences, in table order.
using SpecialConsequences = std::array<std::string, kSpecialConsequences>;
SpecialConsequences SpecialConsequencesFrom(const SiteState& site);

inline constexpr std::string_view kSpecialChangeWarning =
    "Changes made here can affect events previously entered in student record.";
inline constexpr std::string_view kSpecialChangeTitle = "WARNING ...";

// Why the texts cannot be saved as they stand (a text that would read as a
// comment or as the section's end); nullopt when they can.
std::optional<std::string> SpecialConsequencesProblem(const SiteState& site,
                                                      const SpecialConsequences& texts);
// Writes the additional directs section; every other part of site.dat is
// copied as it stands. An emptied box is written as the line that reads back
// empty, so no later line shifts.
SiteSaveResult SaveAdditionals(Workspace& ws, const SpecialConsequences& texts, const SiteReload& reload);

// The printed list of the seven stages as the page shows them, with the
// legend; on a page the caller has begun and ends.
void PrintConsequenceList(PagePrinter& page, const StageRows& rows, std::string_view schoolName);
// The Print button's page of the Special Consequences tab: the stage titles
// and the special consequences as loaded, one a line after a tab.
void PrintSpecialConsequences(PagePrinter& page, const SiteState& site);

}  // namespace varsen
