#pragma once
// Qt implementations of the seam that core routines call.
#include <QWidget>

#include "platform/Platform.h"

namespace varsen {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    MsgAnswer Message(const MessageRequest& request) override;
    std::optional<std::string> Input(const InputRequest& request) override;
    void Beep() override;

private:
    QWidget* parent_;
};

class QtClock : public Clock {
public:
    LocalDateTime Now() const override;
    bool MonthFirst() const override;
};

class QtKeyState : public KeyState {
public:
    bool ShiftHeld() const override;
    bool AltHeld() const override;
    bool CtrlHeld() const override;
};

class QtLauncher : public Launcher {
public:
    bool OpenUrl(const std::string& url) override;
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& path, const std::vector<std::string>& args) override;
};

}  // namespace varsen
