#pragma once
// Message boxes and input boxes as core code asks for them. The GUI answers
// with real dialogs; tests answer from a queue and keep every prompt shown.
#include <optional>
#include <string>
#include <vector>

namespace varsen {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    std::string text;  // cp1252 bytes, exactly as the user reads them
    std::string title;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;  // 0-based position of the default among the buttons
    // The text and title are UTF-8 instead: a message that quotes a
    // character cp1252 has no form for (the refusal of typed text).
    bool utf8 = false;
};

struct InputRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
    bool masked = false;  // secrets are typed into a masked box and never echoed
    // The answer names a folder or a file: it is offered and given back in
    // the file system's own bytes (UTF-8 here), as typed, not in cp1252.
    bool path = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MsgAnswer Message(const MessageRequest& request) = 0;
    // nullopt when the user cancels the box.
    virtual std::optional<std::string> Input(const InputRequest& request) = 0;

    // The system beep (warnings, the name clarification dialog).
    virtual void Beep() = 0;

    // Shorthand for the common one-button notice.
    void Notify(const std::string& text, const std::string& title = "VRS",
                MsgIcon icon = MsgIcon::Information) {
        Message({text, title, MsgButtons::Ok, icon, 0});
    }
};

// The buttons of a message box, in the order the box shows them.
std::vector<MsgAnswer> ButtonsOf(MsgButtons buttons);

// What a message box answers when its default button is taken.
MsgAnswer DefaultAnswer(const MessageRequest& request);

// The prompter of a program without windows: every message box takes its
// default button, every input box its default text. It holds no state.
Prompter& DefaultButtonPrompter();

}  // namespace varsen
