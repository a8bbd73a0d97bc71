/*
 * Counts the student file by grade and level in one pass, then prints the result. BuildVarsenTable
 * makes each record current, revalidates it inside one journalled change and sorts it into counts
 * and lists of record numbers; the percentages follow after the scan, since they need the final
 * totals. PrintVarsenTable reads that finished table alone and touches no record. Both rely on one
 * index: column 0 of the counts is the whole school, column p the p-th letter of GradeSpan.
 */
#include "printing/VarsenTable.h"

#include "base/FileSystem.h"
#include "base/NumberText.h"
#include "printing/PagePrinter.h"
#include "store/ChangeJournal.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/records/CurrentStudent.h"
#include "store/records/History.h"
#include "store/rules/VarsenRules.h"

#include <algorithm>

namespace varsen {

namespace {

// The printed columns: heading, x of the count, x of the percentage, strip.
struct PrintedColumn {
    const char* heading;
    int countX;
    int percentX;
    int strip;
};
// The order is that on paper, so All Stars come last although their strip is 0. TOTAL has the same
// x twice because its percentage prints as an empty string.
constexpr std::array<PrintedColumn, 6> kPrintedColumns{{{"TOTAL", 3000, 3000, kTotalsStrip},
                                                        {"VR1", 4000, 4500, 1},
                                                        {"VR2", 6000, 6500, 2},
                                                        {"VR3", 8000, 8500, 3},
                                                        {"VR4", 10000, 10500, 4},
                                                        {"ALL STARS", 12000, 12500, kAllStarStrip}}};
constexpr int kLineLabelX = 1000;
constexpr int kTopY = 500;

}  // namespace

// For 13 grades w is 1000 - 728 = 272, s is 2 * (560 + 3640) + 104 = 8504, the form 9304 and the
// progress bar 4304. From 18 grades on w would be negative.
VarsenTableLayout VarsenTableLayoutFor(int grades) {
    VarsenTableLayout layout;
    layout.w = 1000 - 56 * grades;
    layout.s = 2 * (2 * (layout.w + 8) + grades * (layout.w + 8)) + 8 * grades;
    layout.formWidth = layout.s + 800;
    layout.progressWidth = layout.formWidth - 5000;
    return layout;
}

std::string VarsenLevelLabel(const SettingsState& settings, int grades, int level) {
    const std::string prefix = grades < 7 ? settings.VarsenTerm + " " : std::string("Level ");
    return prefix + NumberText(level);
}

std::string VarsenGradeHeading(std::string_view gradeText) {
    std::string heading(gradeText);
    // Byte order decides: digits sort before K, so "1st" gains " grade", while "Kindergarten" is
    // longer than "K", compares greater and stays as it is.
    if (heading < std::string("K"))
        heading += " grade";
    return heading;
}

// Walks the history in entries of eight characters, passing over those that do not count against
// the student. The answer is yes when the first entry it cannot pass begins with a slash.
bool IsVarsenTableAllStar(std::string history, const SiteState& site, std::string_view specialRequest) {
    history.resize(std::min(history.size(), kHistoryLength));
    // With a 't' in the request, minor entries at the front are dropped whatever their demerits;
    // the first entry of another kind ends this.
    if (specialRequest.find('t') != std::string_view::npos) {
        while (!history.empty() && (history[0] == kKindMinor || history[0] == kKindFurtherMinor))
            history.erase(0, std::min<std::size_t>(8, history.size()));
    }
    std::size_t p = 1;  // 1-based, as the test reads the text
    // Past the end this gives NUL, so an empty history answers no instead of being read out of
    // range.
    auto at = [&history](std::size_t pos) { return pos <= history.size() ? history[pos - 1] : '\0'; };
    for (;;) {
        // Only the front entry is tested for a restart. It is overwritten with as many slashes as
        // it had characters, so this branch cannot run twice, and the look at p = 1 then ends the
        // walk with a yes.
        if (!history.empty() && history[0] == kKindRestart) {
            history.replace(0, std::min<std::size_t>(8, history.size()), std::string(8, '/'), 0,
                            std::min<std::size_t>(8, history.size()));
            p = 1;
        }
        const char kind = at(p);
        // A contact followed by slashes moves p from 1 to 9, where the walk stops with a yes.
        if (p < kHistoryLength && (kind == kKindContact || kind == kKindBravo || kind == kKindFreshStart)) {
            p += 8;
            continue;
        }
        if (p < kHistoryLength && kind == kKindMinor) {
            // A code the site no longer has carries no weight to excuse it.
            const std::size_t pos = site.MinorCodes.find(at(p + 3));
            // The fourth character of the entry is the code, and its place in MinorCodes is also
            // its place in MinorDemerits. Only a '0' there excuses the entry.
            if (pos < site.MinorDemerits.size() && site.MinorDemerits[pos] == '0') {
                p += 8;
                continue;
            }
        }
        break;
    }
    return at(p) == '/';
}

VarsenTable BuildVarsenTable(Workspace& ws, const std::function<void(long)>& progress) {
    const std::string& span = ws.settings.GradeSpan;
    VarsenTable table;
    table.grades = static_cast<int>(span.size());
    const std::size_t columns = span.size() + 1;
    for (auto& strip : table.counts)
        strip.assign(columns, 0);
    for (auto& strip : table.percents)
        strip.assign(columns, "");
    for (int level = 1; level <= 4; ++level)
        table.labels[static_cast<std::size_t>(level)] = VarsenLevelLabel(ws.settings, table.grades, level);
    table.labels[kTotalsStrip] = "Totals";
    table.labels[kAllStarStrip] = "All Stars";
    table.heading.push_back("All grades");
    for (char letter : span)
        table.heading.push_back(
            VarsenGradeHeading(GradeCodeToText(std::string(1, letter), ws.dates.USA, ws.settings.CANADA)));
    table.caption = ws.settings.SchoolName + " - " + ws.settings.VarsenTerm + " Table";
    table.label1 = ws.settings.SchoolName;
    table.label2 = ws.settings.VarsenTerm + " Table for " + ws.dates.dt;

    StoreState& store = ws.store;
    ScopedCurrentStudent borrowed(store);
    // The records revalidated go back to the disk as one change.
    JournalledChange change(ws, "Varsen table: the revalidation of the records counted");
    const ScanExtensionProbe probe(ws);
    for (long n = 1; n <= store.RecordCount; ++n) {
        borrowed.MakeCurrent(n);
        if (progress)
            progress(n);
        const std::string flags = store.CurrentStudent.Flags();
        const std::string grade = store.CurrentStudent.GradeCode();
        // Left out before the revalidation, so these records are neither counted nor rewritten.
        if (flags.find_first_of("WO") != std::string::npos || grade == "^" || grade == "#")
            continue;
        const ValidationResult revalidated = NormalizeDemeritField(ws);
        if (revalidated.status == ValidationStatus::WriteFailed) {
            // A table counted past a record that could not be written would
            // pass off stale counts as the school's; stop and say so.
            table.writeError = revalidated.fileError ? revalidated.fileError : -1;
            table.stoppedAt = n;
            break;
        }
        const std::size_t found = grade.empty() ? std::string::npos : span.find(grade[0]);
        // A grade outside the span has been revalidated by now, but enters no count, not even the
        // totals.
        if (found == std::string::npos)
            continue;
        const std::size_t p = found + 1;
        table.counts[kTotalsStrip][0] += 1;
        table.counts[kTotalsStrip][p] += 1;
        // Computed after the revalidation, so that the level rests on the record as revalidated.
        VarsenLevel level = ComputeVarsenLevel(store.CurrentStudent, ws.site, ws.settings);
        const std::size_t lead = level.CurrentLevelText.find_first_not_of(' ');
        const std::string levelText = lead == std::string::npos ? "" : level.CurrentLevelText.substr(lead);
        for (std::size_t m = 1; m <= 4; ++m) {
            const std::string& alias = ws.settings.VarsenAliases[m];
            // The alias may stand anywhere in the text and a hit does not end the loop, so a
            // student counts under one level only if no text holds two aliases. Without a hit the
            // student is in the totals alone.
            if (levelText.find(alias) == std::string::npos)
                continue;
            table.lists[m].push_back(n);
            table.counts[m][p] += 1;
            // All Stars stay in level One as well, so strips 0 to 4 do not add up to the totals.
            if (m == 1 &&
                IsVarsenTableAllStar(store.CurrentStudent.History(), ws.site, ws.settings.SpecialRequest)) {
                table.lists[kAllStarStrip].push_back(n);
                table.counts[kAllStarStrip][p] += 1;
                table.counts[kAllStarStrip][0] += 1;
            }
            table.counts[m][0] += 1;
        }
    }
    if (const int error = change.Commit(); error != kFileOk) {
        // The counts stand; only the records' write-back failed.
        table.writeError = error;
        table.stoppedAt = 0;
    }

    for (std::size_t i = 0; i < columns; ++i) {
        // Each share is taken of its own column's total, so column 0 gives shares of the whole
        // school.
        const long total = table.counts[kTotalsStrip][i];
        for (std::size_t strip = 0; strip <= 4; ++strip)
            table.percents[strip][i] = PercentText(table.counts[strip][i], total);
    }
    return table;
}

void PrintVarsenTable(PagePrinter& page, const VarsenTable& table) {
    PrintSurface& printer = page.Printer();
    printer.SetPosition(kLineLabelX, kTopY);
    page.PrintLine(table.label1);
    printer.SetPosition(kLineLabelX, printer.Y());
    page.PrintLine(table.label2);
    page.PrintLine("");
    page.PrintLine("");
    for (const PrintedColumn& column : kPrintedColumns) {
        printer.SetPosition(column.countX, printer.Y());
        page.PrintText(column.heading);
    }
    page.PrintLine("");
    page.PrintLine("");
    for (std::size_t i = 0; i < table.heading.size(); ++i) {
        printer.SetPosition(kLineLabelX, printer.Y());
        page.PrintText(table.heading[i]);
        for (const PrintedColumn& column : kPrintedColumns) {
            const auto strip = static_cast<std::size_t>(column.strip);
            printer.SetPosition(column.countX, printer.Y());
            page.PrintText(std::to_string(table.counts[strip][i]));
            printer.SetPosition(column.percentX, printer.Y());
            // percents has no strip 5, so the totals must be sorted out before it is indexed.
            page.PrintText(strip == kTotalsStrip ? std::string() : table.percents[strip][i]);
        }
        page.PrintLine("");
        page.PrintLine("");
    }
    printer.EndDocument();
}

std::string CountStoppedMessage(long stoppedAt) {
    if (stoppedAt == 0)
        return "The records counted could not be written back after their revalidation. The table counts "
               "them all.";
    return "The record " + std::to_string(stoppedAt) +
           " could not be written. The table counts the records before it only.";
}

}  // namespace varsen
