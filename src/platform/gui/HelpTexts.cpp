/*
 * Ties help texts to controls by an event filter: Register stores a function for the control, and
 * the pointer entering it calls that function and passes the result to setText_, which hides
 * whether a label or a text box shows it.
 */
#include "platform/gui/HelpTexts.h"

#include <QEvent>

namespace varsen {

HelpTexts::HelpTexts(QCheckBox* helpBox, QLabel* helpLabel)
    : QObject(helpBox),
      box_(helpBox),
      setText_([helpLabel](const QString& text) { helpLabel->setText(text); }) {
    helpLabel->setWordWrap(true);
    ShowWith(helpLabel);
}

HelpTexts::HelpTexts(QCheckBox* helpBox, QPlainTextEdit* helpTextBox)
    : QObject(helpBox),
      box_(helpBox),
      setText_([helpTextBox](const QString& text) { helpTextBox->setPlainText(text); }) {
    ShowWith(helpTextBox);
}

void HelpTexts::ShowWith(QWidget* shown) {
    shown->setVisible(box_->isChecked());
    connect(box_, &QCheckBox::toggled, shown, &QWidget::setVisible);
}

void HelpTexts::Register(QWidget* control, const QString& text) {
    Register(control, [text] { return text; });
}

void HelpTexts::Register(QWidget* control, std::function<QString()> text) {
    texts_[control] = std::move(text);
    control->installEventFilter(this);
    // Drops the entry with its control, so that an object later made at the same address does not
    // inherit the text.
    connect(control, &QObject::destroyed, this, [this](QObject* gone) { texts_.erase(gone); });
}

void HelpTexts::Show(const QString& text) {
    setText_(text);
}

bool HelpTexts::eventFilter(QObject* watched, QEvent* event) {
    // The text function runs at each entry, so what it captures must live as long as the control.
    if (event->type() == QEvent::Enter && (!onlyWhileTicked_ || box_->isChecked())) {
        if (auto it = texts_.find(watched); it != texts_.end())
            Show(it->second());
    }
    return false;
}

}  // namespace varsen
