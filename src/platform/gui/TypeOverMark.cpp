#include "platform/gui/TypeOverMark.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

// Keys that change the text; Tab, Enter, arrows and lone modifiers do not
// count as typing and leave the mark alone.
bool IsTyping(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TypeOverMark::TypeOverMark(QLineEdit* box) : QObject(box), box_(box) {
    box_->installEventFilter(this);
    Clear();
}

void TypeOverMark::Mark() {
    marked_ = true;
    SetBackColor(box_, ColorFromBgr(kLightBlueBgr));
}

void TypeOverMark::Clear() {
    marked_ = false;
    SetBackColor(box_, ColorFromBgr(kWhiteBgr));
}

bool TypeOverMark::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn:
            if (!box_->text().isEmpty())
                Mark();
            break;
        case QEvent::FocusOut: {
            // Another application or a popup taking the focus is not leaving the box.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Clear();
            break;
        }
        case QEvent::MouseButtonPress:
            Clear();
            break;
        case QEvent::KeyPress:
            if (marked_ && IsTyping(static_cast<QKeyEvent*>(event))) {
                box_->clear();
                Clear();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace varsen
