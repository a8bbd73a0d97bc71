/*
 * Derives a change's route from the network role, the kind of change and the presence of a user
 * id, and warns where needed.
 */
#include "store/changes/ChangeRoute.h"

#include "base/Text.h"
#include "store/Workspace.h"
#include "store/changes/Requests.h"

namespace varsen {

ChangeRoute RouteOfChange(const Workspace& ws, ChangeKind kind) {
    // An id made only of blanks counts as none.
    return RouteOf(NetRoleOf(ws.paths.NetUserStatus), kind, !TrimBlanks(ws.paths.UserId).empty());
}

ChangeRoute CheckChangeAllowed(Workspace& ws, ChangeKind kind) {
    const ChangeRoute route = RouteOfChange(ws, kind);
    if (route == ChangeRoute::Refused ||
        (route == ChangeRoute::Local && RightsOf(ws.paths.NetUserStatus).tellsNotSent))
        WarnPrivilegeExceeded(ws);
    return route;
}

}  // namespace varsen
