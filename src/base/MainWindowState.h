#pragma once
// What the start-up hands the main window when it is shown: its caption, the
// workstation notice and the buttons the workstation's role disables.
#include <string>
#include <vector>

namespace varsen {

struct MainWindowState {
    std::string caption;            // design caption + role + " - " + school name
    std::string workstationNotice;  // Label3's text
    bool showWorkstationNotice = false;
    std::vector<std::string> disabledButtons;  // control names, e.g. "Command9"
};

}  // namespace varsen
