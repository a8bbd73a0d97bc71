#include "store/changes/StudentRequests.h"

#include "base/NetRole.h"
#include "base/PublisherRequests.h"
#include "base/Text.h"
#include "store/Workspace.h"

namespace varsen {

void SendBioChange(Workspace& ws, StudentRecord& student, char letter, std::string_view value) {
    const bool hasUserId = !TrimBlanks(ws.paths.UserId).empty();
    if (RouteOf(NetRoleOf(ws.paths.NetUserStatus), ChangeKind::Entry, hasUserId) != ChangeRoute::Request)
        return;
    const std::size_t start = value.find_first_not_of(' ');
    const std::string_view trimmed =
        start == std::string_view::npos ? std::string_view() : value.substr(start);
    SendRequest(ws, kBioRequestCode, ws.paths.UserId,
                {std::string(1, letter) + StudentIdent(student) + std::string(trimmed)});
    student.SetEditMark("X");
}

void SendFlagChange(Workspace& ws, const StudentRecord& known, std::string_view flags) {
    SendRequest(ws, kFlagRequestCode, ws.paths.UserId, {">" + StudentIdent(known) + std::string(flags)});
}

}  // namespace varsen
