#pragma once
#include <string>

namespace varsen {

// The one wait window: task lines printed on it, a caption and a progress bar.
class Progress {
public:
    virtual ~Progress() = default;
    // Clears the window, prints the task line and shows the bar from 0 to `maximum`.
    virtual void Show(const std::string& caption, int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Hide() = 0;
    // Prints one more task line under those already shown.
    virtual void PrintLine(const std::string& /*line*/) {}
    // Lets the screen repaint before a long step, so that a notice just put
    // up is seen while the step runs.
    virtual void ScreenCatchUp() {}
};

}  // namespace varsen
