#pragma once
// The printing primitives. Positions and sizes are in twips (1440 to the
// inch) with the origin at the top left of the printable page.
#include <cstdint>
#include <string>
#include <vector>

namespace varsen {

// A window's picture handed to the printer: width x height pixels, row by
// row from the top left, each pixel 0xAARRGGBB.
struct PrintImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The printer's quality codes: negative codes name a quality, a positive
// code is a resolution in dots per inch.
inline constexpr int kQualityDraft = -1;
inline constexpr int kQualityLow = -2;
inline constexpr int kQualityMedium = -3;
inline constexpr int kQualityHigh = -4;

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    virtual void SetFont(const std::string& name) = 0;
    virtual void SetFontSize(double points) = 0;
    virtual void SetBold(bool bold) = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual int X() const = 0;
    virtual int Y() const = 0;
    // Prints text at the current position and moves to the start of the next line.
    virtual void PrintLine(const std::string& text) = 0;
    // Prints text and leaves the position just after it on the same line.
    virtual void PrintText(const std::string& text) = 0;
    virtual void PrintCentred(const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int TextHeight() const = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void FilledBox(int x1, int y1, int x2, int y2) = 0;
    virtual void NewPage() = 0;
    virtual void EndDocument() = 0;
    // Whether the document last ended went to the printer (or its file was
    // written) whole. A printout whose record changes depend on the paper
    // asks this before it writes them.
    virtual bool DocumentAccepted() const = 0;
    // Whether a document ended since the last call was not accepted (a
    // cancelled one does not count); each call starts afresh. Every printout
    // asks it once, at its end (EndPrintout), and tells the user.
    virtual bool TakeRefusal() = 0;
    // What the documents begun from now on are: the printer's queue shows the
    // name, and a surface that writes files names each file after it. An
    // empty name is a document of no particular name.
    virtual void SetDocumentName(const std::string& name) = 0;
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual int Page() const = 0;

    // Whether a real printer stands behind the surface. A surface that writes
    // its documents to files when no printer is installed answers false, and
    // the settings then keep the page height of a machine without printer.
    virtual bool PrinterInstalled() const = 0;
    // Portrait or landscape; takes effect from the next page begun. Page
    // width and height follow the orientation.
    virtual void SetLandscape(bool landscape) = 0;
    virtual bool Landscape() const = 0;
    // The quality of what is printed from now on (see the kQuality codes);
    // it stays set for the rest of the run.
    virtual void SetQuality(int code) = 0;
    virtual int Quality() const = 0;
    // Discards what the current document holds so far; nothing of it is
    // printed. The caller still ends the document.
    virtual void CancelDocument() = 0;
    // Paints the picture scaled into the box at (x, y) of width x height twips.
    virtual void PaintImage(const PrintImage& image, int x, int y, int width, int height) = 0;
};

}  // namespace varsen
