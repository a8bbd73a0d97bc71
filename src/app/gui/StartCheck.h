#pragma once
// The start check: whether a built program starts on its own and reaches its
// main window, as a user's first start would, with no person at the screen.
// Asked for by VARSEN_START_CHECK=1 in the environment (the check of
// tools/start_check.sh, run by CI on the program the run command builds).
// Without it nothing here does anything.
class QPushButton;
class QWidget;

namespace varsen {

bool StartCheckRequested();

// Before the start-up: a dialog that waits for an answer before the main
// window stands is a start no unattended run gets past. It is reported on
// the standard error with its caption and text, and the program ends at once
// with exit code 3.
void StopAtPromptsBeforeMainWindow();

// Once the event loop shows `mainWindow`: says so on the standard output
// with its caption ("Main window shown: <caption>") and presses `close`, as
// the user would, so the program closes its files and ends as it always does.
void CloseOnceShown(QWidget& mainWindow, QPushButton& close);

}  // namespace varsen
