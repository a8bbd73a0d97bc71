#include "platform/gui/HelpTexts.h"

#include <QEvent>

namespace varsen {

HelpTexts::HelpTexts(QCheckBox* helpBox, QLabel* helpLabel)
    : QObject(helpBox), box_(helpBox), label_(helpLabel) {
    label_->setWordWrap(true);
    label_->setVisible(box_->isChecked());
    connect(box_, &QCheckBox::toggled, label_, &QWidget::setVisible);
}

void HelpTexts::Register(QWidget* control, const QString& text) {
    Register(control, [text] { return text; });
}

void HelpTexts::Register(QWidget* control, std::function<QString()> text) {
    texts_[control] = std::move(text);
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject* gone) { texts_.erase(gone); });
}

void HelpTexts::Show(const QString& text) {
    label_->setText(text);
}

bool HelpTexts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (auto it = texts_.find(watched); it != texts_.end())
            Show(it->second());
    }
    return false;
}

}  // namespace varsen
