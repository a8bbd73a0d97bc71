#pragma once
// Checks that a window shows every caption whole: the forms are placed in
// twips, and a font or style that draws wider than the one they were laid out
// for cuts captions off at their controls' edges ("Staff Cod").
#include <QWidget>

namespace varsen::test {

// Fails the running test, naming the window and the control, for each label,
// command button, check box, option button and frame caption of `window`,
// shown or hidden, whose text is wider or higher than the room its control
// gives it (cut by the control's parent counts too), and for each control in
// a frame that covers the frame's caption or crosses its border.
void ExpectNoClippedText(const QWidget* window);

}  // namespace varsen::test
