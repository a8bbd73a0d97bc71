#pragma once
// Buttons with a hidden action act on the release of a mouse button over
// them rather than on a click: with Shift or Alt held at that moment the
// hidden action runs, otherwise the normal one.
#include <QPushButton>
#include <functional>

namespace varsen {

// The chosen action runs once the release has been handled, so the button
// is drawn up again before a window the action opens takes over; it runs
// through RunGuarded. Do not also connect the button's clicked signal.
void ConnectReleaseActions(QPushButton* button, std::function<void()> normal, std::function<void()> hidden);

}  // namespace varsen
