/*
 * Counts students by code and level, turns the counts into percentages and marks, and prints the
 * result. ScanEthnicity takes the row codes from EthnicRowCodes, brings each record up to date
 * before working out its level, feeds EthnicityTable::Count and then calls Finish. From then on
 * rows are sorted in place, and the two Show methods switch views by working out percentages,
 * order and marks afresh from the unchanged counts. The All School block is the reference: it
 * supplies the tie order and the figures the level blocks are measured against.
 * PrintEthnicityTable reads through Cell, so it prints whichever view was set last.
 */
#include "analysis/Ethnicity.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "analysis/AnalysisScan.h"
#include "platform/Platform.h"
#include "platform/PrintSurface.h"
#include "platform/Progress.h"
#include "store/Workspace.h"
#include "store/WorkspaceRules.h"
#include "store/formats/GroupFile.h"
#include "store/records/CurrentStudent.h"
#include "store/rules/VarsenRules.h"

namespace varsen {

namespace {

// The blocks after it are indexed by the level itself, 1 to 4, which Count relies on.
constexpr std::size_t kSchoolBlock = 0;

// `text` right-aligned in `width` characters; a longer text is kept whole.
std::string RightAligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int PercentHundredths(long part, long whole) {
    if (whole == 0)
        return 0;
    // Whole numbers only, so that a half is exactly a half.
    const long long p = std::llabs(static_cast<long long>(part));
    // The wider type keeps 20000 * p from overflowing where long has 32 bits.
    const long long w = std::llabs(static_cast<long long>(whole));
    // Adding w before dividing by 2 * w rounds to the nearest: 1 of 8 gives 20008 / 16 = 1250, and
    // 1 of 32, exactly 312.5, gives 20032 / 64 = 313. The sign is put back afterwards, so negative
    // halves also move away from zero.
    const long long rounded = (20000 * p + w) / (2 * w);
    const bool negative = (part < 0) != (whole < 0);
    return static_cast<int>(negative ? -rounded : rounded);
}

std::string PercentHundredthsText(int hundredths) {
    // The sign is written separately because -5 / 100 is 0 and would lose it: -5 becomes "-0.05%",
    // with a zero put before a fraction below 10.
    const int magnitude = std::abs(hundredths);
    const int fraction = magnitude % 100;
    return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + (fraction < 10 ? "0" : "") +
           std::to_string(fraction) + "%";
}

// The rows are built from codes_, since the parameter has already been moved from when the body
// runs.
EthnicityTable::EthnicityTable(std::vector<std::string> codes) : codes_(std::move(codes)) {
    for (EthnicBlock& block : blocks_) {
        for (const std::string& code : codes_)
            block.rows.push_back({code});
    }
}

// The row index follows the order given to the constructor, which the blocks keep only until the
// first sort. A level outside 1 to 4 is left out of the school block too, so the school's total
// stays the sum of the four level totals.
void EthnicityTable::Count(std::size_t row, int level) {
    if (row >= codes_.size() || level < 1 || level > 4)
        return;
    for (const std::size_t b : {kSchoolBlock, static_cast<std::size_t>(level)}) {
        ++blocks_[b].rows[row].count;
        ++blocks_[b].total;
    }
}

// Gives the code's present place in the All School block, which shifts when that block is sorted.
// A missing code gives the number of rows, which is no valid index but still ranks last in a sort.
std::size_t EthnicityTable::SchoolRowOf(const std::string& code) const {
    const std::vector<EthnicRow>& school = blocks_[kSchoolBlock].rows;
    for (std::size_t j = 0; j < school.size(); ++j) {
        if (school[j].code == code)
            return j;
    }
    return school.size();
}

void EthnicityTable::SortByRace() {
    // The All School block first: it keeps its present order among equal
    // counts, and each level block then takes that order for its own ties
    // (the rank of a code's All School row is the sort's tie-breaker).
    for (EthnicBlock& block : blocks_) {
        // Ranks are collected in a separate list before any row is overwritten, because for the
        // All School block the lookup reads the very rows being sorted.
        std::vector<std::pair<std::size_t, EthnicRow>> keyed;
        for (const EthnicRow& row : block.rows)
            keyed.emplace_back(SchoolRowOf(row.code), row);
        // With school counts A 5, B 7, C 5 the school order is B, A, C; a level with A 2, B 1, C 2
        // then becomes A, C, B. std::sort does not promise to keep equal elements in place, so the
        // rank has to decide.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.second.count != b.second.count)
                return a.second.count > b.second.count;
            return a.first < b.first;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            block.rows[i] = std::move(keyed[i].second);
            block.rows[i].mark = ' ';
            // The divisor is the block's own total, which makes this the block's make-up and
            // replaces any figures left by ShowByLevelShare.
            block.rows[i].hundredths = PercentHundredths(block.rows[i].count, block.total);
        }
    }
}

void EthnicityTable::Mark(EthnicRow& row, int difference) {
    // Marks and colours follow the percentages as shown, two decimals; a
    // difference of exactly 5 points is not marked, one of exactly 10 is
    // not red.
    row.mark = ' ';
    row.colour = EthnicColour::Black;
    // A row at 25.01% against 20.00% differs by 501 and gets '+' in purple. The second test turns
    // 1001 or more to red and leaves the mark as set.
    if (std::abs(difference) > kMarkedDifference) {
        row.mark = difference > 0 ? '+' : '-';
        row.colour = EthnicColour::Purple;
    }
    if (std::abs(difference) > kRedDifference)
        row.colour = EthnicColour::Red;
}

// Needs the make-up percentages that SortByRace sets, so it has to run after it; following
// ShowByLevelShare the level rows hold figures with a different base.
void EthnicityTable::MarkDisproportionality() {
    const std::vector<EthnicRow>& school = blocks_[kSchoolBlock].rows;
    for (std::size_t b = 1; b < kEthnicBlocks; ++b) {
        for (EthnicRow& row : blocks_[b].rows) {
            const std::size_t j = SchoolRowOf(row.code);
            Mark(row, row.hundredths - (j < school.size() ? school[j].hundredths : 0));
        }
    }
}

// Must come after the last Count, because sorting breaks the link between row index and code. It
// also sets the level shares, which ShowByLevelShare and Cell read later.
void EthnicityTable::Finish() {
    SortByRace();
    const long school = blocks_[kSchoolBlock].total;
    for (std::size_t b = 1; b < kEthnicBlocks; ++b)
        blocks_[b].share = PercentHundredths(blocks_[b].total, school);
    MarkDisproportionality();
}

// Can follow ShowByLevelShare, as it starts from the counts again. The All School order does not
// change when sorted a second time, so ties come out the same at each switch.
void EthnicityTable::ShowByRace() {
    SortByRace();
    MarkDisproportionality();
}

// On a level holding 40 of 200 students the share is 2000; a code with 6 of its 20 students there
// gets 3000, and the difference of 1000 gives '+' in purple. The All School block keeps its order
// and its make-up percentages.
void EthnicityTable::ShowByLevelShare() {
    const std::vector<EthnicRow>& school = blocks_[kSchoolBlock].rows;
    for (std::size_t b = 1; b < kEthnicBlocks; ++b) {
        std::vector<EthnicRow>& rows = blocks_[b].rows;
        for (EthnicRow& row : rows) {
            const std::size_t j = SchoolRowOf(row.code);
            row.hundredths = PercentHundredths(row.count, j < school.size() ? school[j].count : 0);
        }
        // Highest first by exchanges: the first lower row that is strictly
        // greater takes position p, and the search below p starts again.
        for (std::size_t p = 0; p + 1 < rows.size(); ++p) {
            // Each exchange raises the value at p, so the restarts come to an end. Equal rows can
            // change places: A 10, B 10, C 30 becomes C, B, A, so a different sort could show ties
            // in another order.
            for (std::size_t q = p + 1; q < rows.size();) {
                if (rows[q].hundredths > rows[p].hundredths) {
                    std::swap(rows[p], rows[q]);
                    q = p + 1;
                } else {
                    ++q;
                }
            }
        }
        for (EthnicRow& row : rows)
            Mark(row, row.hundredths - blocks_[b].share);
    }
}

// With 14 codes, the most the scan accepts, row 14 is empty and the totals stand on row 15, the
// last of the 16. The block number must be below kEthnicBlocks.
EthnicCell EthnicityTable::Cell(std::size_t block, std::size_t row) const {
    const EthnicBlock& b = blocks_[block];
    const std::size_t n = b.rows.size();
    if (row < n) {
        const EthnicRow& r = b.rows[row];
        return {r.mark == ' ' ? r.code : std::string(1, r.mark) + r.code, std::to_string(r.count),
                PercentHundredthsText(r.hundredths), r.colour};
    }
    if (row == n + 1)
        return {"", std::to_string(b.total), block == kSchoolBlock ? "" : PercentHundredthsText(b.share),
                EthnicColour::Blue};
    return {};
}

std::vector<std::string> EthnicRowCodes(const Workspace& ws, EthnicMode mode) {
    std::vector<std::string> codes;
    if (mode == EthnicMode::Ethnic) {
        for (long n = 1; n <= ws.store.RecordCount; ++n)
            codes.push_back(StudentRecord(ws.store.students.Read(n)).EthnicCode());
        // std::unique drops only equal neighbours, so the sort has to come first. ScanEthnicity's
        // binary search depends on the same order.
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
        return codes;
    }
    for (const std::string& line : GroupFile(ws.paths.WorkingDir).Read().groups) {
        // The test for an empty line must stand first, as the others read line[0]. It also ensures
        // that each group code has a character for ScanEthnicity to look up.
        if (!line.empty() && line[0] != '?' && line[0] != 'W' && line[0] != 'O')
            codes.push_back(line.substr(0, 1));
    }
    std::sort(codes.begin(), codes.end());
    return codes;
}

EthnicityScan ScanEthnicity(Workspace& ws, EthnicMode mode) {
    EthnicityScan scan;
    ScopedCurrentStudent borrowed(ws.store);
    Progress* progress = ws.platform.progress;
    if (progress)
        progress->Show(mode == EthnicMode::Ethnic ? "Scanning Ethnic Data" : "Scanning Group Data",
                       static_cast<int>(ws.store.RecordCount));

    std::vector<std::string> codes = EthnicRowCodes(ws, mode);
    // Above this limit the codes, the empty row and the totals row would no longer fit the 16 rows
    // of a block.
    if (codes.size() > kMaxEthnicCodes) {
        if (progress)
            progress->Hide();
        Ask(ws.platform, {std::string(kTooManyCodesText), std::string(kTooManyCodesTitle), MsgButtons::Ok,
                          MsgIcon::Question});
        return scan;
    }
    // The table gets a copy, because the visitor below still searches codes and uses its positions
    // as row numbers.
    scan.table = EthnicityTable(codes);
    scan.built = true;

    AnalysisScanOptions options;
    options.endRule = ScanEndRule::None;
    options.skipStaffRecords = false;  // staff and trailing records count too
    options.leaveOutWithdrawn = true;
    AnalysisScanVisitor visitor;
    visitor.student = [&](long n, const StudentRecord& student) {
        if (scan.writeError != 0)
            return;  // the table counts the records before the one not written
        if (progress)
            progress->SetValue(static_cast<int>(n));
        StoreState& store = ws.store;
        // NormalizeDemeritField receives only the workspace, so the record has to be made current
        // first. The level is computed after that call, from the fields as brought up to date.
        borrowed.MakeCurrent(n, student);
        const ValidationResult revalidated = NormalizeDemeritField(ws);
        if (revalidated.status == ValidationStatus::WriteFailed) {
            // -1 replaces a file error of 0, so a failed write always leaves writeError nonzero;
            // at 0 the visitor would go on counting.
            scan.writeError = revalidated.fileError ? revalidated.fileError : -1;
            scan.stoppedAt = n;
            return;
        }
        const int level = ComputeVarsenLevel(store.CurrentStudent, ws.site, ws.settings).level;
        if (mode == EthnicMode::Ethnic) {
            const std::string code = store.CurrentStudent.EthnicCode();
            // The codes are sorted and in the order the table was built with, so the position
            // found is the row for Count. A code that is not among them is left uncounted.
            const auto found = std::lower_bound(codes.begin(), codes.end(), code);
            if (found != codes.end() && *found == code)
                scan.table.Count(static_cast<std::size_t>(found - codes.begin()), level);
            return;
        }
        const std::string flags = store.CurrentStudent.Flags();
        // A student is counted once for each row whose letter is in the flags, so the totals are
        // memberships: a student with two of the letters adds 2 to the school total, and one with
        // none adds nothing.
        for (std::size_t row = 0; row < codes.size(); ++row) {
            if (flags.find(codes[row][0]) != std::string::npos)
                scan.table.Count(row, level);
        }
    };
    {
        // Only the records are counted, not their entries: the validation
        // walks each chain already, so the scan takes the records without a
        // second walk of their histories.
        const ScanExtensionProbe probe(ws);
        // After a failed write the loop still reads on to the last record, but the visitor returns
        // at once, so no later record is written or counted.
        for (long n = 1; n <= ws.store.RecordCount; ++n) {
            const StudentRecord student(ws.store.students.Read(n));
            if (TakenByScan(student, options))
                visitor.student(n, student);
        }
    }

    // Runs after a failed write as well, so the table of the records counted so far is also sorted
    // and marked.
    scan.table.Finish();
    if (progress)
        progress->Hide();
    return scan;
}

std::vector<std::string> EthnicityHelpLines(std::string_view varsenTerm) {
    // The copy is needed because a string_view cannot be joined to the literals with +.
    const std::string term(varsenTerm);
    return {
        "UNDERSTANDING THIS SCREEN:",
        "",
        "The data on this screen indicates to what level (if any) an ethnic group is",
        "disproportionally represented on each of the " + term + "s. Data displayed in",
        "black indicates little difference between the percentage of students of a race",
        "on the " + term + " and the percentage of students of that race in your school.",
        "",
        "Data displayed in purple indicates a difference in percentage of more than 5",
        "but less than 10 percentage points.",
        "",
        "Data displayed in red indicates a difference in percentage of more than 10",
        "points",
        "",
        "A + before the ethnic code indicates that a greater percentage of that group",
        "is on that " + term + " than the groups representation in the whole student body",
        "",
        "A - before the ethnic code indicates a smaller portion of the students of this",
        "race is on this " + term + " than the percentage of students of the race.",
        "",
    };
}

void PrintEthnicityTable(PrintSurface& printer, Progress* progress, const EthnicityTable& table,
                         const EthnicityPrintout& printout) {
    constexpr int kLeft = 1000;
    // The five blocks start at 1000, 3500, 6000, 8500 and 11000.
    constexpr int kBlockStep = 2500;
    const int n = static_cast<int>(table.CodeCount());
    printer.SetLandscape(true);
    printer.SetPosition(kLeft, 500);
    for (const std::string* line : {&printout.caption, &printout.viewCaption, &printout.date}) {
        printer.SetPosition(kLeft, printer.Y());
        printer.PrintLine(*line);
    }
    printer.PrintLine("");

    int bar = 0;
    // The table rows take the bar to n + 1, the five steps among the notes to n + 6, and the last
    // call fills it at n + 8.
    if (progress)
        progress->Show("Printing Ethnicity Table.", n + 8);
    constexpr std::array<const char*, kEthnicBlocks> kHeadings{"  All School", "  VR1", "  VR2", "  VR3",
                                                               "  VR4"};
    for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
        printer.SetPosition(kLeft + kBlockStep * static_cast<int>(b), printer.Y());
        printer.PrintText(kHeadings[b]);
    }
    printer.PrintLine("");
    printer.PrintLine("");

    // Goes two rows past the codes, for which Cell supplies the empty row and the totals.
    for (int r = 0; r <= n + 1; ++r) {
        if (progress)
            progress->SetValue(bar = r);
        // The height is kept so that all five blocks print their cells on one line, whatever the
        // printing of a cell does to the position.
        const int y = printer.Y();
        for (std::size_t b = 0; b < kEthnicBlocks; ++b) {
            const EthnicCell cell = table.Cell(b, static_cast<std::size_t>(r));
            const int x = kLeft + kBlockStep * static_cast<int>(b);
            printer.SetPosition(x, y);
            printer.PrintText(RightAligned(cell.code, 4));
            printer.SetPosition(x + 600, y);
            printer.PrintText(RightAligned(cell.count, 4));
            printer.SetPosition(x + 1200, y);
            // Seven characters are the length of "100.00%", so shares up to the whole line up at
            // the right.
            printer.PrintText(RightAligned(cell.percent, 7));
        }
        printer.PrintLine("");
    }

    printer.PrintLine("");
    printer.PrintLine("");
    const std::string& term = printout.varsenTerm;
    // The escaped question marks keep a compiler that still replaces trigraphs from turning two of
    // them and the quote into another character.
    const std::array<std::string, 14> notes{
        "       The first section of data shows the number of students of each ethnic group in your",
        "       school and their percentage of the total student body. The next sections show how many",
        "       students in each group are on each " + term + ". The '\?\?' group are the students with",
        "       no ethnic code in their record.",
        "",
        "       The last row of data shows totals and the percent of the whole student body on each",
        "       " + term + ".",
        "",
        "       A + or - tells us that the difference between the number of students of that group",
        "       is 5 or more percentage points greater or less than the whole school, indicating",
        "       disproportionallity. +'s in VR1 and VR2 are good, in VR3 and VR4 they are not.",
        "",
        "       Note: When an ethnic group is made up of only a few students, one or two students can",
        "       swing the percentage greatly. Use good judgement when interpreting this data.",
    };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (progress && (i == 0 || i == 2 || i == 4 || i == 7 || i == 11))
            progress->SetValue(++bar);
        printer.PrintLine(notes[i]);
    }
    if (progress)
        progress->SetValue(n + 8);
    // The document is ended before the orientation is set back, so the table's page is completed
    // in landscape.
    printer.EndDocument();
    printer.SetLandscape(false);
}

}  // namespace varsen
