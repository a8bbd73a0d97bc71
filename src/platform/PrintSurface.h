#pragma once
// The printing primitives. Positions and sizes are in twips (1440 to the
// inch) with the origin at the top left of the printable page.
#include <string>

namespace varsen {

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
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    virtual int Page() const = 0;
};

}  // namespace varsen
