#pragma once
// Writing a finished batch of infractions into the students' histories: per
// line a detention entry ("D") for the leading code, which moves the
// consequence stage, and a further entry ("M") for every other code.
#include <string>
#include <vector>

#include "entry/EncoderSteps.h"

namespace varsen {

struct Workspace;

// Encodes the entry lines in the order given (empty lines are passed over);
// a line's note number points into noteStack (1 = its first path). Stops the
// network timers and leaves restarting them to the caller. A line whose
// student cannot be found, or whose record cannot take the entry, is not
// written and comes back in notEntered; the other lines are still encoded.
// The journal, when given, is told of each line (EncodeEntryLines).
EncodeResult EncodeDetentions(Workspace& ws, const std::vector<std::string>& lines,
                              const std::vector<std::string>& noteStack = {},
                              EncodeJournal* journal = nullptr);

}  // namespace varsen
