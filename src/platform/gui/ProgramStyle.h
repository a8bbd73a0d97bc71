#pragma once
// The one style every window is drawn with: Fusion, whatever the desktop's
// own style, because the forms are laid out in twips for controls of a known
// size, with the few departures the forms were drawn for.
// - A frame (QGroupBox) draws its caption in its top border, the border line
//   broken behind the caption, as the forms place their controls just under
//   it; Fusion would draw the caption above the border and push the border
//   down into the controls.
// - A grid cell keeps its text two pixels from the cell's edges, so that a
//   500-twip column holds a date such as "10-15" whole.
// - A label shows its text as it stands: the labels show data (a student's
//   name, a note, a user id), and a label left to guess would show a name
//   such as "<b>Bo</b>" in bold.
#include <QProxyStyle>

namespace varsen {

class ProgramStyle : public QProxyStyle {
    Q_OBJECT
public:
    ProgramStyle();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
};

}  // namespace varsen
