/*
 * Warns the user of an editor workstation that a publisher is signed on, judged from the marker
 * files in the shared folder. EditorNotice asks SignedOnPublisher for a name and shows its box
 * only when one comes back.
 */
#include "printing/EditorNotice.h"

#include <filesystem>
#include <system_error>

#include "base/NetRole.h"
#include "base/SafeName.h"
#include "base/Text.h"
#include "store/Workspace.h"

namespace varsen {

namespace fs = std::filesystem;

std::optional<std::string> SignedOnPublisher(const Workspace& ws) {
    if (NetRoleOf(ws.paths.NetUserStatus) != NetRole::Editor || ws.paths.SharingPath.empty())
        return std::nullopt;
    std::optional<std::string> first;
    std::error_code ec;
    // A folder that cannot be opened or read on ends the loop through ec instead of throwing; a
    // marker found before the error still counts.
    for (fs::directory_iterator it(ws.paths.SharingPath, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Windows matches "*.pub" without regard to letter case.
        if (name.size() < 4 || LowerAscii(name.substr(name.size() - 4)) != ".pub")
            continue;
        std::error_code kindError;
        if (!it->is_regular_file(kindError))
            continue;
        // Directory order is unspecified, so the smallest name is kept to give the same answer on
        // each call.
        if (!first || name < *first)
            first = name;
    }
    if (!first)
        return std::nullopt;
    return NameOfUserFile(*first);
}

void EditorNotice(Workspace& ws) {
    const std::optional<std::string> publisher = SignedOnPublisher(ws);
    if (!publisher)
        return;
    Tell(ws.platform,
         *publisher + " is logged on as publisher. Student " + ws.settings.VarsenTerm +
             "s may not be up to date if the publisher is currently entering infractions.",
         kEditorNoticeTitle, MsgIcon::Information);
}

}  // namespace varsen
