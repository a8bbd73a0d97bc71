#pragma once
// The event reports: the entries of one kind (infractions, minor
// infractions, direct assignments or home contacts) in the range and grades
// chosen, counted per staff member and per item, listed highest first, with
// the drill-downs to one staff member or one item and the one-page printout.
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/AnalysisScan.h"
#include "printing/PagePrinter.h"

namespace varsen {

struct Workspace;

enum class EventKind { Infractions = 0, Minors = 1, DirectAssign = 2, HomeContact = 3 };

struct EventKindTexts {
    char letter;               // the kind letter counted
    const char* tabCaption;    // the tab of the event tab strip
    const char* printCaption;  // the Print Infractions button
    const char* fullCaption;   // the window caption after a full fill
    const char* staffDrill;    // the caption of a staff drill-down, before the staff code
    const char* itemDrill;     // the caption of an item drill-down, before the item name
};
const EventKindTexts& TextsOf(EventKind kind);

// The counts of the last scan: item k (1 up to the tab's item count) by
// staff row s (1 up to the staff members); row and column 0 hold the totals.
// Sized from the code lists and staff table of the scan.
class EventTally {
public:
    EventTally() = default;
    EventTally(std::size_t items, std::size_t staff)
        : items_(items), staff_(staff), cells_((items + 1) * (staff + 1)) {}
    int At(std::size_t k, std::size_t s) const { return cells_[k * (staff_ + 1) + s]; }
    void Add(std::size_t k, std::size_t s) { ++cells_[k * (staff_ + 1) + s]; }
    std::size_t Items() const { return items_; }
    std::size_t Staff() const { return staff_; }

private:
    std::size_t items_ = 0, staff_ = 0;
    std::vector<int> cells_ = std::vector<int>(1);
};

// "   7 name": the count right-aligned in four characters (only its last four
// digits), a blank and the name.
std::string CountLine(int count, std::string_view name);
// Lines in descending order of their text, letter case ignored, so equal
// counts stand in reverse order of their names.
std::vector<std::string> SortedDescending(std::vector<std::string> lines);

// The report of one kind: its items, the staff codes and the tally.
struct EventReport {
    EventKind kind = EventKind::Infractions;
    // Item k's name at k - 1; listed[k - 1] false for an item counted in the
    // totals only (the absence entry of the infraction list).
    std::vector<std::string> itemNames;
    std::vector<bool> listed;
    std::vector<std::string> staffCodes;  // staff row s's code at s - 1, as the staff table holds it
    EventTally tally;

    // The whole report: every staff member and every listed item.
    std::vector<std::string> StaffLines() const;
    std::vector<std::string> ItemLines() const;
    int Total() const { return tally.At(0, 0); }
    // One staff member's items, and that member's total.
    std::vector<std::string> ItemLinesOf(std::string_view staffCode) const;
    int StaffTotal(std::string_view staffCode) const;
    // One item's staff members (the first item of that name).
    std::vector<std::string> StaffLinesOf(std::string_view itemName) const;
};

// The items and staff of `kind` from the loaded lists, the tally empty.
EventReport NewEventReport(const Workspace& ws, EventKind kind);
// The item number of an entry of the kind (0 when its item is in no list).
std::size_t EventItemIndex(const Workspace& ws, EventKind kind, std::string_view cell);

inline constexpr std::string_view kCorruptedRecordPrompt =
    "Corrupted Data found in this student's record. Would you like to delete this record?";
inline constexpr std::string_view kDeleteCorruptedPrompt = "Enter verification code to delete this record";

struct EventScan {
    EventReport report;
    bool cancelled = false;  // Cancel at a damaged record: the counts so far, no lists
};
// Counts the entries of `kind` in the range (both days included) of the
// students of the grades chosen; staff and trailing records and students of
// other grades are passed over, withdrawn and off-track students counted.
// The timers are stopped first and stay stopped. A damaged chain asks the
// user: Yes removes the record (after the verification code, where this
// workstation keeps its own changes), No skips the rest of the student,
// Cancel ends the scan.
EventScan ScanEventCounts(Workspace& ws, EventKind kind, std::string_view grades, int fromDay, int toDay);

// The reports of several kinds (each named once) from one pass over the
// students, each the report ScanEventCounts gives for its kind: one walk of
// each history serves them all, and goes on while any kind still reads.
struct EventScans {
    std::vector<EventReport> reports;  // in the order of the kinds asked for
    bool cancelled = false;
};
EventScans ScanEventKinds(Workspace& ws, std::span<const EventKind> kinds, std::string_view grades,
                          int fromDay, int toDay);

// Where the staff block puts line i: its column (0 to 6) and row. Rows are
// the lines divided by six, at least one, more when seven columns would not
// hold them; no column passes `maxRows` (lines beyond the seventh column's
// last row are left out).
struct BlockPlace {
    int column = 0, row = 0;
};
std::vector<BlockPlace> StaffBlockPlaces(std::size_t lines, int maxRows);
inline constexpr int kStaffBlockColumns = 7;

struct EventPrintout {
    std::string title;      // the window's caption
    std::string today;      // dt
    std::string rangeLine;  // "From beginning of school to ..." or "From ... to ..."
    std::string gradeLine;
    bool staffBlock = false, itemBlock = false;
    std::vector<std::string> staffLines, itemLines;
    std::string totalCaption;  // as the total label shows it
    int pageBottom = 14370;    // the settings' PageBottom
};
// One page: title, date and range lines, grades, a heavy rule, the staff
// block in columns, the item block, the total and the footer.
void PrintEventReport(PagePrinter& page, const EventPrintout& printout);

}  // namespace varsen
