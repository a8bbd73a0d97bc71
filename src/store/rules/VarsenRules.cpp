#include "store/rules/VarsenRules.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/records/DayCode.h"
#include "store/records/History.h"

namespace varsen {

namespace {

// The projection's table: index i holds the total still counting on day
// today + (13 - i); entries reach index 14 + the largest offset (14).
constexpr std::size_t kProjectionSlots = 31;
constexpr int kLastProjectedIndex = kRollOverDays - 1;  // 13
// ExpireFadedEntries examines cells 1 to 21; the last cell is never examined.
constexpr std::size_t kFadingCells = kHistoryCells - 1;

int DigitOf(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The date text of day number `day`.
std::string DayText(const DateState& dates, std::chrono::year_month_day today, int day) {
    return ConvertDateCode(dates, EncodeDayNumber(day), today);
}

bool FadingEntry(const SiteState& site, std::string_view cell) {
    const char code = cell[3];
    switch (cell[0]) {
        case kKindDetention:
        case kKindFurtherInfraction:
            return Contains(site.FadingInfractionCodes, code);
        case kKindMinor:
        case kKindFurtherMinor:
            return Contains(site.FadingMinorCodes, code);
        default:
            return false;
    }
}

bool FurtherCodesCell(std::string_view cell) {
    return !cell.empty() && (cell[0] == kKindFurtherInfraction || cell[0] == kKindFurtherMinor);
}

}  // namespace

std::optional<int> CodeWeight(std::string_view codes, std::string_view weights, char code) {
    std::size_t pos = codes.find(code);
    if (pos == std::string_view::npos)
        return std::nullopt;
    return pos < weights.size() ? DigitOf(weights[pos]) : 0;
}

int AssignmentPoints(const SiteState& site, const SettingsState& settings, char level) {
    switch (level) {
        case '2':
            return Contains(settings.SpecialRequest, 'k') ? 1 : 5;
        case '3':
            return site.VarsenTwoMax + 1;
        case '4':
            return site.VarsenThreeMax + 1;
        default:
            return 0;
    }
}

int ClampWindowDays(int days) {
    return std::clamp(days, 0, kRollOverDays);
}

CellDemerits DemeritsOfCell(const SiteState& site, const SettingsState& settings, std::string_view cell) {
    CellDemerits result;
    if (cell.size() < kHistoryCellLength)
        return result;
    const char kind = cell[0];
    const char code = cell[3];
    const char extra = cell[5];
    switch (kind) {
        case kKindDetention:
        case kKindMinor:
        case kKindFurtherInfraction:
        case kKindFurtherMinor: {
            const bool infraction = kind == kKindDetention || kind == kKindFurtherInfraction;
            const std::optional<int> weight =
                infraction ? CodeWeight(site.InfractionCodes, site.InfractionDemerits, code)
                           : CodeWeight(site.MinorCodes, site.MinorDemerits, code);
            result.known = weight.has_value();
            result.carries = kind == kKindDetention || kind == kKindMinor;
            // A further code of an event adds at most the site's cap.
            if (weight)
                result.demerits = result.carries ? *weight : std::min(*weight, site.WindowCutoff);
            break;
        }
        case kKindAssignment:
            result.carries = true;
            result.known = extra >= '1' && extra <= '4';
            result.demerits = AssignmentPoints(site, settings, extra);
            break;
        case kKindBravo:
            result.known = extra >= '0' && extra <= '9';
            result.bravo = DigitOf(extra);
            break;
        default:
            break;
    }
    return result;
}

namespace {
// The kinds DemeritsOfCell counts, and the byte of the cell each one reads.
struct CountingKind {
    char kind;
    std::size_t byte;
};
constexpr std::array<CountingKind, 6> kCountingKinds{{{kKindDetention, 3},
                                                      {kKindMinor, 3},
                                                      {kKindFurtherInfraction, 3},
                                                      {kKindFurtherMinor, 3},
                                                      {kKindAssignment, 5},
                                                      {kKindBravo, 5}}};
}  // namespace

// CellDemeritsTable keeps the byte read by each slot, the one of the kinds
// that count nothing too, in eight.
static_assert(kCountingKinds.size() + 1 <= 8);

CellDemeritsTable::CellDemeritsTable(const SiteState& site, const SettingsState& settings)
    : rows_((kCountingKinds.size() + 1) * 256) {
    for (std::size_t k = 0; k < kCountingKinds.size(); ++k) {
        const CountingKind& counting = kCountingKinds[k];
        slotOfKind_[static_cast<unsigned char>(counting.kind)] = static_cast<std::uint8_t>(k + 1);
        byteOfSlot_[k + 1] = static_cast<std::uint8_t>(counting.byte);
        std::string cell(kHistoryCellLength, ' ');
        cell[0] = counting.kind;
        for (int b = 0; b < 256; ++b) {
            cell[counting.byte] = static_cast<char>(b);
            rows_[(k + 1) * 256 + static_cast<std::size_t>(b)] = DemeritsOfCell(site, settings, cell);
        }
    }
}

VarsenLevel ComputeVarsenLevel(const StudentRecord& student, const SiteState& site,
                               const SettingsState& settings) {
    const auto& aliases = settings.VarsenAliases;
    VarsenLevel result;
    result.DemeritCount = FieldNumber(student.Demerits());
    if (Contains(student.Flags(), kFlagLockedOnFour) && result.DemeritCount < site.VarsenThreeMax + 1)
        result.DemeritCount = site.VarsenThreeMax + 1;
    // Each bound passed overrides the last, so the highest level passed wins.
    result.CurrentLevelText = "  " + aliases[1];
    if (result.DemeritCount > site.VarsenOneMax) {
        result.CurrentLevelText = " " + aliases[2];
        result.level = 2;
    }
    if (result.DemeritCount > site.VarsenTwoMax) {
        result.CurrentLevelText = " " + aliases[3];
        result.level = 3;
    }
    if (result.DemeritCount > site.VarsenThreeMax) {
        result.CurrentLevelText = " " + aliases[4];
        result.level = 4;
    }
    return result;
}

OwedConsequence FindOwedConsequence(const StudentRecord& student) {
    OwedConsequence result;
    result.byteCode = student.ConsequenceByte();
    result.owed = (result.byteCode & kOwedBit) != 0;
    for (int k = 1; k <= kStageCount; ++k) {
        if (result.byteCode & (1 << k))
            result.stage = k;
    }
    return result;
}

ConsequenceOwedText DescribeConsequenceOwed(const StudentRecord& student, const SiteState& site,
                                            std::string_view request) {
    const auto& table = site.ConsequenceTable;
    const std::size_t column = request == kSlipTextRequest ? 1 : 0;
    const OwedConsequence owed = FindOwedConsequence(student);
    ConsequenceOwedText result;
    result.byteCode = owed.byteCode;
    // The texts carry a number prefix ending in a blank, which the slip
    // printer skips. Without a stage the first stage's entry stands in, in the
    // column asked for.
    if (owed.stage == 0) {
        result.text = "0 " + table[1][column];
        return result;
    }
    const std::string& entry = table[static_cast<std::size_t>(owed.stage)][column];
    std::string number(1, ' ');
    number += std::to_string(owed.stage);
    if (owed.owed) {
        result.text = number + "owes " + entry;
    } else if (column == 1) {
        result.text = "  " + table[1][1];
    } else {
        result.text = number + entry + " (served)";
    }
    return result;
}

namespace {

// `demeritsOf(cell)` gives what a cell counts for (DemeritsOfCell, or its table).
template <class DemeritsOf>
HistoryPoints TallyPoints(const StudentRecord& student, const RecordFile& extensions,
                          const DemeritsOf& demeritsOf) {
    HistoryPoints result;
    // The tally writes nothing, so the walk reads the extension records in place.
    HistoryWalk walk(student, extensions, {.readInPlace = true});
    int total = 0;
    while (walk.Next()) {
        // Further codes, deleted entries, B, C, S, R and F carry no points here.
        // Added without a branch: which kinds carry is no pattern a
        // processor could guess.
        const CellDemerits& counted = demeritsOf(walk.Cell());
        total += counted.demerits & -static_cast<int>(counted.carries);
    }
    result.StudentTotalDemerits = total;
    result.chainEnd = walk.End();
    result.badRecord = walk.BadRecord();
    return result;
}

}  // namespace

HistoryPoints TallyHistoryPoints(const StudentRecord& student, const RecordFile& extensions,
                                 const SiteState& site, const SettingsState& settings) {
    return TallyPoints(student, extensions,
                       [&](std::string_view cell) { return DemeritsOfCell(site, settings, cell); });
}

HistoryPoints TallyHistoryPoints(const StudentRecord& student, const RecordFile& extensions,
                                 const CellDemeritsTable& demerits) {
    return TallyPoints(student, extensions,
                       [&](std::string_view cell) -> const CellDemerits& { return demerits.Of(cell); });
}

DaysBackOnLevels ProjectDaysBackOnLevels(const StudentRecord& student, const RecordFile& extensions,
                                         const SiteState& site, const SettingsState& settings,
                                         const DateState& dates, std::chrono::year_month_day today) {
    DaysBackOnLevels result;
    // An empty history, or one that starts with a restart, has nothing in the
    // window: every level reads "n/a" (never the previous student's dates).
    const char first = student.History()[0];
    if (first == kKindRestart || first == '/')
        return result;

    const int todayNumber = DecodeDayNumber(dates.dj);
    const int nonProgDays = ClampWindowDays(site.NonProgDays);
    const int shortDays = ClampWindowDays(site.ShortWindowDays);
    const bool shortForAll = shortDays <= nonProgDays && Contains(student.Flags(), kFlagShortWindow);

    std::array<int, kProjectionSlots> table{};
    HistoryWalk walk(student, extensions, {.followLinks = false, .yieldLinks = true});
    while (walk.Next()) {
        std::string_view cell = walk.Cell();
        const char kind = cell[0];
        // A link holds no date: what lies behind it is older than the window.
        if (kind == kKindRestart || walk.IsLink())
            break;
        if (kind == kKindContact || kind == kKindServed || kind == kKindBravo)
            continue;
        const int age = todayNumber - DecodeDayNumber(cell);
        if (age > kRollOverDays || age < 0)
            break;

        // Option "k" makes a level Two worth 1 here as in the demerits, and
        // further codes weigh what the demerits give them, so that the
        // projection and the demerits agree; a forced level weighs what an
        // assignment of that level does.
        const int weight = kind == kKindFreshStart ? AssignmentPoints(site, settings, cell[5])
                                                   : DemeritsOfCell(site, settings, cell).demerits;

        int offset = 0;
        if (Contains(cell, kNonProgressiveMark))
            offset = kRollOverDays - nonProgDays;
        if (shortForAll)
            offset = kRollOverDays - shortDays;
        for (int i = age + offset; i <= kRollOverDays + offset; ++i)
            table[static_cast<std::size_t>(i)] += weight;
    }

    // The table never decreases with i, so the search goes on from where the
    // previous level's ended.
    const std::array<int, 3> thresholds = {site.VarsenOneMax, site.VarsenTwoMax, site.VarsenThreeMax};
    const std::array<std::string*, 3> results = {&result.DayBackOnLevel1, &result.DayBackOnLevel2,
                                                 &result.DayBackOnLevel3};
    int i = 0;
    for (std::size_t level = 0; level < thresholds.size(); ++level) {
        while (i <= kLastProjectedIndex && table[static_cast<std::size_t>(i)] <= thresholds[level])
            ++i;
        *results[level] =
            i < kRollOverDays ? DayText(dates, today, todayNumber + (kRollOverDays - i)) : "n/a";
    }
    return result;
}

std::string ComputeDaysBackOnLevel(const StudentRecord& student, const RecordFile& extensions,
                                   const SiteState& site, const SettingsState& settings,
                                   const DateState& dates, std::chrono::year_month_day today) {
    return ProjectDaysBackOnLevels(student, extensions, site, settings, dates, today).DayBackOnLevel1;
}

int ExpireFadedEntries(StudentRecord& student, const RecordFile& extensions, const SiteState& site,
                       const DateState& dates) {
    if (site.FadingDays <= 0)
        return 0;
    const StudentRecord before = student;
    const int today = DecodeDayNumber(dates.dj);

    // The cells the walk reaches, up to the first empty one. A removed cell's
    // place is taken by the next one, which is then examined in turn, so each
    // cell is judged against the cell that originally followed it.
    std::vector<std::string> cells;
    cells.reserve(kHistoryCells);  // the walk stays in the student record
    HistoryWalk walk(before, extensions, {.followLinks = false, .yieldLinks = true});
    while (walk.Next())
        cells.emplace_back(walk.Cell());

    std::string kept;
    kept.reserve(kHistoryLength);
    int removed = 0;
    std::size_t next = 0;
    for (; next < cells.size(); ++next) {
        // Only the first 21 places are examined; a removal brings one more cell in.
        if (next - static_cast<std::size_t>(removed) >= kFadingCells)
            break;
        const std::string& cell = cells[next];
        const std::string following =
            next + 1 < kHistoryCells ? before.Cell(next + 1) : std::string(kEmptyHistoryCell);
        if (FadingEntry(site, cell) && site.FadingDays <= today - DecodeDayNumber(cell) &&
            !FurtherCodesCell(following)) {
            ++removed;
            continue;
        }
        kept += cell;
    }
    if (removed == 0)
        return 0;
    kept += before.History().substr(next * kHistoryCellLength);
    for (int r = 0; r < removed; ++r)
        kept += kEmptyHistoryCell;
    student.SetHistory(kept);
    return removed;
}

CounselorMarkerRule CounselorMarkerOf(const SiteState& site, const SettingsState& settings) {
    return {.on = Contains(settings.SpecialRequest, 'c'), .levelTwoMax = site.VarsenTwoMax};
}

}  // namespace varsen
