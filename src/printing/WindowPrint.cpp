/*
 * Converts a window's picture from pixels to twips and shrinks it evenly to fit the page.
 */
#include "printing/WindowPrint.h"

#include <algorithm>

namespace varsen {

namespace {
constexpr double kTwipsPerPixel = 15.0;
}

void PrintWindowPicture(PrintSurface& printer, const PrintImage& image) {
    // An empty picture would bring a division by zero below.
    if (image.width > 0 && image.height > 0) {
        const double width = image.width * kTwipsPerPixel;
        const double height = image.height * kTwipsPerPixel;
        // The 1.0 forbids enlarging: 1000 pixels make 15000 twips, so a page 12000 wide gives 0.8.
        const double scale = std::min({1.0, printer.PageWidth() / width, printer.PageHeight() / height});
        printer.PaintImage(image, 0, 0, static_cast<int>(width * scale), static_cast<int>(height * scale));
    }
    printer.EndDocument();
}

}  // namespace varsen
