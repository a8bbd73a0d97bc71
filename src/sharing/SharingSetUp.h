#pragma once
// The sharing set-up's two actions, as the working-directory window offers
// them in its sharing set-up mode: "Set Sharing Path" takes a shared folder
// and a role and writes the sharing file, and "Sharing Off" removes it. Every
// question is asked before anything is written, and each offers a way out
// that leaves every file as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "sharing/FolderRights.h"

namespace varsen {

struct Workspace;

// How this workstation takes part in the shared folder.
enum class ShareAs { Publisher, OtherUser };

// The folder whose sharing file the set-up reads and writes: the data folder
// chosen at start-up (DataPath) when there is one, else the working folder.
std::filesystem::path SharingSetUpFolder(const Workspace& ws);

// The texts of the four missing folder rights, followed by the support request.
std::string MissingRightText(const Workspace& ws, FolderRight right);

struct SharingSetUpResult {
    bool written = false;  // the sharing file was written: the window closes
    // Set up as publisher and published at once: the main window's caption
    // names the publisher from now on.
    bool publishedAsPublisher = false;
};

// "Set Sharing Path" for the shared folder `shared`: the folder-rights test,
// the confirmation, for a publisher the workstation's name (when it has none)
// and the offer to bump another publisher, the offer to set up every data
// folder of a multiple-folder installation; then the name file, the sharing
// file, the hand-over publish of a former publisher, the event log and the
// copies for the other data folders (which end the program). With
// `publishWhenDone` a publisher publishes once at the end.
SharingSetUpResult SetUpSharing(Workspace& ws, const std::filesystem::path& shared, ShareAs role,
                                bool publishWhenDone);

// "Sharing Off": after the confirmation, removes the sharing file. True when
// it was removed.
bool TurnSharingOff(Workspace& ws);

// The utilities' Sharing Setup while the program runs. The workstation takes
// its role and its shared folder from the sharing file when it starts, so a
// set-up window `openWindow` that changed the file (written, or removed by
// "Sharing Off") is followed by the hint that the new setting is used from
// the next start.
inline constexpr std::string_view kSharingRelaunchHint =
    "The new sharing setting is used from the next start of the program. Please close the program and "
    "start it again.";
void RunSharingSetUp(Workspace& ws, const std::function<void()>& openWindow);

}  // namespace varsen
