#include "platform/gui/ProgramStyle.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace varsen {

namespace {

// The caption stands this far in from the frame's left edge, with a little
// room either side where the border line stops.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionPadding = 2;
// An etched line: a dark line and a light one inside it.
constexpr int kBorderWidth = 2;
// The item views draw their text one pixel further in than this margin.
constexpr int kGridTextMargin = 1;

// A frame whose caption the style draws itself: any frame without a check box.
const QStyleOptionGroupBox* CaptionedFrame(ProgramStyle::ComplexControl control,
                                           const QStyleOptionComplex* option) {
    if (control != QStyle::CC_GroupBox)
        return nullptr;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox) ? box : nullptr;
}

QRect CaptionRect(const QStyleOptionGroupBox& box) {
    if (box.text.isEmpty())
        return {};
    const QSize text = box.fontMetrics.size(Qt::TextShowMnemonic, box.text);
    return {box.rect.left() + kCaptionIndent, box.rect.top(), text.width() + 2 * kCaptionPadding,
            text.height()};
}

// The border runs through the middle of the caption.
QRect BorderRect(const QStyleOptionGroupBox& box) {
    const int top = CaptionRect(box).height() / 2;
    return box.rect.adjusted(0, top, 0, 0);
}

}  // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ProgramStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setTextFormat(Qt::PlainText);
}

QRect ProgramStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const {
    const QStyleOptionGroupBox* box = CaptionedFrame(control, option);
    if (!box)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    switch (sub) {
        case SC_GroupBoxFrame:
            return BorderRect(*box);
        case SC_GroupBoxLabel:
            return CaptionRect(*box);
        case SC_GroupBoxContents: {
            // Inside the two-pixel etched line and below the caption.
            const QRect border =
                BorderRect(*box).adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
            const QRect caption = CaptionRect(*box);
            const int top = caption.isEmpty() ? border.top() : std::max(border.top(), caption.bottom() + 1);
            return QRect(border.left(), top, border.width(), border.bottom() + 1 - top);
        }
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const QStyleOptionGroupBox* box = CaptionedFrame(control, option);
    if (!box) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = CaptionRect(*box);
    if (box->subControls & SC_GroupBoxFrame) {
        painter->save();
        QRegion around(box->rect);
        if (!caption.isEmpty())
            around -= caption;
        painter->setClipRegion(around);
        qDrawShadeRect(painter, BorderRect(*box), box->palette, true, kBorderWidth / 2, 0);
        painter->restore();
    }
    if ((box->subControls & SC_GroupBoxLabel) && !caption.isEmpty()) {
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        proxy()->drawItemText(painter, caption, flags, box->palette, box->state & State_Enabled, box->text,
                              QPalette::WindowText);
    }
}

int ProgramStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (metric == PM_FocusFrameHMargin && qobject_cast<const QAbstractItemView*>(widget))
        return kGridTextMargin;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace varsen
