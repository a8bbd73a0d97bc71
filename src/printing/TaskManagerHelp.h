#pragma once
// The print task manager's help texts, by the name of the control (or frame)
// the pointer is over.
#include <string>
#include <string_view>

namespace varsen {

// The name that stands for the window's own background.
inline constexpr std::string_view kTaskManagerBackground = "frmTaskManager";

// The help text of a control or frame of the task manager; empty for one
// that has none. Lines are broken with CR.
std::string TaskManagerHelp(std::string_view control);

}  // namespace varsen
