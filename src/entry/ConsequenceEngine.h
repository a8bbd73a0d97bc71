#pragma once
// The consequence stage engine: how each entered infraction moves the stage
// value of the current student (the code of ConsequenceByte: bit 0 a
// consequence is owed, bits 1 to 7 the stages reached), capped by the
// student's ConsequenceMask. Works on CurrentStudent only; the caller has made
// the record current and writes it back afterwards.
#include <string_view>

namespace varsen {

struct Workspace;

// Kinds of move TickleStatus knows; any other text runs only the common cap,
// store and flag steps.
inline constexpr std::string_view kTickleProg = "prog";
inline constexpr std::string_view kTickleNonProg = "nonprog";
inline constexpr std::string_view kTickleAbsent = "absent";
// The marker that the clearing of slips leaves in a Flags slot where a stage
// of the credit set was not credited; marking the consequence served frees it.
inline constexpr char kClearedSlipMarker = '\x02';

// Moves the stage value one step ("prog"), marks a non-progressive
// consequence ("nonprog", result 0, ConsequenceByte untouched), or re-opens
// an owed consequence after an absence ("absent"). Returns the final stage
// value, always 0 to 255.
int TickleStatus(Workspace& ws, std::string_view kind);

// Turns a pending non-progressive mark back into "owed": a "!" in StageMarks
// becomes "\" and the non-progressive consequence is marked again; a "/"
// becomes "\" alone.
void AbsentYesterday(Workspace& ws);

// The stage character of a history entry: the digit of the highest set bit
// among bits 1 to 7 of the stage value ("1" to "7"), or "@" when none is set.
char StageCharacter(int stageValue);

}  // namespace varsen
