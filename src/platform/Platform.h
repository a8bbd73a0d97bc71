#pragma once
// The services the desktop gives core routines. main() wires the Qt ones in;
// tests wire scripted fakes. The prompter is always set: until a window
// system is wired in, prompts take their default button (a benchmark, a
// tool without windows).
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/Launcher.h"
#include "platform/PrintSurface.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

namespace varsen {

struct Platform {
    Prompter* prompter = &DefaultButtonPrompter();
    Clock* clock = nullptr;
    KeyState* keys = nullptr;
    Launcher* launcher = nullptr;
    Progress* progress = nullptr;
    PrintSurface* printer = nullptr;  // the default printer, or the PDF files when none is installed
};

// The one way core asks the user: a message box, and the answer chosen.
MsgAnswer Ask(const Platform& platform, const MessageRequest& request);
// A one-button notice.
void Tell(const Platform& platform, const std::string& text, const std::string& title = "VRS",
          MsgIcon icon = MsgIcon::Information);
// An input box; nullopt when the user cancels it.
std::optional<std::string> AskText(const Platform& platform, const InputRequest& request);

}  // namespace varsen
