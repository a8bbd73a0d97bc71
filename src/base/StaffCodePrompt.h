#pragma once
// The question LookUpStaff asks when a typed staff code is not in the staff
// table: which staff member is meant. The staff-code window answers it on a
// desktop; without a window there is nobody to ask, so nothing is answered.
#include <optional>
#include <string>

namespace varsen {

struct Workspace;

class StaffCodePrompt {
public:
    virtual ~StaffCodePrompt() = default;
    // `code` is the typed code, lower case, cut before any "*" and
    // right-trimmed. Returns the staff key of the code the user picks or adds
    // (an added code is already in the table and the staff file), or nullopt
    // when no key was given.
    virtual std::optional<std::string> AskForStaffKey(Workspace& ws, const std::string& code) = 0;
};

// A workstation without the staff-code window gives no key; the caller then
// keeps the unknown code and refuses it as it refuses any unknown code.
class NoStaffCodePrompt final : public StaffCodePrompt {
public:
    std::optional<std::string> AskForStaffKey(Workspace&, const std::string&) override {
        return std::nullopt;
    }
};

}  // namespace varsen
