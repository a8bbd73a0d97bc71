#pragma once
// Writing a finished batch of minor infractions (time-outs) into the
// students' histories: per line a minor entry ("T") for the leading code and
// a further entry ("m") for every other code; enough minors within a few days
// add a triggered detention, and every third one can alert the counselor.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "entry/EncoderSteps.h"

namespace varsen {

struct Workspace;

// Encodes the entry lines in the order given, as EncodeDetentions does; the
// codes are minor codes.
EncodeResult EncodeTimeouts(Workspace& ws, const std::vector<std::string>& lines,
                            const std::vector<std::string>& noteStack = {}, EncodeJournal* journal = nullptr);

// Puts the triggered detention in front of the current student's history:
// "Do1:" (kind "D", the system's staff key, the infraction code ":"), the
// stage that TickleStatus moves to, "X" or "x" by the same-day rule, and
// today's day code. Progressive unless the site makes light codes
// non-progressive, ":" is light and DoubleMinorRule does not end in "prog".
// The caller writes the record. Returns why it failed (a refused spill), if
// it did.
std::optional<std::string> DoubleTimeouts(Workspace& ws);

// How many minor entries DoubleMinorRule asks for before a detention is
// triggered: the number after its first character, 2 when that is 0 or
// missing.
int DoubleMinorTrigger(std::string_view rule);

// The minor entries ("T") of the current student from the newest, through
// the extension chain, up to the first entry dated more than `days` days
// before today.
int CountRecentMinors(const Workspace& ws, int days);

}  // namespace varsen
