#pragma once
// The services the desktop gives core routines. main() wires the Qt ones in;
// tests wire scripted fakes. Every pointer is set before a routine runs.
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/Launcher.h"
#include "platform/PrintSurface.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

namespace varsen {

struct Platform {
    Prompter* prompter = nullptr;
    Clock* clock = nullptr;
    KeyState* keys = nullptr;
    Launcher* launcher = nullptr;
    Progress* progress = nullptr;
    PrintSurface* printer = nullptr;  // the default printer; null when none is installed
};

}  // namespace varsen
