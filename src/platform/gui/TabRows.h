#pragma once
// A tab strip whose tabs do not fit one row at their window's width: the
// tabs are shown whole, in rows of tab-shaped buttons, over the tab bar that
// keeps the selected tab. The bar itself stays hidden; choosing a button sets
// its current tab (so its currentChanged runs the window's tab switching),
// and a change of its current tab shows on the buttons.
#include <QButtonGroup>
#include <QTabBar>

namespace varsen {

// Places the bar's tabs in rows of `tabsPerRow` from (left, top), each row
// `width` wide and `rowHeight` high (twips); a tab takes room by its text.
// The buttons are named "tabButton1", "tabButton2", … and take the tabs'
// texts, tool tips and enabled states.
QButtonGroup* ShowTabsInRows(QTabBar* bar, int left, int top, int width, int rowHeight, int tabsPerRow);

}  // namespace varsen
