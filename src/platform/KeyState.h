#pragma once

namespace varsen {

// Which modifier keys are held right now; hidden button actions depend on it.
class KeyState {
public:
    virtual ~KeyState() = default;
    virtual bool ShiftHeld() const = 0;
    virtual bool AltHeld() const = 0;
    virtual bool CtrlHeld() const = 0;
};

}  // namespace varsen
