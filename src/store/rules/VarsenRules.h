#pragma once
// The behaviour rules that read a student's history and derived fields: the
// Varsen level from the demerits, the consequence byte (owed bit and stage
// bits), the whole-history point total, the projection of the days on which
// the student drops back a level, the removal of faded entries, and the
// counselor marker's rule. Each works on the student record it is handed,
// with the site, settings and date values it reads.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/formats/SettingsState.h"
#include "store/formats/SiteState.h"
#include "store/records/HistoryWalk.h"
#include "store/records/RecordFile.h"
#include "store/records/StoreState.h"
#include "store/records/StudentFlags.h"
#include "store/records/StudentRecord.h"

namespace varsen {

// Marks of an entry that counts in the non-progressive window.
inline constexpr char kNonProgressiveMark = '@';
// StageMarks of a new or emptied record.
inline constexpr std::string_view kEmptyStageMarks = "..4";
// The request text that asks DescribeConsequenceOwed for the slip texts.
inline constexpr std::string_view kSlipTextRequest = "prntslp";

// The demerit weight of a code: the digit at the code's position in the
// weights, 0 when that is missing or not a digit; nullopt when the code is
// not in the list.
std::optional<int> CodeWeight(std::string_view codes, std::string_view weights, char code);

// What a direct assignment of Varsen level `level` ("1" to "4", character 6
// of an A entry) adds: "2" 5 (1 with option "k"), "3" and "4" the lowest
// demerits of levels Three and Four, anything else 0.
int AssignmentPoints(const SiteState& site, const SettingsState& settings, char level);

// A window length from the settings held inside 0 to 14 days.
int ClampWindowDays(int days);

// What one history cell counts for, by its kind letter, with no window and
// no fresh start or forced level (the validation applies those): the one rule
// behind every figure shown or summed for a cell.
struct CellDemerits {
    // A D, T or A entry: it carries demerits of its own, which the demerit
    // columns show and the whole-history total adds.
    bool carries = false;
    // The code is in its list (D, T, M, m), or the level assigned is "1" to
    // "4" (A), or the points are a digit (B).
    bool known = false;
    // What the cell adds to the demerits inside its window: D and T the
    // weight of their code, A the points of the level assigned, M and m the
    // weight of their code held to WindowCutoff; 0 for a code not in its list
    // and for every other kind.
    int demerits = 0;
    int bravo = 0;  // B: character 6 as a number (0 when not a digit), subtracted
};
// A cell shorter than an entry, a link, a deleted entry and the kinds C, S,
// R and F count nothing here.
CellDemerits DemeritsOfCell(const SiteState& site, const SettingsState& settings, std::string_view cell);

// DemeritsOfCell worked out once for every kind and code byte, for a scan
// that reads the demerits of many cells under the same site and settings:
// the kinds that count read one byte of the cell (the code, or character 6),
// so a table of each such kind by that byte gives the same answers.
class CellDemeritsTable {
public:
    CellDemeritsTable(const SiteState& site, const SettingsState& settings);
    // Inline and without a branch on the kind, since a scan asks it for
    // nearly every cell it reads.
    const CellDemerits& Of(std::string_view cell) const {
        if (cell.size() < kHistoryCellLength)
            return rows_[0];
        const std::size_t slot = slotOfKind_[static_cast<unsigned char>(cell[0])];
        return rows_[slot * 256 + static_cast<unsigned char>(cell[byteOfSlot_[slot]])];
    }

private:
    // Slot 0 is every kind that counts nothing (its 256 rows all count
    // nothing); each counting kind has its own 256 rows, by the byte it reads.
    std::array<std::uint8_t, 256> slotOfKind_{};
    std::array<std::uint8_t, 8> byteOfSlot_{};
    std::vector<CellDemerits> rows_;
};

struct VarsenLevel {
    int DemeritCount = 0;          // the demerits the level is read from
    std::string CurrentLevelText;  // the level's name, two leading blanks for One, one for the others
    int level = 1;                 // 1 to 4
};
// The level of the student from its Demerits; "+" in Flags locks it on Four.
// The level names are the settings' aliases.
VarsenLevel ComputeVarsenLevel(const StudentRecord& student, const SiteState& site,
                               const SettingsState& settings);

struct OwedConsequence {
    int stage = 0;      // the highest stage bit set, 0 to 7
    bool owed = false;  // bit 0
    int byteCode = 0;   // ConsequenceByte's code
};
OwedConsequence FindOwedConsequence(const StudentRecord& student);

struct ConsequenceOwedText {
    std::string text;  // a number prefix, then the consequence; see the .cpp
    int byteCode = 0;  // ConsequenceByte's code
};
// The consequence the student owes or has served, from the site's
// consequence table: the slip-text column when `request` is "prntslp", else
// the titles.
ConsequenceOwedText DescribeConsequenceOwed(const StudentRecord& student, const SiteState& site,
                                            std::string_view request);

struct HistoryPoints {
    int StudentTotalDemerits = 0;  // points of the whole history, no window
    // How the walk over the extension chain ended; a damaged chain ends the
    // tally at the damaged link and is reported here.
    HistoryWalkEnd chainEnd = HistoryWalkEnd::Complete;
    long badRecord = 0;
};
// The points of the student's whole history, its extension chain read from
// `extensions`.
HistoryPoints TallyHistoryPoints(const StudentRecord& student, const RecordFile& extensions,
                                 const SiteState& site, const SettingsState& settings);
// The same for a scan of many students, with the table made once for it.
HistoryPoints TallyHistoryPoints(const StudentRecord& student, const RecordFile& extensions,
                                 const CellDemeritsTable& demerits);

struct DaysBackOnLevels {
    // The date text of the day the student is back on level One, Two, Three,
    // or "n/a" when the entries of the last 14 days do not lift the student
    // above that level.
    std::string DayBackOnLevel1 = "n/a";
    std::string DayBackOnLevel2 = "n/a";
    std::string DayBackOnLevel3 = "n/a";
};
// Projects the 14-day roll-over of the student record's own entries from
// today's code (dates.dj); the date texts come out as ConvertDateCode writes
// them with `today`'s date.
DaysBackOnLevels ProjectDaysBackOnLevels(const StudentRecord& student, const RecordFile& extensions,
                                         const SiteState& site, const SettingsState& settings,
                                         const DateState& dates, std::chrono::year_month_day today);
// The day the student is back on level One (the projection's first result).
std::string ComputeDaysBackOnLevel(const StudentRecord& student, const RecordFile& extensions,
                                   const SiteState& site, const SettingsState& settings,
                                   const DateState& dates, std::chrono::year_month_day today);

// Removes from the student's history, in memory only, the fading entries at
// least FadingDays old (counted to today's code, dates.dj), except one whose
// next cell holds further codes of its event. Returns how many were removed;
// 0 when FadingDays is not above 0.
int ExpireFadedEntries(StudentRecord& student, const RecordFile& extensions, const SiteState& site,
                       const DateState& dates);

// When the counselor marker is due (UpdateFlagMarker): option "c" of the
// settings, and the site's highest demerits of level Two.
CounselorMarkerRule CounselorMarkerOf(const SiteState& site, const SettingsState& settings);

}  // namespace varsen
