#pragma once
// The warning label of a window: red text on yellow, centred and wrapped,
// hidden until a check fails; showing a warning beeps.
#include <QLabel>

namespace varsen {

class WarningLabel : public QLabel {
    Q_OBJECT
public:
    explicit WarningLabel(QWidget* parent = nullptr);

    enum class Sound { Beep, Silent };
    // Shows the text; Silent where the handler has beeped already.
    void Warn(const QString& text, Sound sound = Sound::Beep);
};

}  // namespace varsen
