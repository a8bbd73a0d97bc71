/*
 * Counts history entries of up to four event kinds by staff member and by item, then turns the
 * counts into sorted text lines and a printed page. ScanEventKinds builds an empty report for each
 * kind with NewEventReport, then hands an EventCounter to AnalysisScanWith, which calls it back
 * per student, entry and damaged chain. The line methods of EventReport read the finished tally.
 * Tally rows and columns count from 1 because 0 holds the totals, while the name and code lists
 * count from 0, hence the "- 1" at each lookup.
 */
#include "analysis/EventReports.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/Text.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/changes/ChangeRoute.h"
#include "store/formats/Secrets.h"
#include "store/formats/SiteFile.h"
#include "store/opening/RemoveStudent.h"
#include "store/rules/HistoryText.h"

namespace varsen {

namespace {

// TextsOf indexes this table with the numeric value of EventKind, so the rows must stand in the
// order of that enumeration.
constexpr std::array<EventKindTexts, 4> kKinds{{
    {'D', "Infractions", "Print Infractions", "Infractions for All Staff", "Total infractions for ",
     "Total infractions entered as: "},
    {'T', "Minor/TimeOut", "Print Minor/TimeOuts", "Minor/TimeOuts for All Staff",
     "Total Minor/TimeOuts for ", "Total Minor/TimeOuts entered as: "},
    {'A', "Direct Assign.", "Print Direct Assign.", "Administrative Actions for All Staff",
     "Total Administrative Actions for ", "Total Administrative Actions entered as: "},
    {'C', "Home Contact", "Print Home Contacts", "Home Contacts for All Staff", "Total Home Contacts for ",
     "Total Home Contacts entered as: "},
}};

// The consequence a direct assignment names: rows 1 to 16 of the table.
constexpr std::string_view kAssignedConsequences = "1234567ABCDEFGHI";
// This equals the length of kAssignedConsequences, so each letter there has a row and the tally
// has a place for it.
constexpr std::size_t kConsequenceRows = 16;
// EventItemIndex accepts the digits 1 to 9 for a home contact. A smaller count here would let it
// return an item the tally has no row for.
constexpr std::size_t kContactTypeCount = 9;

// Staff rows in the x positions of the printed staff block.
constexpr std::array<int, kStaffBlockColumns> kColumnX{1000, 2500, 4000, 5500, 7000, 8500, 10000};

// Gives the 1-based place of the first match, so that 0 is free to mean "in no list". A place at
// or past the bound also gives 0, which keeps the result inside a tally sized with the same bound.
// If a code stands twice in the list, the later place gets no counts.
std::size_t CodePosition(std::string_view codes, char code, std::size_t bound) {
    const std::size_t pos = codes.find(code);
    return pos == std::string_view::npos || pos >= bound ? 0 : pos + 1;
}

std::string Lower(std::string_view s) {
    return LowerAscii(s);
}

}  // namespace

const EventKindTexts& TextsOf(EventKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

// The fixed width lets SortedDescending compare counts as text: a blank sorts before a digit, so "
// 7" comes below "  12". PrintEventReport also relies on it when it cuts a line after four
// characters.
std::string CountLine(int count, std::string_view name) {
    std::string digits = std::to_string(count);
    if (digits.size() > 4)
        digits = digits.substr(digits.size() - 4);
    return std::string(4 - digits.size(), ' ') + digits + " " + std::string(name);
}

std::vector<std::string> SortedDescending(std::vector<std::string> lines) {
    // A sorted list box keeps equal texts in the order they came; the shown
    // list is that order read backwards.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    // Reversing a stable ascending sort also reverses equal texts, which a plain descending sort
    // would not do: "   2 AB" followed by "   2 ab" comes out with "ab" first.
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> EventReport::StaffLines() const {
    std::vector<std::string> lines;
    // Row 0 of the tally holds each member's total. Members without entries are kept and show a
    // count of 0.
    for (std::size_t s = 1; s <= staffCodes.size(); ++s)
        lines.push_back(CountLine(tally.At(0, s), staffCodes[s - 1]));
    return SortedDescending(std::move(lines));
}

std::vector<std::string> EventReport::ItemLines() const {
    std::vector<std::string> lines;
    // These counts can add up to less than Total(): an unlisted item is left out here, and an
    // entry whose code is in no list was added to the totals alone.
    for (std::size_t k = 1; k <= itemNames.size(); ++k) {
        if (listed[k - 1])
            lines.push_back(CountLine(tally.At(k, 0), itemNames[k - 1]));
    }
    return SortedDescending(std::move(lines));
}

namespace {
// Finds the first row with this code by a linear search. Callers must test for 0 before reading
// the tally, since column 0 there holds the sums over all staff.
std::size_t StaffRowOf(const EventReport& report, std::string_view code) {
    for (std::size_t s = 1; s <= report.staffCodes.size(); ++s) {
        if (report.staffCodes[s - 1] == code)
            return s;
    }
    return 0;
}
}  // namespace

std::vector<std::string> EventReport::ItemLinesOf(std::string_view staffCode) const {
    const std::size_t s = StaffRowOf(*this, staffCode);
    std::vector<std::string> lines;
    for (std::size_t k = 1; k <= itemNames.size(); ++k) {
        // An unknown staff code gives a list of zeros. Reading column 0 instead would show the
        // whole school's counts under that code.
        if (listed[k - 1])
            lines.push_back(CountLine(s == 0 ? 0 : tally.At(k, s), itemNames[k - 1]));
    }
    return SortedDescending(std::move(lines));
}

int EventReport::StaffTotal(std::string_view staffCode) const {
    const std::size_t s = StaffRowOf(*this, staffCode);
    return s == 0 ? 0 : tally.At(0, s);
}

std::vector<std::string> EventReport::StaffLinesOf(std::string_view itemName) const {
    std::size_t k = 0;
    // The test of k ends the loop at the first listed item of that name, so a later item with the
    // same name is not reached from here.
    for (std::size_t i = 1; i <= itemNames.size() && k == 0; ++i) {
        if (listed[i - 1] && itemNames[i - 1] == itemName)
            k = i;
    }
    std::vector<std::string> lines;
    // With no matching item, each member gets 0; row 0 would have given their totals over all
    // items.
    for (std::size_t s = 1; s <= staffCodes.size(); ++s)
        lines.push_back(CountLine(k == 0 ? 0 : tally.At(k, s), staffCodes[s - 1]));
    return SortedDescending(std::move(lines));
}

EventReport NewEventReport(const Workspace& ws, EventKind kind) {
    EventReport report;
    report.kind = kind;
    const char letter = TextsOf(kind).letter;
    switch (kind) {
        case EventKind::Infractions:
        case EventKind::Minors: {
            const std::string& codes =
                kind == EventKind::Infractions ? ws.site.InfractionCodes : ws.site.MinorCodes;
            // EventItemIndex uses the same two bounds. They must change together, or an entry
            // could be given an item number beyond the tally's last row.
            const std::size_t bound = kind == EventKind::Infractions ? kMaxInfractions + 1 : kMaxMinors;
            for (std::size_t i = 0; i < codes.size() && i < bound; ++i) {
                // The text passed has the layout of a history cell: kind letter, two places for
                // the staff key, then the code at position 3. The staff key stays blank because
                // only the code is to be described.
                report.itemNames.push_back(DescribeHistoryCode(ws.site, ws.paths.WorkingDir,
                                                               std::string{letter, ' ', ' ', codes[i]}));
                // The absence heads the infraction list: counted, never listed.
                report.listed.push_back(
                    !(kind == EventKind::Infractions && i == 0 && codes[i] == kAbsenceCode));
            }
            break;
        }
        case EventKind::DirectAssign:
            // The table is read from row 1, so item k takes its name from row k, matching the
            // 1-based result of EventItemIndex.
            for (std::size_t row = 1; row <= kConsequenceRows; ++row) {
                report.itemNames.push_back(ws.site.ConsequenceTable[row][0]);
                report.listed.push_back(true);
            }
            break;
        case EventKind::HomeContact:
            for (std::size_t i = 1; i <= kContactTypeCount; ++i) {
                report.itemNames.push_back(ws.settings.ContactTypes[i]);
                report.listed.push_back(true);
            }
            break;
    }
    // No row is skipped, not even one whose key is not two letters long. EventCounter takes its
    // staff numbers from the positions in ws.staff.rows, so both lists must line up.
    for (const StaffRow& row : ws.staff.rows)
        report.staffCodes.push_back(row.code);
    // This comes last because the size depends on both finished lists. The new cells all start at
    // zero.
    report.tally = EventTally(report.itemNames.size(), report.staffCodes.size());
    return report;
}

std::size_t EventItemIndex(const Workspace& ws, EventKind kind, std::string_view cell) {
    // The cases below read positions 3 and 4 directly, so a short cell has to be turned away
    // first.
    if (cell.size() < kHistoryCellLength)
        return 0;
    switch (kind) {
        case EventKind::Infractions:
            return CodePosition(ws.site.InfractionCodes, cell[3], kMaxInfractions + 1);
        case EventKind::Minors:
            return CodePosition(ws.site.MinorCodes, cell[3], kMaxMinors);
        case EventKind::DirectAssign:
            // A direct assignment has its code one place further on, at position 4. For example,
            // 'A' stands at offset 7 of the list and gives item 8.
            return CodePosition(kAssignedConsequences, cell[4], kConsequenceRows);
        case EventKind::HomeContact:
            return cell[3] >= '1' && cell[3] <= '9' ? static_cast<std::size_t>(cell[3] - '0') : 0;
    }
    return 0;
}

namespace {

// Turns the user's choices into the scan's next step. Cancel ends the scan, and anything short of
// a completed removal skips the rest of this student, so a refused right or a wrong code does not
// end the count for the others.
DamagedChainAnswer AskAboutDamagedRecord(Workspace& ws, long recordNumber, const StudentRecord& student) {
    const MsgAnswer answer = Ask(ws.platform, {std::string(kCorruptedRecordPrompt), student.StudentName(),
                                               MsgButtons::YesNoCancel, MsgIcon::None});
    // Repeated after the prompt, and again after a removal, to keep the rule that the timers stay
    // stopped once a scan has begun.
    ws.Timers().StopNetworkTimers();
    if (answer == MsgAnswer::Cancel)
        return DamagedChainAnswer::StopScan;
    if (answer != MsgAnswer::Yes)
        return DamagedChainAnswer::SkipRest;
    // A removal is made only where this workstation keeps its own changes,
    // and only by someone who knows the verification code.
    if (CheckChangeAllowed(ws, ChangeKind::LocalOnly) != ChangeRoute::Local)
        return DamagedChainAnswer::SkipRest;
    if (AskVerificationCode(ws.platform, ws.site, std::string(kDeleteCorruptedPrompt),
                            student.StudentName()) != CodeAnswer::Accepted)
        return DamagedChainAnswer::SkipRest;
    RemovedStudent removed = RemoveStudentRecord(ws, recordNumber);
    ws.Timers().StopNetworkTimers();
    if (!removed.removed) {
        Tell(ws.platform, removed.problem.value_or("The student was not removed."), student.StudentName(),
             MsgIcon::Exclamation);
        return DamagedChainAnswer::SkipRest;
    }
    // Set only once the removal has succeeded; the earlier exits have changed no record.
    ws.DataChanged = true;
    return DamagedChainAnswer::RecordGone;
}

// Counts the entries of the kinds asked for, called directly by the scan.
// Every kind ends a student at its own first entry before the range, as a
// scan of that kind alone would; the walk goes on while any kind reads.
class EventCounter {
public:
    EventCounter(Workspace& ws, std::vector<EventReport>& reports, int fromDay)
        : ws_(ws), reports_(reports), fromDay_(fromDay), progress_(ws.platform.progress) {
        // The staff row of every two-letter key, the first row that has it.
        for (std::size_t s = ws.staff.rows.size(); s >= 1; --s) {
            const std::string& key = ws.staff.rows[s - 1].key;
            // The two bytes form one index, the first times 256 plus the second: "AB" is 65 * 256
            // + 66 = 16706. The loop runs downward so that a lower row overwrites a higher one
            // with the same key. The casts keep bytes above 127 from becoming negative.
            if (key.size() == kStaffKeyLength)
                rowOfKey_[static_cast<unsigned char>(key[0]) << 8 | static_cast<unsigned char>(key[1])] = s;
        }
        // Letters not asked for also point to slot 0, so the table cannot tell them apart. Entry
        // depends on the scan passing on only the letters in options.kinds.
        slotOfLetter_.fill(0);
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const EventKind kind = reports[i].kind;
            // Each kind may stand in the list once. With a repeat, the later slot would take the
            // letter and the earlier report would receive nothing.
            slotOfLetter_[static_cast<unsigned char>(TextsOf(kind).letter)] = static_cast<std::uint8_t>(i);
            // The item of every code byte, found once per scan: the cell's
            // code is the byte EventItemIndex reads for this kind.
            Kind& counted = kinds_[i];
            // Must name the same position that EventItemIndex reads for this kind, because the
            // table below is filled by placing each byte there.
            counted.codeAt = kind == EventKind::DirectAssign ? 4 : 3;
            for (int c = 0; c < 256; ++c) {
                // The trial cell has full length so that it passes the length test in
                // EventItemIndex; all but the code byte is blank.
                std::string cell(kHistoryCellLength, ' ');
                cell[counted.codeAt] = static_cast<char>(c);
                counted.itemOfCode[static_cast<std::size_t>(c)] = EventItemIndex(ws, kind, cell);
            }
        }
        // One bit is set per report, so three reports give binary 111, which is 7.
        allStopped_ = (1u << reports.size()) - 1;
    }

    void Student(long n, const StudentRecord& student) {
        // Each student starts with all kinds still reading. Without this, a kind ended by the
        // previous student would be passed over here too.
        stopped_ = 0;
        if (progress_) {
            progress_->SetValue(static_cast<int>(n));
            progress_->SetCaption(student.StudentName());
        }
    }

    EntryAnswer Entry(const StudentRecord&, std::string_view cell, int day) {
        // The scan hands on only the letters of the kinds asked for.
        const std::size_t slot = slotOfLetter_[static_cast<unsigned char>(cell[0])];
        const unsigned bit = 1u << slot;
        // Once ended, a kind stays ended for this student, even if a later cell has a day inside
        // the range.
        if (stopped_ & bit)
            return EntryAnswer::GoOn;
        if (day < fromDay_) {
            // The history is newest first: this kind has no more in range.
            stopped_ |= bit;
            // With two kinds and a start at day 100, an entry of the first kind at day 90 sets
            // stopped_ to 1 and the walk goes on. An entry of the second at day 80 makes it 3,
            // equal to allStopped_, and the next student is taken.
            return stopped_ == allStopped_ ? EntryAnswer::NextStudent : EntryAnswer::GoOn;
        }
        const std::size_t s =
            rowOfKey_[static_cast<unsigned char>(cell[1]) << 8 | static_cast<unsigned char>(cell[2])];
        if (s == 0)
            return EntryAnswer::GoOn;  // a staff key in no row is not counted at all
        const Kind& counted = kinds_[slot];
        const std::size_t k = counted.itemOfCode[static_cast<unsigned char>(cell[counted.codeAt])];
        EventTally& tally = reports_[slot].tally;
        // An entry by staff row 2 for item 3 raises four cells: (0,0), (0,2), (3,0) and (3,2). If
        // its code is in no list, k is 0 and only the first two are raised, so the item rows are
        // not needed for a correct total.
        tally.Add(0, 0);
        tally.Add(0, s);
        if (k != 0) {
            tally.Add(k, 0);
            tally.Add(k, s);
        }
        return EntryAnswer::GoOn;
    }

    // Entries of this student already passed to Entry stay counted whatever the answer, since
    // nothing here subtracts from the tally.
    DamagedChainAnswer DamagedChain(long n, const StudentRecord& student, HistoryWalkEnd) {
        return AskAboutDamagedRecord(ws_, n, student);
    }

private:
    struct Kind {
        std::size_t codeAt = 3;
        std::array<std::size_t, 256> itemOfCode{};
    };
    Workspace& ws_;
    // Slots are positions in this list, so its size and order must not change while the counter is
    // in use.
    std::vector<EventReport>& reports_;
    const int fromDay_;
    Progress* const progress_;
    // One place for each possible pair of bytes, 65536 in all; 0 means that no staff row has the
    // key.
    std::vector<std::size_t> rowOfKey_ = std::vector<std::size_t>(1 << 16, 0);
    std::array<std::uint8_t, 256> slotOfLetter_{};
    std::array<Kind, 4> kinds_{};
    // Bit i of stopped_ belongs to reports_[i] and tells that this kind has ended for the current
    // student.
    unsigned stopped_ = 0, allStopped_ = 0;
};

}  // namespace

EventScans ScanEventKinds(Workspace& ws, std::span<const EventKind> kinds, std::string_view grades,
                          int fromDay, int toDay) {
    EventScans scans;
    AnalysisScanOptions options;
    options.endRule = ScanEndRule::Zyyy;
    options.grades = std::string(grades);
    // At most four kinds are taken, the number of slots EventCounter has. The smaller of the two
    // sizes is used because first() must not be asked for more than the span holds.
    for (EventKind kind : kinds.first(std::min<std::size_t>(kinds.size(), 4))) {
        scans.reports.push_back(NewEventReport(ws, kind));
        options.kinds += TextsOf(kind).letter;
    }
    // Only "/" ends a student; a cell beginning with a blank is no event.
    options.stop = HistoryStop::AtFill;
    // The start of the range is the counter's to test, kind by kind.
    options.toDay = toDay;
    options.readInPlace = true;  // the counting writes nothing

    // Made after the loop above, because its constructor reads the number and kinds of the
    // finished reports.
    EventCounter counter(ws, scans.reports, fromDay);
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Scanning data", static_cast<int>(ws.store.RecordCount));
    ws.Timers().StopNetworkTimers();
    const AnalysisScanResult result =
        AnalysisScanWith(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, counter);
    // A cancelled scan still returns its reports with the counts reached so far, so callers have
    // to look at this flag before showing them.
    scans.cancelled = result.stopped;
    if (progress) {
        if (!scans.cancelled)
            progress->SetCaption("Now Sorting Data");
        progress->Hide();
    }
    return scans;
}

EventScan ScanEventCounts(Workspace& ws, EventKind kind, std::string_view grades, int fromDay, int toDay) {
    const EventKind one[] = {kind};
    EventScans scans = ScanEventKinds(ws, one, grades, fromDay, toDay);
    // Taking the front is valid because exactly one kind was passed in, which gives exactly one
    // report.
    return {std::move(scans.reports.front()), scans.cancelled};
}

std::vector<BlockPlace> StaffBlockPlaces(std::size_t lines, int maxRows) {
    std::vector<BlockPlace> places;
    if (lines == 0 || maxRows < 1)
        return places;
    const std::size_t limit = static_cast<std::size_t>(maxRows);
    // For 11 lines, 11 / 6 gives 1 row, and seven columns of one row hold only 7. The next step
    // rounds 11 / 7 up to 2, which is enough.
    std::size_t rows = std::max<std::size_t>(1, lines / 6);
    // Seven columns must hold every line.
    rows = std::max(rows, (lines + kStaffBlockColumns - 1) / kStaffBlockColumns);
    // The page limit wins over the need for room. 80 lines would take 13 rows, but a limit of 8
    // leaves 7 * 8 = 56 places, and the loop ends at the 57th line.
    rows = std::min(rows, limit);
    for (std::size_t i = 0; i < lines; ++i) {
        const std::size_t column = i / rows;
        if (column >= static_cast<std::size_t>(kStaffBlockColumns))
            break;
        places.push_back({static_cast<int>(column), static_cast<int>(i % rows)});
    }
    return places;
}

void PrintEventReport(PagePrinter& page, const EventPrintout& printout) {
    PrintSurface& printer = page.Printer();
    page.PrintLine("");
    page.BeginSlipPage();
    printer.SetBold(true);
    printer.SetPosition(printer.X(), 720);
    printer.SetFontSize(14);
    page.PrintLine(printout.title);
    printer.SetBold(false);
    printer.SetFontSize(12);
    page.PrintLine("Report printed " + printout.today);
    page.PrintLine(printout.rangeLine);
    page.PrintLine(printout.gradeLine);
    page.PrintHeavyRule(0);

    if (printout.staffBlock && !printout.staffLines.empty()) {
        const int top = printer.Y();
        // At least 1, since the room on the page is divided by it next.
        const int lineHeight = std::max(1, printer.TextHeight());
        // The block stays above the footer's rule.
        const int maxRows = std::max(1, (printout.pageBottom - kFooterRuleAbove - top) / lineHeight);
        const std::vector<BlockPlace> places = StaffBlockPlaces(printout.staffLines.size(), maxRows);
        int bottom = top;
        // Runs over the places, not the lines, because there can be fewer places than lines when
        // the page is too short.
        for (std::size_t i = 0; i < places.size(); ++i) {
            printer.SetPosition(kColumnX[static_cast<std::size_t>(places[i].column)],
                                top + places[i].row * lineHeight);
            page.PrintLine(printout.staffLines[i]);
            // The last line placed may stand in a short column, so the lowest position over all
            // columns is kept. Printing goes on from there and does not run into a longer column.
            bottom = std::max(bottom, printer.Y());
        }
        printer.SetPosition(0, bottom);
        if (printout.itemBlock) {
            page.PrintLine("");
            page.PrintLine("");
            page.PrintLine("");
        }
    }
    if (printout.itemBlock) {
        for (const std::string& line : printout.itemLines) {
            printer.SetPosition(1200, printer.Y());
            // Cuts the line where CountLine joined it: four characters of count, a blank at
            // position 4, and the name from position 5. The length test below matters because
            // substr throws when its start lies beyond the end.
            page.PrintText(line.substr(0, 4));
            printer.SetPosition(2000, printer.Y());
            page.PrintLine(line.size() > 5 ? line.substr(5) : std::string());
        }
    }
    page.PrintLine("");
    printer.SetPosition(1200, printer.Y());
    page.PrintText(printout.totalCaption);
    page.PrintLine(" (number of events, actual number of items checked on slips may be greater.)");
    page.PrintPageFooter(1, true);
}

}  // namespace varsen
