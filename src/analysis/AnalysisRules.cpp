/*
 * Turns date box text, ticked grades and history cells into the values an analysis report works
 * with. The typed dates go through ReadDateBox, so the day count, the days-back date and the check
 * before a run agree on what counts as a date. Day numbers start at 1 on the first day of the
 * school year, and DateOfDay turns them back into text. DefaultDateRange is the one function here
 * that writes: in the current year it may stamp students with today's code, inside one journalled
 * change.
 */
#include "analysis/AnalysisRules.h"

#include <algorithm>

#include "base/Text.h"
#include "platform/Platform.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/DateBoxes.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"
#include "store/records/StudentRecord.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The date text of a day number of the school year being viewed.
std::optional<std::string> DateOfDay(const Workspace& ws, int day) {
    return TryConvertDateCode(ws.dates, EncodeDayNumber(day), Today(ws));
}

}  // namespace

// Works out the cell's demerits, then leaves the Bravo decision to the inline overload, which
// needs the cell again to see its kind.
std::optional<int> EntryDemerits(const SiteState& site, const SettingsState& settings, std::string_view cell,
                                 BravoRule bravo) {
    return EntryDemerits(DemeritsOfCell(site, settings, cell), cell, bravo);
}

// Ticks pair with codes by position, and the loop ends at the shorter of the two, so a grade
// without a tick entry counts as not ticked.
std::string SelectedGrades(std::string_view gradeSpan, const std::vector<bool>& ticked) {
    std::string grades;
    for (std::size_t i = 0; i < gradeSpan.size() && i < ticked.size(); ++i) {
        if (ticked[i])
            grades += gradeSpan[i];
    }
    return grades;
}

std::string GradeLine(std::string_view gradeSpan, std::string_view selected, bool usa, bool canada) {
    // The comparison holds only when `selected` keeps the order of `gradeSpan`, as the result of
    // SelectedGrades does.
    if (!selected.empty() && selected == gradeSpan)
        return "Whole School";
    std::vector<std::string> names;
    for (char g : selected)
        names.push_back(GradeCodeToText(std::string(1, g), usa, canada));
    if (names.empty())
        return "";
    if (names.size() == 1) {
        // A name that starts with a digit needs the noun ("7th grade"), while one such as
        // "Kindergarten" stands alone.
        const bool numbered = !names[0].empty() && names[0][0] >= '0' && names[0][0] <= '9';
        return numbered ? names[0] + " grade" : names[0];
    }
    std::string line;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Only the last name is joined by "and": with three names, i = 1 adds ", " and i = 2 adds
        // " and ".
        if (i > 0)
            line += i + 1 == names.size() ? " and " : ", ";
        line += names[i];
    }
    return line + " grades";
}

std::optional<AnalysisDate> ReadAnalysisDate(const Workspace& ws, DateBox box, std::string_view text) {
    const DateBoxReading reading = ReadDateBox(ws, box, std::string(text));
    if (!reading.code)
        return std::nullopt;
    // `date` is read without a test of its own, so this relies on ReadDateBox filling it whenever
    // it gives a code.
    return AnalysisDate{DayText(*reading.date, ws.dates.USA), DecodeDayNumber(*reading.code), *reading.date};
}

std::optional<int> AnalysisDayCount(const Workspace& ws, std::string_view from, std::string_view to) {
    const std::optional<AnalysisDate> a = ReadAnalysisDate(ws, DateBox::AnalysisFrom, from);
    const std::optional<AnalysisDate> b = ReadAnalysisDate(ws, DateBox::AnalysisTo, to);
    if (!a || !b)
        return std::nullopt;
    // Adding 1 counts both end days: the 1st to the 5th is 4 + 1 = 5, and a single day is 1. Dates
    // in the wrong order are not refused here and give 0 or less.
    return static_cast<int>((std::chrono::sys_days(b->date) - std::chrono::sys_days(a->date)).count()) + 1;
}

std::string DayCountText(const Workspace& ws, std::string_view from, std::string_view to) {
    const std::optional<int> days = AnalysisDayCount(ws, from, to);
    return days ? std::to_string(*days) : "###";
}

// The end day is one of the days counted: 5 days back from day 10 is 10 - 4 = day 6. A count below
// 1 is taken as 1 and gives the end date itself.
std::optional<std::string> DaysBackFrom(const Workspace& ws, std::string_view to, int days) {
    const std::optional<AnalysisDate> end = ReadAnalysisDate(ws, DateBox::AnalysisTo, to);
    if (!end)
        return std::nullopt;
    // Never back past the first day of the school year.
    return DateOfDay(ws, std::max(1, end->day - (std::max(days, 1) - 1)));
}

DefaultRange DefaultDateRange(Workspace& ws) {
    DefaultRange range;
    if (ws.dates.Archive != "current") {
        // The archived year from its first day to the day before the next
        // year's start.
        const std::optional<AnalysisDate> first =
            ReadAnalysisDate(ws, DateBox::AnalysisFrom, DateOfDay(ws, 1).value_or(""));
        if (first) {
            const std::chrono::sys_days next{first->date.year() / first->date.month() / first->date.day() +
                                             std::chrono::years{1}};
            // Day 1 is the first day itself, so the distance to the same date a year later is the
            // number of the last day: 365, or 366 when a 29 February lies between.
            const int lastDay = static_cast<int>((next - std::chrono::sys_days(first->date)).count());
            range.from = first->text;
            range.to = DateOfDay(ws, lastDay).value_or("");
        }
        return range;
    }
    range.to = OpenYearDayText(ws.dates, Today(ws));
    ws.Timers().StopNetworkTimers();
    std::string oldest;
    // Every student without a date takes today's in one change: a stop
    // part-way never leaves some of them given it and not the others.
    JournalledChange change(ws, "Analysis: today's date given to the students collected since no date");
    for (long n = 1; n <= ws.store.RecordCount; ++n) {
        StudentRecord record(ws.store.students.Read(n));
        std::string since = record.DataSinceCode();
        // Codes are compared as text, so an empty code also counts as not set.
        if (since <= "AA") {
            record.SetDataSinceCode(ws.dates.dj);
            // After the first failed write no further record is written, but the loop goes on so
            // that the oldest date still covers every student.
            if (range.fileError == 0)
                range.fileError = ws.store.students.Write(n, record.Bytes());
            since = ws.dates.dj;
        }
        if (oldest.empty() || since < oldest)
            oldest = since;
    }
    // The change is committed only when every write succeeded; otherwise the first error is kept
    // for the caller.
    if (range.fileError == 0)
        range.fileError = change.Commit();
    std::optional<std::string> from;
    if (!oldest.empty())
        from = TryConvertDateCode(ws.dates, oldest, Today(ws));
    // Day 1 stands in when there are no students or the oldest code does not convert to a date.
    range.from = from ? *from : DateOfDay(ws, 1).value_or("");
    return range;
}

DateCheckResult CheckAnalysisDates(Workspace& ws, std::string_view from, std::string_view to) {
    DateCheckResult result;
    const DateBoxReading a = ReadDateBox(ws, DateBox::AnalysisFrom, std::string(from));
    const DateBoxReading b = ReadDateBox(ws, DateBox::AnalysisTo, std::string(to));
    if (!a.code || !b.code) {
        // When both boxes are bad, the warning is about the From box.
        result.check = DateCheck::NotDates;
        Tell(ws.platform, DateBoxWarning(a.code ? b : a, kNotDatesMessage), std::string(kCheckDatesTitle),
             MsgIcon::Exclamation);
        return result;
    }
    const int fromDay = DecodeDayNumber(*a.code);
    const int toDay = DecodeDayNumber(*b.code);
    if (fromDay > toDay) {
        result.check = DateCheck::FromAfterTo;
        const MsgAnswer answer =
            Ask(ws.platform, {std::string(kFlipDatesPrompt), std::string(kCheckDatesTitle),
                              MsgButtons::YesNoCancel, MsgIcon::Exclamation});
        // No and Cancel both leave `flip` false. The dates are not exchanged here; the caller acts
        // on the flag.
        result.flip = answer == MsgAnswer::Yes;
        return result;
    }
    // The day numbers are filled in only for a range that can run, so they stay 0 in the other two
    // outcomes.
    result.fromDay = fromDay;
    result.toDay = toDay;
    return result;
}

}  // namespace varsen
