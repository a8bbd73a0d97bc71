/*
 * Turns the answer of the network-down window into either a start without the network or the end
 * of the program. Only Launch Anyway returns to the caller, with the role and the notice already
 * set in ws and main; the other paths leave through EndProgram, which throws, so code after a
 * NetworkDown call runs only in the unshared session.
 */
#include "app/NetworkDown.h"

#include "app/StartUp.h"
#include "base/FileSystem.h"
#include "store/EndProgram.h"
#include "store/Workspace.h"

namespace varsen {

MessageRequest NetworkDownHelpMessage(const Workspace& ws) {
    MessageRequest request;
    request.text =
        "Your Networking Upgrade is not correctly configured. The network control file is missing from "
        "your shared folder: " +
        ShownName(ws.paths.SharedPath) + "\r\r" +
        " If the file exists in another folder, delete the file: sharing.txt from " +
        PathShown(ws.paths.WorkingDir) + " and start the program again." +
        " When you are asked to set up the sharing path, be sure that you select the shared folder "
        "containing cntrl.csv" +
        "\r\r" + "For additional assistance have your technician call " + ws.support.Phone + ".";
    request.title = "Net Control File is missing";
    request.buttons = MsgButtons::Ok;
    request.icon = MsgIcon::Exclamation;
    return request;
}

void NetworkDown(Workspace& ws, NetworkDownWindow& window, const std::string& caption,
                 MainWindowState& main) {
    switch (window.Show(ws, caption)) {
        case NetworkDownChoice::LaunchAnyway:
            CloseAllFiles(ws);
            ws.paths.NetUserStatus = kNetworkDownRole;
            main.workstationNotice = kNetworkDownNotice;
            main.showWorkstationNotice = true;
            return;
        case NetworkDownChoice::Help:
            Ask(ws.platform, NetworkDownHelpMessage(ws));
            // EndProgram never returns, so this case does not run on into Cancel.
            EndProgram(ws);
        case NetworkDownChoice::Cancel:
            EndProgram(ws);
    }
    // Reached only if Show answers with a value outside the enum; that ends the program too.
    EndProgram(ws);
}

}  // namespace varsen
