#include "gui/ClippedText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <climits>
#include <string>

namespace varsen::test {

namespace {

// The part of `control` that its parents leave in sight, in its own coordinates.
QRect ShownRect(const QWidget* control) {
    QRect shown = control->rect();
    QPoint offset = control->pos();
    for (const QWidget* parent = control->parentWidget(); parent && !control->isWindow();
         parent = parent->parentWidget()) {
        shown &= parent->rect().translated(-offset);
        if (parent->isWindow())
            break;
        offset += parent->pos();
    }
    return shown;
}

std::string Name(const QWidget* window, const QWidget* control, const QString& text) {
    return (window->objectName() + "/" + control->objectName() + " \"" + text + "\"").toStdString();
}

void ExpectFits(const QWidget* window, const QWidget* control, const QString& text, QSize needed,
                QRect room) {
    // A control that a window hides and leaves outside itself, such as one
    // of another mode's, never shows.
    if (control->isHidden() && ShownRect(control).isEmpty())
        return;
    EXPECT_TRUE(needed.width() <= room.width() && needed.height() <= room.height())
        << Name(window, control, text) << " needs " << needed.width() << "x" << needed.height()
        << " px and has " << room.width() << "x" << room.height();
}

// A caption's blanks at its end show nothing: they may be cut off.
QString Visible(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Text drawn with its "&" marks as underlines.
QSize CaptionSize(const QWidget* control, const QString& text) {
    return control->fontMetrics().size(Qt::TextShowMnemonic, Visible(text));
}

void CheckLabel(const QWidget* window, const QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull())
        return;
    const QRect room = label->contentsRect() & ShownRect(label);
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        // The label's own measure, less what it keeps around its contents.
        const QSize margins = label->size() - label->contentsRect().size();
        needed =
            label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint() - margins;
    } else {
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        // A word longer than a line stands out past the box's width.
        needed =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, label->contentsRect().width(), INT_MAX / 2), flags, Visible(text))
                .size();
    }
    ExpectFits(window, label, text, needed, room);
}

void CheckButton(const QWidget* window, const QAbstractButton* button) {
    const QString text = button->text();
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (const auto* push = qobject_cast<const QPushButton*>(button)) {
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    } else if (qobject_cast<const QCheckBox*>(button)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button)) {
        contents = QStyle::SE_RadioButtonContents;
    } else {
        return;
    }
    const QRect room = button->style()->subElementRect(contents, &option, button) & ShownRect(button);
    ExpectFits(window, button, text, CaptionSize(button, text), room);
}

// The controls drawn over a frame: its children, and the shown controls
// after it in its parent, which stand in front of it. Frames hidden at the
// start may share a place: each shows while the others are hidden.
QList<const QWidget*> ControlsOver(const QGroupBox* frame, QRect& frameRect) {
    QList<const QWidget*> over;
    for (const QObject* child : frame->children()) {
        if (const auto* control = qobject_cast<const QWidget*>(child); control && !control->isWindow())
            over << control;
    }
    frameRect = frame->rect();
    if (const QWidget* parent = frame->parentWidget()) {
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(frame) + 1; i < siblings.size(); ++i) {
            const auto* control = qobject_cast<const QWidget*>(siblings[i]);
            if (control && !control->isWindow() && !control->isHidden() && !frame->isHidden() &&
                control->geometry().intersects(frame->geometry()))
                over << control;
        }
    }
    return over;
}

void CheckFrame(const QWidget* window, const QGroupBox* frame) {
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!option.text.isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    const QStyle* style = frame->style();
    const QRect caption =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
    if (!option.text.isEmpty())
        ExpectFits(window, frame, option.text, CaptionSize(frame, option.text), caption & ShownRect(frame));

    // Every control over the frame stands inside its border, clear of its
    // caption; one that covers the whole frame is a panel's face and hides
    // the border itself.
    const QRect inside =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame);
    QRect frameRect;
    for (const QWidget* control : ControlsOver(frame, frameRect)) {
        QRect place = control->geometry();
        if (control->parentWidget() != frame)
            place.translate(-frame->pos());
        if (place.contains(frameRect))
            continue;
        EXPECT_TRUE(inside.contains(place))
            << (window->objectName() + "/" + control->objectName()).toStdString() << " at " << place.x()
            << "," << place.y() << " " << place.width() << "x" << place.height()
            << " crosses the border or caption of frame " << Name(window, frame, frame->title())
            << " (inside " << inside.x() << "," << inside.y() << " " << inside.width() << "x"
            << inside.height() << ")";
    }
}

}  // namespace

void ExpectNoClippedText(const QWidget* window) {
    for (const QLabel* label : window->findChildren<QLabel*>())
        CheckLabel(window, label);
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        CheckButton(window, button);
    for (const QGroupBox* frame : window->findChildren<QGroupBox*>())
        CheckFrame(window, frame);
}

}  // namespace varsen::test
