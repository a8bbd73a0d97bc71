#pragma once
// A window's help check box and help label (or help text box). While the box
// is ticked the label is shown; moving the pointer over a registered control
// puts that control's help text into the label (also while help is off, so
// that ticking the box shows the text of the control last visited).
#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <map>

namespace varsen {

class HelpTexts : public QObject {
    Q_OBJECT
public:
    // The label is hidden until the box is ticked. Owned by the check box.
    HelpTexts(QCheckBox* helpBox, QLabel* helpLabel);
    // A read-only text box in place of the label, for texts longer than a
    // label holds.
    HelpTexts(QCheckBox* helpBox, QPlainTextEdit* helpTextBox);

    void Register(QWidget* control, const QString& text);
    // For a text built from the state at the moment the pointer arrives.
    void Register(QWidget* control, std::function<QString()> text);
    // The pointer changes the text only while the box is ticked (not also
    // while help is off), so the label's first text is what ticking shows.
    void OnlyWhileTicked() { onlyWhileTicked_ = true; }
    // Puts a text into the label directly (a grid's column under the pointer).
    void Show(const QString& text);
    bool On() const { return box_->isChecked(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowWith(QWidget* shown);

    QCheckBox* box_;
    std::function<void(const QString&)> setText_;
    std::map<QObject*, std::function<QString()>> texts_;
    bool onlyWhileTicked_ = false;
};

}  // namespace varsen
