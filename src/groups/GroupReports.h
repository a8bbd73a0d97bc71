#pragma once
// Group reports: the student report printed, as one print job, for the
// marked members of a member list. Each listed member keeps the record
// number its member-list row was built from, so a member is found by that
// record whatever order the list is in (a list of all rolls runs through the
// student file once per roll).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/DateBoxes.h"

namespace varsen {

struct Workspace;
struct ReportPeriod;

inline constexpr std::string_view kGroupReportsCaption = "VRS Print Group Reports - ";
inline constexpr std::string_view kNoMembersInGroup = "There are no members in this group.";
inline constexpr std::string_view kNoNamesMarked = "No names marked for printing.";

struct ReportListItem {
    long recordNumber = 0;    // the record the member's row was built from
    std::string displayName;  // "Lane, Ruth", as the member grid shows it
    bool marked = true;
};

// The record of the item's student: the record kept with the item while it
// still holds that name, else the first record that does; 0 when none does
// (the item is then passed over by every action).
long ReportItemRecord(Workspace& ws, const ReportListItem& item);

int MarkedCount(const std::vector<ReportListItem>& items);

// A date box's text (DateBox::GroupReportFrom or GroupReportTo) rewritten
// as a report between two dates takes it ("09-01"), a day of the year after
// today too; nullopt when the box holds no date such a report takes. A box
// the window rewrote when it was left (`left`) stands for the day read then
// while it shows that text (ReadLeftDateBox).
std::optional<std::string> ReportDateText(const Workspace& ws, DateBox row, const std::string& box,
                                          const std::optional<LeftDateBox>& left = std::nullopt);

// Takes the mark off every item whose student has an empty history; returns
// how many marks were taken off.
int UnmarkEmptyHistories(Workspace& ws, std::vector<ReportListItem>& items);

// The question before printing (or the notice that nothing is marked);
// true when the reports are to print.
bool ConfirmGroupReports(Workspace& ws, const std::vector<ReportListItem>& items);

struct GroupReportsResult {
    int printed = 0;
    int lastPrinted = -1;  // the index of the last item printed
};

// Prints the report of every marked item's student, in list order, for the
// period; `beyondRestart` lets each report run past restart markers. Each
// student is current for its report only. The caller holds the network
// timers stopped.
GroupReportsResult PrintGroupReports(Workspace& ws, const std::vector<ReportListItem>& items,
                                     const ReportPeriod& period, bool beyondRestart);

// Summaries: for every item whose student has entries, in list order, the
// student is made current and `printSummary` prints the current student's
// summary; members without entries are passed over. Returns how many printed.
int PrintMemberSummaries(Workspace& ws, const std::vector<ReportListItem>& items,
                         const std::function<void()>& printSummary);

}  // namespace varsen
