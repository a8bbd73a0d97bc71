/*
 * Draws a widget into an image and copies its pixels into the printer's picture type, row by row.
 */
#include "platform/gui/WindowPicture.h"

#include <QImage>

namespace varsen {

PrintImage WindowPicture(QWidget& window) {
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    PrintImage image;
    image.width = picture.width();
    image.height = picture.height();
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The conversion to ARGB32 above lets a row be read as one 32-bit value per pixel.
        const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        image.pixels.insert(image.pixels.end(), line, line + image.width);
    }
    return image;
}

}  // namespace varsen
