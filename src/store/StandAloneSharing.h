#pragma once
// How a stand-alone workstation answers the start-up's and the closing's
// questions to the sharing subsystem where the answer reads the workspace:
// the role from the sharing file (traced, nothing set), the log-on under full
// networking (only a trace of a missing sharing file), the one sender it
// knows (its own user), and a sign-off that ends the program. The workspace
// answers with it until the sharing subsystem is wired in.
#include <string_view>

#include "base/SharingStartUp.h"

namespace varsen {

class StandAloneSharing : public SharingStartUp {
public:
    StartUpRestart SimpleNetworking(Workspace& ws, MainWindowState& main) override;
    StartUpRestart FullNetworking(Workspace& ws, MainWindowState& main) override;
    // Until the user table is read here, the one user known is this
    // workstation's own.
    bool KnownSender(Workspace& ws, std::string_view userId) override;
    // The shared folder named is an existing folder.
    bool SharedFolderInReach(Workspace& ws) override;
    [[noreturn]] void SignOffSharing(Workspace& ws) override;
};

}  // namespace varsen
