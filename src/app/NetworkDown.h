#pragma once
// The network-down window: when the start-up cannot find the sharing control
// file, the user may start on the working folder's own data, or give up.
#include <string>
#include <string_view>

#include "platform/Prompter.h"

namespace varsen {

struct Workspace;
struct MainWindowState;

enum class NetworkDownChoice { LaunchAnyway, Cancel, Help };

inline constexpr std::string_view kNetworkDownCaption = "Unable to Find Shared Folder and/or Control File";
// The caption the start-up gives the window when the control file is missing.
inline constexpr std::string_view kNoControlFileCaption = "There is no Network Control File";
// The role word after Launch Anyway.
inline constexpr std::string_view kNetworkDownRole = "Network Down";
// The main window's workstation notice after Launch Anyway.
inline constexpr std::string_view kNetworkDownNotice =
    "Networking is not active.\rChanges made here will not be permanent.";

// The window, shown modally with the given caption; it answers with the
// button the user pressed.
class NetworkDownWindow {
public:
    virtual ~NetworkDownWindow() = default;
    virtual NetworkDownChoice Show(Workspace& ws, const std::string& caption) = 0;
};

// The Help button's message; the shared folder and the working folder are
// named in it.
MessageRequest NetworkDownHelpMessage(const Workspace& ws);

// Shows the window and carries out the choice. Launch Anyway closes the
// record files, sets the role to "Network Down" and puts the notice on the
// main window, then returns; Cancel ends the program, and so does Help after
// its message (EndProgram throws ProgramEndRequested).
void NetworkDown(Workspace& ws, NetworkDownWindow& window, const std::string& caption, MainWindowState& main);

}  // namespace varsen
