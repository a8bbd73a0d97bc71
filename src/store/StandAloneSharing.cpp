/*
 * Answers the sharing questions from the workspace's paths and the disk alone. Both networking
 * answers only write trace lines and return None, so the start-up is never asked to restart from
 * here.
 */
#include "store/StandAloneSharing.h"

#include <filesystem>

#include "base/FileSystem.h"
#include "base/Text.h"
#include "base/WorkFiles.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"
#include "store/WorkspaceLogs.h"

namespace varsen {

StartUpRestart StandAloneSharing::SimpleNetworking(Workspace& ws, MainWindowState&) {
    Trace(ws, "   NOT fullnetworking");
    Trace(ws, "Testing for sharing.txt");
    return StartUpRestart::None;
}

StartUpRestart StandAloneSharing::FullNetworking(Workspace& ws, MainWindowState&) {
    Trace(ws, "   YES we are full networking");
    if (FileExistsCi(ws.paths.WorkingDir, kSharingFile))
        return StartUpRestart::None;
    // The box is 30 characters wide: 30 X's, or an X, 28 blanks and an X.
    const std::string edge = "   " + std::string(30, 'X');
    const std::string side = "   X" + std::string(28, ' ') + "X";
    for (const std::string& line : {edge, side, std::string("   X   sharing.txt is missing   X"), side, edge})
        Trace(ws, line);
    return StartUpRestart::None;
}

// An empty name on either side is refused first; otherwise an unset UserId would match a sender
// without a name. Case is ignored through LowerAscii.
bool StandAloneSharing::KnownSender(Workspace& ws, std::string_view userId) {
    return !userId.empty() && !ws.paths.UserId.empty() && LowerAscii(userId) == LowerAscii(ws.paths.UserId);
}

bool StandAloneSharing::SharedFolderInReach(Workspace& ws) {
    return !ws.paths.SharingPath.empty() && IsFolder(std::filesystem::path(ws.paths.SharingPath));
}

// Declared [[noreturn]], so EndProgram must not come back here.
void StandAloneSharing::SignOffSharing(Workspace& ws) {
    EndProgram(ws);
}

}  // namespace varsen
