/*
 * Counts matching history entries per student in one pass over the records and carries the result
 * from step to step as text. ScanConsequenceCounts writes each student with a count as a sort line
 * whose leading number falls as the count rises, so a plain text sort puts the highest counts
 * first. ConsequenceResultLines takes those sorted lines apart again to recover count and name,
 * and PrintConsequenceReport does the same with the result lines handed to it. A change to the
 * form of a line in one step must therefore be matched in the next.
 */
#include "analysis/ConsequenceReport.h"

#include <algorithm>
#include <array>

#include "analysis/AnalysisScan.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Progress.h"
#include "store/Workspace.h"
#include "store/records/Names.h"
#include "store/records/TextFiles.h"

namespace varsen {

namespace {

constexpr std::size_t kCaptionLimit = 20;
constexpr std::size_t kCaptionKept = 27;
// Three entries give 7997 and twelve give 7988, which sorts first. Text order equals number order
// only while the result has four digits, that is for counts up to 7000.
constexpr int kSortBase = 8000;   // a sort line's number is 8000 less the count
// A count of 12 gives 1012 and is shown as "012"; the padding holds for counts up to 999.
constexpr int kShownBase = 1000;  // a result line shows the last three digits of 1000 + the count
constexpr std::size_t kCountWidth = 3;
constexpr std::size_t kNameAt = 4;  // a result line's name follows the count and a blank
constexpr int kConsequenceNameX = 1200;
constexpr int kPageFoot = 256;  // a column ends this far above PageBottom
// A count is right-aligned to finish at countEnd, and its name starts at nameAt, 200 units further
// on.
struct ColumnPair {
    int countEnd, nameAt;
};
constexpr std::array<ColumnPair, 3> kPairs{{{1000, 1200}, {4500, 4700}, {8000, 8200}}};

const char* CountedText(ConsequenceCount count) {
    switch (count) {
        case ConsequenceCount::AdminOnly:
            return "Administrative Assignments Only";
        case ConsequenceCount::InfractionsOnly:
            return "Infraction Slip Entries Only";
        case ConsequenceCount::Both:
            // Both leaves the switch for the return below, so every path through the function
            // yields a text.
            break;
    }
    return "Both Infraction Slip and Administrative Assignment Entries";
}

// The lines in SortTextLess order, equal ones as they came: each text is
// folded to capitals once, so that the sort compares plain bytes.
std::vector<ConsequenceLine> SortedAsText(std::vector<ConsequenceLine> lines) {
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const ConsequenceLine& line : lines)
        keys.push_back(UpperAscii(line.text));
    // Positions are sorted instead of the lines, so that keys and lines keep matching indexes
    // during the sort. Each position occurs once, so each line is moved out once.
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<ConsequenceLine> sorted;
    sorted.reserve(lines.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(lines[i]));
    return sorted;
}

}  // namespace

std::string ConsequenceBoxCaption(std::string_view name) {
    if (name.size() <= kCaptionLimit)
        return std::string(name);
    return std::string(name.substr(0, kCaptionKept)) + "...";
}

std::vector<ConsequenceLine> ScanConsequenceCounts(Workspace& ws, const ConsequenceScan& scan,
                                                   Progress* progress) {
    if (progress)
        progress->Show(" Scanning Student Data", static_cast<int>(ws.store.RecordCount));

    AnalysisScanOptions options;
    options.endRule = ScanEndRule::None;
    options.grades = scan.grades;
    options.kinds = scan.count == ConsequenceCount::AdminOnly         ? "A"
                    : scan.count == ConsequenceCount::InfractionsOnly ? "D"
                                                                      : "DA";
    options.fromDay = scan.fromDay;
    options.toDay = scan.toDay;
    options.earlyStop = false;   // every entry is looked at, whatever its date
    options.readInPlace = true;  // the counting writes nothing

    // Called directly by the scan for every entry of the school.
    struct Counter {
        std::vector<ConsequenceLine>& lines;
        Progress* progress;
        // The consequences counted, as a table looked up once per entry.
        std::array<bool, 256> counted{};
        long recordNumber = 0;
        int count = 0;
        // The name is read from the record only for a student listed.
        std::string name;

        // Closes the student whose entries have just been counted. It runs when the next student
        // arrives, so it must come before name and recordNumber are overwritten; at the first
        // student count is still 0 and nothing is listed.
        void List() {
            if (count > 0)
                lines.push_back({" " + std::to_string(kSortBase - count) + " " + name, recordNumber});
            count = 0;
        }
        void Student(long n, const StudentRecord& student) {
            List();
            name.assign(student.TextView(StudentRecord::kStudentNamePos, StudentRecord::kStudentNameWidth));
            recordNumber = n;
            if (progress)
                progress->SetValue(static_cast<int>(n));
        }
        // Adds one for each matching entry, so a student with three of them counts 3. The cell
        // must hold at least five characters, as the fifth is the consequence.
        EntryAnswer Entry(const StudentRecord&, std::string_view cell, int) {
            // An infraction entry without a stage counts as the first stage.
            const char consequence = cell[4] == '@' ? '1' : cell[4];
            count += counted[static_cast<unsigned char>(consequence)] ? 1 : 0;
            return EntryAnswer::GoOn;
        }
        // Entries counted before the damage stay in count, so the student can still be listed.
        DamagedChainAnswer DamagedChain(long, const StudentRecord&, HistoryWalkEnd) {
            return DamagedChainAnswer::SkipRest;
        }
    };
    std::vector<ConsequenceLine> lines;
    // The initialisers go by position and follow the field order of Counter; a field added or
    // moved there must be matched here.
    Counter counter{lines, progress, {}, 0, 0, {}};
    // The cast to unsigned char, here and in Entry, keeps a character above 127 from becoming a
    // negative index.
    for (char code : scan.codes)
        counter.counted[static_cast<unsigned char>(code)] = true;
    AnalysisScanWith(ws.store.students, ws.store.RecordCount, ws.store.extensions, options, counter);
    // No further student arrives to close the last one, so it is listed here, before the sort.
    counter.List();
    lines = SortedAsText(std::move(lines));
    if (progress)
        progress->Hide();
    return lines;
}

std::vector<ConsequenceLine> ConsequenceResultLines(const std::vector<ConsequenceLine>& sortLines,
                                                    bool split) {
    std::vector<ConsequenceLine> result;
    // -1 means no line has been seen, so no separator stands above the first one. Counts 5, 5, 3
    // with split give a single separator, before the 3.
    int previous = -1;
    for (const auto& [line, recordNumber] : sortLines) {
        const int count = kSortBase - static_cast<int>(LeadingNumber(line));
        if (split && previous >= 0 && count < previous)
            result.push_back({" ", 0});
        previous = count;
        const std::string shown = std::to_string(kShownBase + count);
        // The search starts past the leading blank: in " 7997 Lane, Ruth" it finds the blank at 5,
        // and the name begins at 6.
        const std::size_t nameAt = line.find(' ', 1);
        const std::string_view name =
            nameAt == std::string::npos ? std::string_view{} : std::string_view(line).substr(nameAt + 1);
        result.push_back(
            {shown.substr(shown.size() - kCountWidth) + " " + NameToLastCommaFirst(name), recordNumber});
    }
    return result;
}

void PrintConsequenceReport(PagePrinter& page, const ConsequencePrintout& printout) {
    PrintSurface& printer = page.Printer();
    page.PrintTopMargin();
    page.BeginSlipPage();
    printer.SetFontSize(page.TitleSize());
    page.PrintCentered("VRS Student/Consequence Report");
    printer.SetFontSize(page.BodySize());
    page.PrintCentered(CountedText(printout.count));
    page.PrintCentered("From: " + printout.from + " to: " + printout.to);
    page.PrintRuleLine();
    page.PrintLine("");
    for (const std::string& name : printout.consequenceNames) {
        printer.SetPosition(kConsequenceNameX, printer.Y());
        page.PrintLine(name);
    }
    page.PrintLine("");
    page.PrintRuleLine();
    page.PrintLine("");

    // Every column pair of a page starts at this height. On the first page that is below the
    // headings; later pages have none, so it is read again after each page change.
    int top = printer.Y();
    std::size_t pair = 0;
    int pageNumber = 0;
    const int bottom = printout.pageBottom - kPageFoot;
    for (const std::string& line : printout.lines) {
        const long number = LeadingNumber(line);
        // The count is printed without its zeros, "012 Lane, Ruth" giving 12. A line whose number
        // is 0 gets a blank in place of a count.
        const std::string count = number == 0 ? " " : " " + std::to_string(number);
        const int y = printer.Y();
        printer.SetPosition(kPairs[pair].countEnd - printer.TextWidth(count), y);
        page.PrintText(count);
        printer.SetPosition(kPairs[pair].nameAt, y);
        page.PrintLine(line.size() > kNameAt ? std::string_view(line).substr(kNameAt) : std::string_view{});
        // The height is tested after the line is printed, so a line may start at the limit and run
        // past it. With a pageBottom of 14370 the limit is 14114.
        if (printer.Y() <= bottom)
            continue;
        if (++pair < kPairs.size()) {
            printer.SetPosition(0, top);
            continue;
        }
        pair = 0;
        page.PrintPageFooter(++pageNumber, false);
        page.PrintTopMargin();
        page.BeginSlipPage();
        printer.SetFontSize(page.BodySize());
        top = printer.Y();
    }
    // pageNumber is still 0 when no page was completed in the loop, and the only footer is then
    // given 0. Otherwise the last page takes the next number.
    if (pageNumber != 0)
        ++pageNumber;
    page.PrintPageFooter(pageNumber, true);
}

}  // namespace varsen
