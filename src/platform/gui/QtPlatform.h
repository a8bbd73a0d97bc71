#pragma once
// Qt implementations of the seam that core routines call.
#include <QWidget>

#include "platform/Platform.h"

namespace varsen {

// The window a dialog opens over: the active window, so that focus goes back
// to the window the user was typing in when the dialog closes; the main
// window (the fallback) while none of the program's windows is active.
QWidget* DialogParent(QWidget* mainWindow);

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {}
    void SetMainWindow(QWidget* mainWindow) { mainWindow_ = mainWindow; }
    MsgAnswer Message(const MessageRequest& request) override;
    std::optional<std::string> Input(const InputRequest& request) override;
    void Beep() override;

private:
    QWidget* mainWindow_;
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

// Whether the desktop names a program that opens files of the document's
// kind, as the desktop's own opener would ask (xdg-mime). True where that
// cannot be asked: the opener then decides alone.
bool DesktopHasViewerFor(const std::string& path);

class QtLauncher : public Launcher {
public:
    bool OpenUrl(const std::string& url) override;
    // False when no program opens the document: the desktop's opener itself
    // starts even where none does, and would show nothing.
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& path, const std::vector<std::string>& args) override;
};

}  // namespace varsen
