#pragma once
// The staff lookup as the routines that drive the program ask it: the staff
// table is the workspace's, and a typed code the table lacks is put to the
// workspace's staff-code window.
#include <string>
#include <string_view>

#include "store/formats/StaffTable.h"

namespace varsen {

struct Workspace;

// LookUpStaff on ws.staff, asking ws.StaffPrompt() about an unknown code.
std::string LookUpStaff(Workspace& ws, std::string_view text, StaffLookup direction);

}  // namespace varsen
