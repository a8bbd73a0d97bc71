#pragma once
// What a report frame reads from the analysis window before it runs: the
// date check on the range boxes and the grades ticked.
#include <optional>
#include <string>

#include "analysis/AnalysisRules.h"

namespace varsen {

class frmDataAnalysis;

// The check of the date boxes; on a range in the wrong order the user may
// exchange them, and nothing runs. nullopt when the report does not run.
std::optional<DateCheckResult> CheckWindowDates(frmDataAnalysis& window, Workspace& ws);

// The grade codes whose boxes are ticked, in box order.
std::string TickedGrades(const frmDataAnalysis& window, const Workspace& ws);

}  // namespace varsen
