/*
 * Handles Qt's waiting events but leaves user input queued for later.
 */
#include "platform/gui/ScreenCatchUp.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace varsen {

void ScreenCatchUp() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

}  // namespace varsen
