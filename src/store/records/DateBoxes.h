#pragma once
// Every box of every window that takes a typed date, with the rule by which
// it reads and takes the date. A window reads its box only through its row
// here, so what the table says is what the window does.
#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/DayCode.h"

namespace varsen {

struct DateState;

enum class DateBox {
    Entry,              // frmInfractions TextDate (also what Undo 'Clear Slips' reads)
    DirectAssign,       // frmDirectAssign TextDate (the assignment, Bravo points, force, lock, fresh start)
    ConsequenceServed,  // frmMarkConsServed TextDate
    FreshStarts,        // the date the fresh starts of a whole grade are given as of
    HistoryEditor,      // frmEditHistory TextDate
    NewStudent,         // frmAddStudent textDate, "Data Collected Since:"
    Biography,          // frmEditBio textDate, "Data Collected Since:"
    ParentContact,      // frmParentContacts TextDate
    AllDataSince,       // the "Data collected since" date written on every record
    BonusPoints,        // the rank order's BonusDate
    ReportFrom,         // frmReportOptions StartDate
    ReportTo,           // frmReportOptions EndDate
    RestartMarker,      // frmRestartMarker RestartDate
    AnalysisFrom,       // frmDataAnalysis textFrom
    AnalysisTo,         // frmDataAnalysis textTo
    GroupReportFrom,    // frmGroupReports textStart
    GroupReportTo,      // frmGroupReports textEnd
};

// The rules the boxes apply. Every box takes only days of the open school
// year (the archived year in an archive): the day codes count in it alone,
// so no box takes any day of the calendar.
enum class DateRule {
    // A day of the open year; a month and day is the day nearest today. The
    // day something happened (or is to happen) on.
    OpenYear,
    // As OpenYear, for a box that keeps the month and day alone: a date typed
    // with its year is taken only where its month and day name it too.
    EntryGrid,
    // A day of the open year up to today; a month and day is the day
    // nearest today.
    UpToToday,
    // Any day of the open year, a month and day its day in the year: a
    // period of the year or a point of it, which may lie ahead.
    AnyDayOfYear,
};
DateBoxRules RulesOf(DateRule rule);

// How a box writes a day it proposes or steps to.
enum class DateForm {
    MonthDay,  // "MM-DD" (or "DD-MM"), as the entry grid holds it
    DayText,   // "MM-DD-YY" (or "DD-MM-YY"), as today's date text reads
};

struct DateBoxRow {
    DateBox box;
    std::string_view window;
    std::string_view control;
    DateRule rule;
    DateForm form;
    bool arrows;  // buttons step the box's date a day on or back
};

inline constexpr std::array<DateBoxRow, 17> kDateBoxes{{
    {DateBox::Entry, "frmInfractions", "TextDate", DateRule::EntryGrid, DateForm::MonthDay, true},
    {DateBox::DirectAssign, "frmDirectAssign", "TextDate", DateRule::OpenYear, DateForm::DayText, false},
    {DateBox::ConsequenceServed, "frmMarkConsServed", "TextDate", DateRule::OpenYear, DateForm::DayText,
     false},
    {DateBox::FreshStarts, "Fresh Starts", "date question", DateRule::OpenYear, DateForm::DayText, false},
    {DateBox::HistoryEditor, "frmEditHistory", "TextDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::NewStudent, "frmAddStudent", "textDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::Biography, "frmEditBio", "textDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::ParentContact, "frmParentContacts", "TextDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::AllDataSince, "Data Collected Since", "date question", DateRule::UpToToday, DateForm::DayText,
     false},
    {DateBox::BonusPoints, "frmDataAnalysis rank order", "BonusDate", DateRule::UpToToday, DateForm::DayText,
     false},
    {DateBox::ReportFrom, "frmReportOptions", "StartDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::ReportTo, "frmReportOptions", "EndDate", DateRule::UpToToday, DateForm::DayText, false},
    {DateBox::RestartMarker, "frmRestartMarker", "RestartDate", DateRule::AnyDayOfYear, DateForm::DayText,
     true},
    {DateBox::AnalysisFrom, "frmDataAnalysis", "textFrom", DateRule::AnyDayOfYear, DateForm::DayText, false},
    {DateBox::AnalysisTo, "frmDataAnalysis", "textTo", DateRule::AnyDayOfYear, DateForm::DayText, false},
    {DateBox::GroupReportFrom, "frmGroupReports", "textStart", DateRule::AnyDayOfYear, DateForm::DayText,
     false},
    {DateBox::GroupReportTo, "frmGroupReports", "textEnd", DateRule::AnyDayOfYear, DateForm::DayText, false},
}};

// Each box's row stands at the box's place in the table.
constexpr bool RowsInBoxOrder() {
    for (std::size_t i = 0; i < kDateBoxes.size(); ++i) {
        if (kDateBoxes[i].box != static_cast<DateBox>(i))
            return false;
    }
    return true;
}
static_assert(RowsInBoxOrder() && kDateBoxes.back().box == DateBox::GroupReportTo);

const DateBoxRow& RowOf(DateBox box);

// The box's date as its rule reads and takes it (ReadDateBox).
DateBoxReading ReadDateBox(const DateState& dates, std::chrono::year_month_day today, DateBox box,
                           std::string text);

// A date box a window rewrote when the user left it: the text it shows
// since (the day's month and day where a date was taken, else what was
// typed) and what was read then. A month and day alone may name another day
// than the one typed with its year: before the year begins, a box that takes
// any day of the year reads "07-31" as the July before it where "7/31/2028"
// was typed. So while the box shows the text it was left with, it stands for
// the day read then (ReadLeftDateBox).
struct LeftDateBox {
    std::string shown;
    DateBoxReading reading;
};
// The box left with `typed` in it, `before` what it was left with last: a
// box left again still showing the text a taken date was rewritten as
// stands for that date; else `typed` is read.
LeftDateBox LeaveDateBox(const DateState& dates, std::chrono::year_month_day today, DateBox box,
                         std::string typed, const std::optional<LeftDateBox>& before = std::nullopt);
// The reading of a box that shows `text`: where it shows what it was left
// with and a day was taken then, that day read again with its year (a day
// the open year no longer holds is refused as any typed date is); else
// `text` read.
DateBoxReading ReadLeftDateBox(const DateState& dates, std::chrono::year_month_day today, DateBox box,
                               std::string text, const std::optional<LeftDateBox>& left);

// The box's arrows: the text of the day `days` after (before, when
// negative) the day the box's text names, written in the box's form. No
// step is taken when the text names no day, when the step would leave the
// open year, or when the text of the day stepped to would be read as
// another day (a month and day more than half a year from today names
// another year's); `refusal` then says why: the reading of the box's text,
// or of the day it would step to.
struct DateBoxStep {
    std::optional<std::string> text;
    DateBoxReading refusal;
};
DateBoxStep StepDateBox(const DateState& dates, std::chrono::year_month_day today, DateBox box,
                        std::string_view text, int days);

}  // namespace varsen
