#include "analysis/EventReports.h"

#include <algorithm>
#include <array>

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
constexpr std::size_t kConsequenceRows = 16;
constexpr std::size_t kContactTypeCount = 9;

// Staff rows in the x positions of the printed staff block.
constexpr std::array<int, kStaffBlockColumns> kColumnX{1000, 2500, 4000, 5500, 7000, 8500, 10000};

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
    std::reverse(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> EventReport::StaffLines() const {
    std::vector<std::string> lines;
    for (std::size_t s = 1; s <= staffCodes.size(); ++s)
        lines.push_back(CountLine(tally.At(0, s), staffCodes[s - 1]));
    return SortedDescending(std::move(lines));
}

std::vector<std::string> EventReport::ItemLines() const {
    std::vector<std::string> lines;
    for (std::size_t k = 1; k <= itemNames.size(); ++k) {
        if (listed[k - 1])
            lines.push_back(CountLine(tally.At(k, 0), itemNames[k - 1]));
    }
    return SortedDescending(std::move(lines));
}

namespace {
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
    for (std::size_t i = 1; i <= itemNames.size() && k == 0; ++i) {
        if (listed[i - 1] && itemNames[i - 1] == itemName)
            k = i;
    }
    std::vector<std::string> lines;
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
            const std::size_t bound = kind == EventKind::Infractions ? kMaxInfractions + 1 : kMaxMinors;
            for (std::size_t i = 0; i < codes.size() && i < bound; ++i) {
                report.itemNames.push_back(DescribeHistoryCode(ws.site, ws.paths.WorkingDir,
                                                               std::string{letter, ' ', ' ', codes[i]}));
                // The absence heads the infraction list: counted, never listed.
                report.listed.push_back(
                    !(kind == EventKind::Infractions && i == 0 && codes[i] == kAbsenceCode));
            }
            break;
        }
        case EventKind::DirectAssign:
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
    for (const StaffRow& row : ws.staff.rows)
        report.staffCodes.push_back(row.code);
    report.tally = EventTally(report.itemNames.size(), report.staffCodes.size());
    return report;
}

std::size_t EventItemIndex(const Workspace& ws, EventKind kind, std::string_view cell) {
    if (cell.size() < kHistoryCellLength)
        return 0;
    switch (kind) {
        case EventKind::Infractions:
            return CodePosition(ws.site.InfractionCodes, cell[3], kMaxInfractions + 1);
        case EventKind::Minors:
            return CodePosition(ws.site.MinorCodes, cell[3], kMaxMinors);
        case EventKind::DirectAssign:
            return CodePosition(kAssignedConsequences, cell[4], kConsequenceRows);
        case EventKind::HomeContact:
            return cell[3] >= '1' && cell[3] <= '9' ? static_cast<std::size_t>(cell[3] - '0') : 0;
    }
    return 0;
}

namespace {

DamagedChainAnswer AskAboutDamagedRecord(Workspace& ws, long recordNumber, const StudentRecord& student) {
    const MsgAnswer answer = Ask(ws.platform, {std::string(kCorruptedRecordPrompt), student.StudentName(),
                                               MsgButtons::YesNoCancel, MsgIcon::None});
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
    ws.DataChanged = true;
    return DamagedChainAnswer::RecordGone;
}

}  // namespace

EventScan ScanEventCounts(Workspace& ws, EventKind kind, std::string_view grades, int fromDay, int toDay) {
    EventScan scan;
    scan.report = NewEventReport(ws, kind);
    EventReport& report = scan.report;

    // The staff row of every two-letter key, the first row that has it.
    std::vector<std::size_t> rowOfKey(1 << 16, 0);
    for (std::size_t s = ws.staff.rows.size(); s >= 1; --s) {
        const std::string& key = ws.staff.rows[s - 1].key;
        if (key.size() == kStaffKeyLength)
            rowOfKey[static_cast<unsigned char>(key[0]) << 8 | static_cast<unsigned char>(key[1])] = s;
    }

    // The item of every code byte, found once per scan: the cell's code is
    // the byte EventItemIndex reads for this kind.
    const std::size_t codeAt = kind == EventKind::DirectAssign ? 4 : 3;
    std::array<std::size_t, 256> itemOfCode{};
    for (int c = 0; c < 256; ++c) {
        std::string cell(kHistoryCellLength, ' ');
        cell[codeAt] = static_cast<char>(c);
        itemOfCode[static_cast<std::size_t>(c)] = EventItemIndex(ws, kind, cell);
    }

    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Scanning data", static_cast<int>(ws.store.RecordCount));
    ws.Timers().StopNetworkTimers();

    AnalysisScanOptions options;
    options.endRule = ScanEndRule::Zyyy;
    options.grades = std::string(grades);
    options.kinds = std::string(1, TextsOf(kind).letter);
    // Only "/" ends a student; a cell beginning with a blank is no event.
    options.stop = HistoryStop::AtFill;
    options.fromDay = fromDay;
    options.toDay = toDay;

    AnalysisScanVisitor visitor;
    visitor.student = [&](long n, const StudentRecord& student) {
        if (progress) {
            progress->SetValue(static_cast<int>(n));
            progress->SetCaption(student.StudentName());
        }
    };
    visitor.entry = [&](const StudentRecord&, std::string_view cell, int) {
        const std::size_t s =
            rowOfKey[static_cast<unsigned char>(cell[1]) << 8 | static_cast<unsigned char>(cell[2])];
        if (s == 0)
            return;  // a staff key in no row is not counted at all
        const std::size_t k =
            cell.size() < kHistoryCellLength ? 0 : itemOfCode[static_cast<unsigned char>(cell[codeAt])];
        report.tally.Add(0, 0);
        report.tally.Add(0, s);
        if (k != 0) {
            report.tally.Add(k, 0);
            report.tally.Add(k, s);
        }
    };
    visitor.damagedChain = [&](long n, const StudentRecord& student, HistoryWalkEnd) {
        return AskAboutDamagedRecord(ws, n, student);
    };
    const AnalysisScanResult result =
        AnalysisScan(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, visitor);
    scan.cancelled = result.stopped;
    if (progress) {
        if (!scan.cancelled)
            progress->SetCaption("Now Sorting Data");
        progress->Hide();
    }
    return scan;
}

std::vector<BlockPlace> StaffBlockPlaces(std::size_t lines, int maxRows) {
    std::vector<BlockPlace> places;
    if (lines == 0 || maxRows < 1)
        return places;
    const std::size_t limit = static_cast<std::size_t>(maxRows);
    std::size_t rows = std::max<std::size_t>(1, lines / 6);
    // Seven columns must hold every line.
    rows = std::max(rows, (lines + kStaffBlockColumns - 1) / kStaffBlockColumns);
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
        const int lineHeight = std::max(1, printer.TextHeight());
        // The block stays above the footer's rule.
        const int maxRows = std::max(1, (printout.pageBottom - kFooterRuleAbove - top) / lineHeight);
        const std::vector<BlockPlace> places = StaffBlockPlaces(printout.staffLines.size(), maxRows);
        int bottom = top;
        for (std::size_t i = 0; i < places.size(); ++i) {
            printer.SetPosition(kColumnX[static_cast<std::size_t>(places[i].column)],
                                top + places[i].row * lineHeight);
            page.PrintLine(printout.staffLines[i]);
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
