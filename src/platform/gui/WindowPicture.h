#pragma once
// A window's picture as it is drawn on screen, for the printer.
#include <QWidget>

#include "platform/PrintSurface.h"

namespace varsen {

PrintImage WindowPicture(QWidget& window);

}  // namespace varsen
