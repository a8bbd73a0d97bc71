#pragma once
#include <string>

namespace varsen {

// The one wait window: a caption and a progress bar.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void Show(const std::string& caption, int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void Hide() = 0;
};

}  // namespace varsen
