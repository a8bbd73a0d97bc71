#pragma once
// Full networking at start-up: the sharing mode in which every workstation
// logs on against the user table of the shared folder. It is the school's
// choice by the presence of the networking upgrade: a sharing file and a user
// table to log on with. The start-up runs the log-on and the downloads before
// the settings load, and gives the caption and notices of the role after.
#include <functional>

#include "base/SharingStartUp.h"
#include "sharing/SharingSetUpView.h"

namespace varsen {

struct Workspace;

inline constexpr std::string_view kSharingShutOffNotice =
    "VRS Sharing has been shut off. Turn it back on using site editor option #4.";
inline constexpr std::string_view kPublisherNotActiveNotice =
    "Networking is not active.\rChanges to data may or may not be published later.";

// Shows the log-on window modally; returns once the user has logged on
// (Cancel ends the program inside).
using LogOnOpener = std::function<void(Workspace&)>;

// Whether the start-up takes the full-networking road: "sharing.txt" is in
// the working folder and there is a user table to log on with (the shared
// folder's "cntrl.csv", "cntrl.hld" or "cntrl.tmp", or the program folder's
// "VrsNet" or "cntrl.csv" copy).
bool NetworkingUpgradePresent(const Workspace& ws);

// The log-on and the role's downloads and buttons. Returns NoControlFile
// when the shared folder holds no user table and none was restored: the
// start-up then shows the network-down window.
StartUpRestart RunFullNetworking(Workspace& ws, MainWindowState& main, const LogOnOpener& openLogOn,
                                 const SharingSetUpOpener& openSetUp);

// After the settings load: the role in the caption, the workstation notice,
// and the publisher's requests applied. A missing sharing file takes the
// user to the sharing set-up and ends the program.
void ApplyFullNetworkingRole(Workspace& ws, MainWindowState& main, const SharingSetUpOpener& openSetUp);

}  // namespace varsen
