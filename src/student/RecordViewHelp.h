#pragma once
// The record window's help texts that depend on the data shown: the texts
// the pointer puts into the help box over the status, demerits, phone,
// advisor, day-back, Varsen and non-progressive box, and over each column of
// the history grid.
#include <string>
#include <string_view>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// Over `status`, by what the label reads ("free", "Withdrawn", any other).
std::string StatusHelpText(const SiteState& site, std::string_view statusLabel);
// Over `numDemerits`: the 99-demerit note when the stored Demerits are 99,
// and the total-demerits note by ShowTotalDemerits.
std::string DemeritsHelpText(const StudentRecord& student, const SettingsState& settings);
// Over `Phone`: the unlisted sentence when the label holds a capital "U".
std::string PhoneHelpText(std::string_view phoneLabel);
// Over `Advisor`: the no-advisor sentence when the label reads "none".
std::string AdvisorHelpText(std::string_view advisorLabel);
// Over `DayBack`: empty when the Varsen label holds "One".
std::string DayBackHelpText(const SettingsState& settings, std::string_view varsenLabel);
// Over `Varsen`.
std::string VarsenHelpText(const SettingsState& settings);
// Over `chkowesNonProg`.
std::string OwesNonProgHelpText(const SiteState& site);
// Over the grid, by the pointer's x in twips from the grid's left edge; the
// bounds are strict, so a pointer on a bound gets the marker column's text.
std::string GridColumnHelpText(int x, const SiteState& site);

}  // namespace varsen
