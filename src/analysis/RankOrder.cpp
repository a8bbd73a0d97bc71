#include "analysis/RankOrder.h"

#include <algorithm>

#include "analysis/AnalysisScan.h"
#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "platform/Platform.h"
#include "store/Workspace.h"
#include "store/formats/CsvFields.h"
#include "store/records/Names.h"

namespace varsen {

namespace {

// The kind letters whose entries are dated and counted. Bravo points alone
// date only Bravo entries; otherwise every entry is dated but a served,
// contact, restart or fresh-start entry, a Bravo entry the report passes
// over, and a cell whose first byte is no letter or digit.
std::string DatedKinds(BravoRule bravo) {
    if (bravo == BravoRule::Only)
        return "B";
    // The kinds of entries first, since the scan looks each cell's kind up
    // in this text.
    std::string kinds = "DTMmABXYxyWVwZzv";
    for (int c = '/' + 1; c <= 255; ++c) {
        const char kind = static_cast<char>(c);
        if (kinds.find(kind) == std::string::npos &&
            std::string_view("SCRFE").find(kind) == std::string_view::npos)
            kinds += kind;
    }
    if (bravo == BravoRule::PassOver)
        std::erase(kinds, 'B');
    return kinds;
}

std::string RightIn4(std::string text) {
    if (text.size() > 4)
        return text.substr(text.size() - 4);
    return std::string(4 - text.size(), ' ') + text;
}

}  // namespace

std::string RankLine(const RankEntry& entry) {
    return RightIn4(NumberText(entry.total)) + " " + entry.name;
}

std::vector<RankEntry> RankAndCut(std::vector<RankEntry> scanned, const RankOptions& options) {
    if (options.cut == RankCut::Max)
        std::erase_if(scanned, [&](const RankEntry& e) { return e.total > options.max; });
    if (options.order == RankOrder::Alphabetical)
        return scanned;
    // The number decides, not the text: "-2" sorts below 5 and 12. Then the
    // name, letter case ignored, then the record. Each name is folded once,
    // and the sort moves small keys side by side, not the entries.
    std::vector<std::string> folded;
    folded.reserve(scanned.size());
    for (const RankEntry& e : scanned)
        folded.push_back(LowerAscii(e.name));
    struct SortKey {
        int total;
        long recordNumber;
        std::string_view name;
        std::size_t index;
    };
    std::vector<SortKey> keys;
    keys.reserve(scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i)
        keys.push_back({scanned[i].total, scanned[i].recordNumber, folded[i], i});
    std::sort(keys.begin(), keys.end(), [](const SortKey& x, const SortKey& y) {
        if (x.total != y.total)
            return x.total < y.total;
        if (const int byName = x.name.compare(y.name); byName != 0)
            return byName < 0;
        if (x.recordNumber != y.recordNumber)
            return x.recordNumber < y.recordNumber;
        return x.index < y.index;
    });
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.index);
    if (options.order == RankOrder::Descending)
        std::reverse(order.begin(), order.end());
    std::vector<RankEntry> ranked;
    ranked.reserve(order.size());
    for (std::size_t i : order)
        ranked.push_back(std::move(scanned[i]));
    scanned = std::move(ranked);
    if (options.cut == RankCut::Top)
        scanned.resize(std::min(scanned.size(), static_cast<std::size_t>(std::max(0, options.top))));
    return scanned;
}

std::vector<RankEntry> ScanRankOrder(Workspace& ws, const RankOptions& options) {
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show("Scanning data", static_cast<int>(ws.store.RecordCount));
    ws.Timers().StopNetworkTimers();

    AnalysisScanOptions scan;
    scan.endRule = ScanEndRule::Zyyy;
    scan.grades = options.grades;
    scan.leaveOutWithdrawn = true;
    scan.kinds = DatedKinds(options.bravo);
    // A cell beginning with a blank is passed over like any cell of no kind,
    // and only the cells that are dated give the guard its date.
    scan.stop = HistoryStop::AtFill;
    scan.guardDatesHandedOnCells = true;
    scan.fromDay = options.fromDay;
    scan.toDay = options.toDay;
    scan.readInPlace = true;  // the counting writes nothing

    // Called directly by the scan for every dated entry of the school.
    struct Totals {
        const CellDemeritsTable demerits;
        const BravoRule bravo;
        Progress* const progress;
        std::vector<RankEntry> scanned;

        void Student(long n, const StudentRecord& student) {
            std::string stored(student.StudentName());
            if (progress) {
                progress->SetValue(static_cast<int>(n));
                progress->SetCaption(stored);
            }
            scanned.push_back(
                {n, 0, NameToLastCommaFirst(stored.substr(0, kRankNameLength)), std::move(stored)});
        }
        EntryAnswer Entry(const StudentRecord&, std::string_view cell, int) {
            scanned.back().total += EntryDemerits(demerits.Of(cell), cell, bravo).value_or(0);
            return EntryAnswer::GoOn;
        }
        DamagedChainAnswer DamagedChain(long, const StudentRecord&, HistoryWalkEnd) {
            return DamagedChainAnswer::SkipRest;
        }
    };
    Totals totals{CellDemeritsTable(ws.site, ws.settings), options.bravo, progress, {}};
    totals.scanned.reserve(static_cast<std::size_t>(std::max(0L, ws.store.RecordCount)));
    AnalysisScanWith(ws.store.students, ws.store.RecordCount, ws.store.extensions, scan, totals);
    std::vector<RankEntry> scanned = std::move(totals.scanned);
    if (progress)
        progress->Hide();
    return RankAndCut(std::move(scanned), options);
}

int RankOfLine(RankOrder order, std::size_t lines, std::size_t index) {
    if (order == RankOrder::Ascending)
        return static_cast<int>(lines - index);
    return static_cast<int>(index + 1);
}

std::string RankTitle(bool bravoOnly) {
    return bravoOnly ? "=== Total Bravo Points ===" : "=== Total Demerits ===";
}

std::string RankRangeLine(bool bravoOnly, std::string_view from, std::string_view to) {
    return std::string(bravoOnly ? "Rank Order of Students by Bravo Points From: "
                                 : "Rank Order of Students by Demerits From: ") +
           std::string(from) + " To: " + std::string(to);
}

void PrintRankList(PagePrinter& page, const RankPrintout& printout) {
    const auto blankLines = [&] {
        for (int i = 0; i < 4; ++i)
            page.PrintLine("");
    };
    blankLines();
    page.PrintLine(RankTitle(printout.bravoOnly));
    page.PrintLine(RankRangeLine(printout.bravoOnly, printout.from, printout.to));
    for (std::size_t k = 0; k < printout.lines.size(); ++k) {
        page.PrintLine(RightIn4(NumberText(static_cast<long>(k + 1))) + " - " + RankLine(printout.lines[k]));
        if (page.Y() > page.Bottom()) {
            page.EndPageOrDoc(false);
            blankLines();
        }
    }
    page.EndPageOrDoc(true);
}

std::vector<std::string> RankExportLines(const RankPrintout& printout) {
    std::vector<std::string> lines{
        ",,," + CsvField(RankTitle(printout.bravoOnly)),
        ",,," + CsvField(RankRangeLine(printout.bravoOnly, printout.from, printout.to)), ""};
    for (std::size_t k = 0; k < printout.lines.size(); ++k) {
        const RankEntry& e = printout.lines[k];
        std::vector<std::string> fields{NumberText(static_cast<long>(k + 1)), std::to_string(e.total)};
        // Split at the comma the list form put after the last name, so a
        // last name of two words stays whole.
        const std::size_t comma = e.name.find(',');
        if (comma == std::string::npos) {
            fields.push_back(e.name);
        } else {
            fields.push_back(e.name.substr(0, comma));
            std::string first = e.name.substr(comma + 1);
            if (first.starts_with(' '))
                first.erase(0, 1);
            fields.push_back(first);
        }
        lines.push_back(CsvLine(fields));
    }
    return lines;
}

int ExportRankList(Workspace& ws, const std::filesystem::path& path, const RankPrintout& printout) {
    const int error = WriteTextFileAtomic(path, RankExportLines(printout));
    if (error != kFileOk) {
        Tell(ws.platform,
             FileErrorText(error) + "! Please correct and try again or try another location/disk.", "Error",
             MsgIcon::Critical);
        return error;
    }
    Tell(ws.platform,
         "Your file has been stored at:\n" + ShownName(path.string()) +
             "\n\nDouble click it there to launch Excel",
         "Export Successful", MsgIcon::Information);
    return kFileOk;
}

}  // namespace varsen
