/*
 * Keeps a coloured child label hidden until Warn is called, then fills, shows and raises it so
 * that overlapping sibling widgets do not cover the text.
 */
#include "platform/gui/WarningLabel.h"

#include <QApplication>

#include "platform/gui/WindowHelpers.h"

namespace varsen {

WarningLabel::WarningLabel(QWidget* parent) : QLabel(parent) {
    SetBackColor(this, ColorFromBgr(kYellowBgr));
    SetForeColor(this, ColorFromBgr(kRedBgr));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    hide();
}

void WarningLabel::Warn(const QString& text, Sound sound) {
    setText(text);
    show();
    raise();
    if (sound == Sound::Beep)
        QApplication::beep();
}

}  // namespace varsen
