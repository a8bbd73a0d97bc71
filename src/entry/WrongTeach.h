#pragma once
// The rules of the staff-code window, which asks what a typed staff code that
// the staff table lacks should be: an existing code chosen in its list, the
// code typed again, or the typed code added as a new staff member.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Prompter.h"

namespace varsen {

struct Workspace;
struct StaffTable;

// What the window shows when it opens for a typed code.
struct WrongTeachView {
    std::string notice;              // Label1
    std::vector<std::string> codes;  // Combo1's list: every staff code in table order
    std::string preselected;         // Combo1's text; empty when nothing fits
    std::string addCaption;          // the ADD button
};

// The first code of the table that begins with the typed code's first
// character, or empty when there is none.
std::string PreselectStaffCode(const StaffTable& table, std::string_view typedCode);

// Loads the staff table from teacher.dat when it has never been loaded, and
// builds what the window shows for `typedCode` (lower case, right-trimmed).
WrongTeachView OpenWrongTeach(Workspace& ws, std::string_view typedCode);

// The code "OK" accepts from the combo box's text: nullopt when the text is
// empty or begins with a blank, and the window asks again.
std::optional<std::string> WrongTeachChoice(std::string_view comboText);
MessageRequest WrongTeachTryAgainMessage();

enum class WrongTeachAddOutcome {
    NothingToAdd,  // the typed code is empty or begins with a blank: beep, the window stays
    Refused,       // not added; `message` says why and the window stays
    Added,         // `key` is the new staff member's key
};

struct WrongTeachAddResult {
    WrongTeachAddOutcome outcome = WrongTeachAddOutcome::NothingToAdd;
    std::string key;
    std::string message;
};

// Adds the typed code as a new staff member: a new key in key order, the code
// blank-padded to four characters, teacher.dat rewritten. An editor or
// contributor then asks the publisher to add it too ("STF"); a publisher or a
// workstation that does not share sends nothing; any other role keeps the code
// here and is told that it is not sent. When teacher.dat cannot be rewritten
// the table is left as it was, so that no key is handed out that the next
// start would not know.
WrongTeachAddResult WrongTeachAdd(Workspace& ws, std::string_view typedCode);

}  // namespace varsen
