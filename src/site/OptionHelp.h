#pragma once
// The help texts of the first two option pages of the site editor.
#include <optional>
#include <string>
#include <string_view>

namespace varsen {

// The resting text of a help label before the pointer has passed a control.
inline constexpr std::string_view kOptionHelpResting =
    "Move mouse pointer over objects in this frame to view help.";

// Options #1: the text for a control of the page, named by the control
// (e.g. "textMax2", "Frame4"); empty for a control without one. The
// non-progressive text names the first consequence stage, the improved-level
// text the term for the levels; "Frame20" depends on the print economy chosen.
struct Option1HelpContext {
    std::string firstStageTitle;
    std::string varsenTerm;
    bool saveTime = false;
};
std::string Option1HelpText(std::string_view control, const Option1HelpContext& context);

// Options #2: the text for a topic word, compared exactly; nullopt for a word
// it does not know (the label is then left as it is).
std::optional<std::string> Option2HelpText(std::string_view topic);

}  // namespace varsen
