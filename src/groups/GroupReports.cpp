/*
 * Resolves the entries of a report list to student records and prints reports or summaries for
 * them. Each pass over the list goes through ReportItemRecord, which returns 0 for an entry
 * without a record, and such entries are skipped. The printing routines receive no record number,
 * so both printing loops make the student current first. Marks on the items decide what
 * PrintGroupReports prints, while PrintMemberSummaries ignores them.
 */
#include "groups/GroupReports.h"

#include <algorithm>

#include "base/Text.h"
#include "printing/Printout.h"
#include "printing/StudentReport.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/opening/RecordLookup.h"
#include "store/records/CurrentStudent.h"
#include "store/records/DateBoxes.h"
#include "store/records/Names.h"
#include "store/records/StudentRecord.h"

namespace varsen {

namespace {

constexpr std::string_view kAreYouSure = "Are you sure?";

}  // namespace

// The item's record number is only a hint. It is used when it lies within 1 to RecordCount and the
// record there still bears the same name; otherwise the student is looked up by name. The range
// test must come before Read.
long ReportItemRecord(Workspace& ws, const ReportListItem& item) {
    const std::string stored = RemoveFirstComma(item.displayName);
    if (TrimBlanks(stored).empty())
        return 0;
    if (item.recordNumber >= 1 && item.recordNumber <= ws.store.RecordCount) {
        const StudentRecord student(ws.store.students.Read(item.recordNumber));
        if (TrimRight(student.StudentName()) == stored)
            return item.recordNumber;
    }
    return FindRecordByName(ws, stored);
}

int MarkedCount(const std::vector<ReportListItem>& items) {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const auto& i) { return i.marked; }));
}

std::optional<std::string> ReportDateText(const Workspace& ws, DateBox row, const std::string& box,
                                          const std::optional<LeftDateBox>& left) {
    // Read as the report reads its dates, so a date taken here is taken there.
    const DateBoxReading reading = ReadLeftDateBox(ws, row, box, left);
    // The code alone decides whether the box is accepted; the caller then gets the month and day
    // text of the same reading.
    if (!reading.code)
        return std::nullopt;
    return reading.monthDay;
}

// A history that starts with "/" counts as empty. Items without a record keep their mark, and
// items that were already unmarked do not add to the returned number.
int UnmarkEmptyHistories(Workspace& ws, std::vector<ReportListItem>& items) {
    int unmarked = 0;
    for (ReportListItem& item : items) {
        const long n = ReportItemRecord(ws, item);
        if (n == 0)
            continue;
        const StudentRecord student(ws.store.students.Read(n));
        if (student.History().starts_with('/') && item.marked) {
            item.marked = false;
            ++unmarked;
        }
    }
    return unmarked;
}

bool ConfirmGroupReports(Workspace& ws, const std::vector<ReportListItem>& items) {
    const int marked = MarkedCount(items);
    if (marked == 0) {
        Tell(ws.platform, std::string(kNoNamesMarked), "Please note:");
        return false;
    }
    std::string question;
    if (marked > 1) {
        question = "Print a total of " + std::to_string(marked) + " reports?";
    } else {
        // Exactly one item is marked on this branch, so the search cannot end at items.end() and
        // the result can be used directly.
        const auto one = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.marked; });
        question = "Print only one report on " + NameToFirstLast(RemoveFirstComma(one->displayName)) + ".";
    }
    return Ask(ws.platform, {question, std::string(kAreYouSure), MsgButtons::OkCancel, MsgIcon::Question,
                             0}) == MsgAnswer::Ok;
}

// Marked items without a record are passed over, so the printed count can be lower than the number
// the user confirmed. lastPrinted is a position in items, not a record number.
GroupReportsResult PrintGroupReports(Workspace& ws, const std::vector<ReportListItem>& items,
                                     const ReportPeriod& period, bool beyondRestart) {
    GroupReportsResult result;
    ScopedCurrentStudent borrowed(ws.store);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].marked)
            continue;
        const long n = ReportItemRecord(ws, items[i]);
        if (n == 0)
            continue;
        borrowed.MakeCurrent(n);
        PrintStudentReport(ws, period, beyondRestart);
        ++result.printed;
        result.lastPrinted = static_cast<int>(i);
    }
    // Called once after the whole loop, so the reports are not ended one by one; it also runs when
    // nothing was printed.
    EndPrintout(ws.platform);
    return result;
}

int PrintMemberSummaries(Workspace& ws, const std::vector<ReportListItem>& items,
                         const std::function<void()>& printSummary) {
    int printed = 0;
    ScopedCurrentStudent borrowed(ws.store);
    for (const ReportListItem& item : items) {
        const long n = ReportItemRecord(ws, item);
        if (n == 0)
            continue;
        const StudentRecord student(ws.store.students.Read(n));
        // Uses the same empty-history test as UnmarkEmptyHistories, but leaves the marks alone.
        if (student.History().starts_with('/'))
            continue;
        // Must come before printSummary, which takes no argument and so has no other word from
        // here about which student is meant. The record already read for the history test is
        // handed over with the number.
        borrowed.MakeCurrent(n, student);
        printSummary();
        ++printed;
    }
    return printed;
}

}  // namespace varsen
