#pragma once
// The behaviour rules that read a student's history and derived fields: the
// Varsen level from the demerits, the consequence byte (owed bit and stage
// bits), the whole-history point total, the projection of the days on which
// the student drops back a level, the removal of faded entries, and the
// counselor marker. All of them work on ws.store.CurrentStudent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/HistoryWalk.h"
#include "store/rules/Validation.h"

namespace varsen {

struct Workspace;
class StudentRecord;

// Marks of the Flags field.
inline constexpr char kFlagLockedOnFour = '+';
inline constexpr char kFlagShortWindow = '!';
inline constexpr char kFlagCounselor = ']';
inline constexpr char kFlagFreeSlot = '?';
// Marks of an entry that counts in the non-progressive window.
inline constexpr char kNonProgressiveMark = '@';
// The roll-over window of ordinary entries, in days; every other window
// length is held inside 0 to this.
inline constexpr int kRollOverDays = 14;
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
int AssignmentPoints(const Workspace& ws, char level);

// A window length from the settings held inside 0 to 14 days.
int ClampWindowDays(int days);

struct VarsenLevel {
    int DemeritCount = 0;          // the demerits the level is read from
    std::string CurrentLevelText;  // the level's name, two leading blanks for One, one for the others
    int level = 1;                 // 1 to 4
};
// The level of CurrentStudent from its Demerits; "+" in Flags locks it on Four.
VarsenLevel ComputeVarsenLevel(const Workspace& ws);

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
// The consequence CurrentStudent owes or has served, from the consequence
// table: the slip-text column when `request` is "prntslp", else the titles.
ConsequenceOwedText DescribeConsequenceOwed(const Workspace& ws, std::string_view request);

struct HistoryPoints {
    int StudentTotalDemerits = 0;  // points of the whole history, no window
    // How the walk over the extension chain ended; a damaged chain ends the
    // tally at the damaged link and is reported here.
    HistoryWalkEnd chainEnd = HistoryWalkEnd::Complete;
    long badRecord = 0;
};
HistoryPoints TallyHistoryPoints(const Workspace& ws);

struct DaysBackOnLevels {
    // The date text of the day the student is back on level One, Two, Three,
    // or "n/a" when the entries of the last 14 days do not lift the student
    // above that level.
    std::string DayBackOnLevel1 = "n/a";
    std::string DayBackOnLevel2 = "n/a";
    std::string DayBackOnLevel3 = "n/a";
};
// Projects the 14-day roll-over of the student record's own entries from
// today (ws.dates.dj); the date texts come out as ConvertDateCode writes them.
DaysBackOnLevels ProjectDaysBackOnLevels(const Workspace& ws);
// The day the student is back on level One (the projection's first result).
std::string ComputeDaysBackOnLevel(const Workspace& ws);

// Removes from CurrentStudent's history, in memory only, the fading entries
// at least FadingDays old, except one whose next cell holds further codes of
// its event. Returns how many were removed; 0 when FadingDays is not above 0.
int ExpireFadedEntries(Workspace& ws);

// Sets the counselor marker "]" in the first free slot of Flags when option
// "c" is on, the event is no older than the 14-day window, and it is a long
// detention ("long") or the student's demerits are above VarsenTwoMax. The
// record is not written. True when the marker was set by this call.
bool UpdateFlagMarker(Workspace& ws, std::string_view kind, int daysSinceEvent);

// Brings CurrentStudent's derived fields into line with its history before
// they are read (ValidateStudentRecord).
ValidationResult NormalizeDemeritField(Workspace& ws);

}  // namespace varsen
