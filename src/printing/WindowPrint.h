#pragma once
// A window printed as the user sees it.
#include "platform/PrintSurface.h"

namespace varsen {

// Paints the window's picture at the top left of the page at its screen size
// (15 twips a pixel), scaled down as a whole when that would not fit the
// page, so that nothing of it is cut off; then ends the document.
void PrintWindowPicture(PrintSurface& printer, const PrintImage& image);

}  // namespace varsen
