/*
 * Builds a checkable button for each tab of a hidden QTabBar, lays the buttons out in rows, and
 * then links both ways so that bar and buttons show the same choice. Texts, tips and enabled
 * states are copied once, so later changes to the tabs do not reach the buttons.
 */
#include "platform/gui/TabRows.h"

#include <QToolButton>
#include <vector>

#include "platform/gui/WindowHelpers.h"

namespace varsen {

QButtonGroup* ShowTabsInRows(QTabBar* bar, int left, int top, int width, int rowHeight, int tabsPerRow) {
    QWidget* parent = bar->parentWidget();
    bar->hide();
    auto* buttons = new QButtonGroup(parent);
    buttons->setExclusive(true);
    for (int index = 0; index < bar->count(); ++index) {
        auto* button = new QToolButton(parent);
        button->setObjectName(QStringLiteral("tabButton%1").arg(index + 1));
        button->setText(bar->tabText(index));
        button->setToolTip(bar->tabToolTip(index));
        button->setEnabled(bar->isTabEnabled(index));
        button->setCheckable(true);
        // Focus comes by the Tab key only, so a click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        // The chosen tab is white like the page under it; the others grey.
        button->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid #a0a0a0; border-bottom: none; border-top-left-radius: 3px;"
            " border-top-right-radius: 3px; background: #d6d6d6; padding: 1px 4px; }"
            "QToolButton:checked { background: #ffffff; }"
            "QToolButton:disabled { background: #e6e6e6; }"));
        buttons->addButton(button, index);
    }
    // Each row fills the width; the last row's tabs share it the same way.
    for (int first = 0; first < bar->count(); first += tabsPerRow) {
        // tabsPerRow must be above zero, or first would not advance.
        const int last = std::min(bar->count(), first + tabsPerRow);
        std::vector<int> widths;
        int total = 0;
        for (int index = first; index < last; ++index) {
            QAbstractButton* button = buttons->button(index);
            widths.push_back(ToTwips(button->fontMetrics().horizontalAdvance(button->text()) + 16));
            total += widths.back();
        }
        int x = left;
        for (int index = first; index < last; ++index) {
            // Shares follow the text widths, rounded down, and the last tab takes what is left so
            // that the row ends flush. With a width of 1000 and three equal texts they are 333,
            // 333 and 334.
            const int share = index == last - 1
                                  ? left + width - x
                                  : widths[static_cast<std::size_t>(index - first)] * width / total;
            PlaceTwips(buttons->button(index), x, top + (first / tabsPerRow) * rowHeight, share, rowHeight);
            x += share;
        }
    }
    if (QAbstractButton* current = buttons->button(bar->currentIndex()))
        current->setChecked(true);
    // Checking a button in code does not emit idClicked, so the two connections cannot chase each
    // other.
    QObject::connect(buttons, &QButtonGroup::idClicked, bar, &QTabBar::setCurrentIndex);
    QObject::connect(bar, &QTabBar::currentChanged, buttons, [buttons](int index) {
        if (QAbstractButton* button = buttons->button(index))
            button->setChecked(true);
    });
    return buttons;
}

}  // namespace varsen
