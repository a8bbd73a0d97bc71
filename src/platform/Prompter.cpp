#include "platform/Prompter.h"

#include <array>
#include <vector>

#include "platform/Platform.h"

namespace varsen {

MsgAnswer DefaultAnswer(const MessageRequest& request) {
    std::vector<MsgAnswer> buttons;
    switch (request.buttons) {
        case MsgButtons::Ok: buttons = {MsgAnswer::Ok}; break;
        case MsgButtons::OkCancel: buttons = {MsgAnswer::Ok, MsgAnswer::Cancel}; break;
        case MsgButtons::YesNo: buttons = {MsgAnswer::Yes, MsgAnswer::No}; break;
        case MsgButtons::YesNoCancel: buttons = {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel}; break;
        case MsgButtons::RetryCancel: buttons = {MsgAnswer::Retry, MsgAnswer::Cancel}; break;
        case MsgButtons::AbortRetryIgnore: buttons = {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore}; break;
    }
    const auto at = static_cast<std::size_t>(request.defaultButton);
    return at < buttons.size() ? buttons[at] : buttons.front();
}

namespace {

class DefaultButtons final : public Prompter {
public:
    MsgAnswer Message(const MessageRequest& request) override { return DefaultAnswer(request); }
    std::optional<std::string> Input(const InputRequest& request) override { return request.defaultText; }
    void Beep() override {}
};

}  // namespace

Prompter& DefaultButtonPrompter() {
    static DefaultButtons prompter;  // stateless: safe to share
    return prompter;
}

MsgAnswer Ask(const Platform& platform, const MessageRequest& request) {
    return platform.prompter->Message(request);
}

void Tell(const Platform& platform, const std::string& text, const std::string& title, MsgIcon icon) {
    platform.prompter->Message({text, title, MsgButtons::Ok, icon, 0});
}

std::optional<std::string> AskText(const Platform& platform, const InputRequest& request) {
    return platform.prompter->Input(request);
}

}  // namespace varsen
