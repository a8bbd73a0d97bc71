/*
 * Carries the core's questions to whichever prompter the platform holds, and supplies the fallback
 * that answers without a window. Ask, Tell and AskText only forward to that prompter. The fallback
 * picks its answer from the same button lists, in display order, that ButtonsOf gives.
 */
#include "platform/Prompter.h"

#include <array>
#include <vector>

#include "platform/Platform.h"

namespace varsen {

std::vector<MsgAnswer> ButtonsOf(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return {MsgAnswer::Ok};
        case MsgButtons::OkCancel:
            return {MsgAnswer::Ok, MsgAnswer::Cancel};
        case MsgButtons::YesNo:
            return {MsgAnswer::Yes, MsgAnswer::No};
        case MsgButtons::YesNoCancel:
            return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
        case MsgButtons::RetryCancel:
            return {MsgAnswer::Retry, MsgAnswer::Cancel};
        case MsgButtons::AbortRetryIgnore:
            return {MsgAnswer::Abort, MsgAnswer::Retry, MsgAnswer::Ignore};
    }
    // Reached only for a value outside the enumerators; the list is therefore never empty, which
    // DefaultAnswer relies on.
    return {MsgAnswer::Ok};
}

MsgAnswer DefaultAnswer(const MessageRequest& request) {
    const std::vector<MsgAnswer> buttons = ButtonsOf(request.buttons);
    // The index counts from 0: with YesNo, 1 gives No, while 2 is out of range and falls back to
    // Yes. A negative index turns into a huge one and falls back as well.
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
    // Built on the first call, so a Platform created during static initialisation can already
    // point to it.
    static DefaultButtons prompter;  // stateless: safe to share
    return prompter;
}

MsgAnswer Ask(const Platform& platform, const MessageRequest& request) {
    return platform.prompter->Message(request);
}

void Tell(const Platform& platform, const std::string& text, const std::string& title, MsgIcon icon) {
    // With a single button the default index is 0, and the answer is dropped.
    platform.prompter->Message({text, title, MsgButtons::Ok, icon, 0});
}

std::optional<std::string> AskText(const Platform& platform, const InputRequest& request) {
    return platform.prompter->Input(request);
}

}  // namespace varsen
