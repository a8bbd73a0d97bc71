/*
 * Watches a button for mouse releases and picks one of two actions by the modifier keys, then
 * queues it to run guarded after the release is handled.
 */
#include "platform/gui/HiddenActions.h"

#include <QMouseEvent>
#include <QObject>
#include <QTimer>

#include "platform/gui/Guard.h"

namespace varsen {

namespace {

// A child of the button, which therefore deletes it.
class ReleaseActions : public QObject {
public:
    ReleaseActions(QPushButton* button, std::function<void()> normal, std::function<void()> hidden)
        : QObject(button), button_(button), normal_(std::move(normal)), hidden_(std::move(hidden)) {
        button_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease || !button_->isEnabled())
            return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        // A press dragged off the button and released elsewhere does nothing.
        if (!button_->rect().contains(release->position().toPoint()))
            return false;
        const bool useHidden = release->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
        const std::function<void()>& action = useHidden ? hidden_ : normal_;
        // The lambda holds its own copy of the action, and the button as context cancels the call
        // if it is destroyed first.
        if (action)
            QTimer::singleShot(0, button_, [action] { RunGuarded(action); });
        return false;
    }

private:
    QPushButton* button_;
    std::function<void()> normal_;
    std::function<void()> hidden_;
};

}  // namespace

void ConnectReleaseActions(QPushButton* button, std::function<void()> normal, std::function<void()> hidden) {
    new ReleaseActions(button, std::move(normal), std::move(hidden));
}

}  // namespace varsen
