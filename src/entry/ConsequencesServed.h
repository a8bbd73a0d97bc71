#pragma once
// Marking a consequence served for the student of the record window,
// optionally together with a fresh start.
#include <string>
#include <string_view>
#include <vector>

#include "store/changes/StudentWrites.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kMarkServedCaption = "Mark Consequence Served";

// What the window shows when it opens for the current student.
struct MarkServedView {
    std::string caption;                    // NameWork + " - Mark Consequence Served"
    std::vector<std::string> consequences;  // ListCons
    std::string date;                       // TextDate: today's date text
};
MarkServedView OpenMarkConsServed(const Workspace& ws);

// The window's controls as OK reads them.
struct MarkServedForm {
    int consequence = -1;  // ListCons position; -1 when none is chosen
    std::string dateBox;   // TextDate
    bool freshStart = false;
};

// "So1" + consequence character + ".-" + day code.
std::string ServedEntry(char consequence, std::string_view dayCode);

// OK: checks the choice and the date, then puts the served entry in front
// of the history; serving a stage clears its slip bit, and a cleared-slip
// marker in Flags is freed together with the owed bit. With `freshStart`
// the fresh-start entry follows on top. Each entry is sent to the publisher
// from an editor or contributor; a workstation that may not change records
// is warned and nothing is written. The history is put into date order when
// an entry is older than the one behind it, and the record is shown again.
DialogResult MarkConsServedOk(Workspace& ws, const MarkServedForm& form);

}  // namespace varsen
