#pragma once
// The instant message window: the conversation with one other sharing user
// and a box to write to them. It opens when a message arrives (the entry
// window's check) and stays until the user closes it; the conversation lives
// as long as the window.
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <string>

#include "base/MessageWindow.h"

namespace varsen {

struct Workspace;

class vrsMessage : public QDialog {
public:
    explicit vrsMessage(Workspace& ws, QWidget* parent = nullptr);

    // Adds text received from the addressee to the conversation.
    void AppendReceived(const std::string& text);
    // Sends what MsgOut holds to the user WhoTo names (cmdSend, or Enter in
    // MsgOut; Shift+Enter starts a new line of the message). A message that
    // cannot be written stays in MsgOut and the user is told why.
    void Send();

    QPlainTextEdit* msgIn;
    QLabel* Label1;
    QLabel* WhoTo;
    QPlainTextEdit* MsgOut;
    QPushButton* cmdSend;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Workspace& ws_;
    bool placed_ = false;
};

// The one message window of the program, made over `parent` when first
// needed and kept (hidden when closed) while the parent lives.
class QtMessageWindow : public MessageWindow {
public:
    QtMessageWindow() = default;
    QtMessageWindow(const QtMessageWindow&) = delete;
    QtMessageWindow& operator=(const QtMessageWindow&) = delete;
    // The window it opened goes with it (a window without a parent has no
    // other owner); one its parent already deleted is gone from the pointer.
    ~QtMessageWindow() override { delete window_.data(); }
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool ShowReceived(Workspace& ws, const std::string& sender, const std::string& text) override;
    bool OpenTo(Workspace& ws, const std::string& addressee) override;
    vrsMessage* Window() const { return window_; }

private:
    QWidget* parent_ = nullptr;
    QPointer<vrsMessage> window_;
};

}  // namespace varsen
