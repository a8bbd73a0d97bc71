/*
 * Looks text up in the workspace's staff table, lending the lookup a callback to the staff-code
 * prompt.
 */
#include "store/WorkspaceStaff.h"

#include "store/Workspace.h"

namespace varsen {

std::string LookUpStaff(Workspace& ws, std::string_view text, StaffLookup direction) {
    return LookUpStaff(ws.staff, text, direction,
                       [&ws](const std::string& code) { return ws.StaffPrompt().AskForStaffKey(ws, code); });
}

}  // namespace varsen
