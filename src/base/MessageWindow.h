#pragma once
// The instant message window of the sharing subsystem, as the entry window
// opens it when a message for this workstation's user has arrived: the
// conversation with the sender, with a box to answer. Until that subsystem
// is wired in there is no such window, and the entry window shows the
// message on its own.
#include <string>

namespace varsen {

struct Workspace;

class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    // Shows the window (when hidden) addressed to `sender` and adds `text`
    // to the conversation. False when there is no message window.
    virtual bool ShowReceived(Workspace&, const std::string& /*sender*/, const std::string& /*text*/) {
        return false;
    }
    // Shows the window (when hidden) addressed to `addressee`, for a message
    // the user is about to type. False when there is no message window.
    virtual bool OpenTo(Workspace&, const std::string& /*addressee*/) { return false; }
};

}  // namespace varsen
