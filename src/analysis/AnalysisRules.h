#pragma once
// What every analysis report reads the same way: the date range of the
// window's boxes (typed dates, the day count, the default range), the grades
// ticked, the check made before a report runs, and what an entry is worth.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/records/DateBoxes.h"
#include "store/records/History.h"
#include "store/records/RecordFile.h"
#include "store/records/StoreState.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

struct Workspace;

// How a report treats Bravo points ("B" entries).
enum class BravoRule {
    PassOver,  // B entries are not counted
    Subtract,  // their points count against the demerits
    Only,      // their points count, as points of their own
};

// The demerit value of a history entry (DemeritsOfCell): "D" and "T" the
// weight of their code, "M" and "m" that weight held to the site's cap for a
// further item, "A" the points of the level assigned, "B" its points by
// `bravo`, any other kind 0. nullopt for a B entry the report passes over.
std::optional<int> EntryDemerits(const SiteState& site, const SettingsState& settings, std::string_view cell,
                                 BravoRule bravo);
// The same from the cell's demerits already worked out; inline, since a
// scan asks it for nearly every cell it reads.
inline std::optional<int> EntryDemerits(const CellDemerits& counted, std::string_view cell, BravoRule bravo) {
    if (cell.size() < kHistoryCellLength || cell[0] != kKindBravo)
        return counted.demerits;
    if (bravo == BravoRule::PassOver)
        return std::nullopt;
    return bravo == BravoRule::Subtract ? -counted.bravo : counted.bravo;
}

// The grade codes of `gradeSpan` whose boxes are ticked, in box order.
std::string SelectedGrades(std::string_view gradeSpan, const std::vector<bool>& ticked);

// "Whole School", "6th, 7th and 8th grades", "7th grade" or "Kindergarten":
// the grades a printed report covers.
std::string GradeLine(std::string_view gradeSpan, std::string_view selected, bool usa, bool canada);

// The text of a date box of the window (DateBox::AnalysisFrom or
// AnalysisTo) read by its row of the date-box table, as a day of the school
// year being viewed; nullopt when it is no day the box takes.
struct AnalysisDate {
    std::string text;  // the program's full date text ("MM-DD-YY" or "DD-MM-YY")
    int day = 0;       // its day number
    std::chrono::year_month_day date;
};
std::optional<AnalysisDate> ReadAnalysisDate(const Workspace& ws, DateBox box, std::string_view text);

// The days from `from` to `to`, both included; nullopt when either is no date.
std::optional<int> AnalysisDayCount(const Workspace& ws, std::string_view from, std::string_view to);
// As the day count box shows it: the number, or "###".
std::string DayCountText(const Workspace& ws, std::string_view from, std::string_view to);

// The From date `days` days (at least 1) back to and including `to`.
std::optional<std::string> DaysBackFrom(const Workspace& ws, std::string_view to, int days);

struct DefaultRange {
    std::string from, to;
    int fileError = 0;  // a DataSinceCode could not be written back
};
// The whole year: in an archive its first and last day; in the current year
// from the oldest DataSinceCode of the students to today. A record whose
// DataSinceCode is not set ("AA" or lower) takes today's code, written back.
DefaultRange DefaultDateRange(Workspace& ws);

enum class DateCheck {
    Run,          // both dates valid, at least one day
    NotDates,     // a box holds no date
    FromAfterTo,  // the user was offered to exchange them
};
// The check before every report. The message for a range in the wrong order
// offers to exchange the dates (`flip` is set on Yes); no report runs then.
inline constexpr std::string_view kFlipDatesPrompt =
    "Your from date is later than your to date. Would you like to flip them?";
inline constexpr std::string_view kCheckDatesTitle = "Check your dates!";
inline constexpr std::string_view kNotDatesMessage =
    "Please enter a valid starting date and ending date before you run a report.";
struct DateCheckResult {
    DateCheck check = DateCheck::Run;
    bool flip = false;
    int fromDay = 0, toDay = 0;  // the range's day numbers when it runs
};
DateCheckResult CheckAnalysisDates(Workspace& ws, std::string_view from, std::string_view to);

}  // namespace varsen
