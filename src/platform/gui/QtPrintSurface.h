#pragma once
// The printer for core's printouts: QPainter on a QPrinter, in twips from the
// top left of the printable area. On a machine without a printer each
// document is written as a PDF file, named after the document, in a folder of
// its own and handed to the desktop's viewer, so that no printout is lost.
// When no viewer can be started the user is told once where the files are.
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/PrintSurface.h"
#include "platform/Prompter.h"

namespace varsen {

class QtPrintSurface : public PrintSurface {
public:
    // Where PDF documents go: the folder (asked at each document, as the
    // working folder is known only after the start-up), the clock that names
    // them, the launcher that opens them and the prompter that says where
    // they are when the launcher cannot.
    struct PdfOutput {
        std::function<std::filesystem::path()> folder;
        const Clock* clock = nullptr;
        Launcher* launcher = nullptr;
        Prompter* prompter = nullptr;
    };

    // The system's default printer; with none installed, PDF files as `pdf` says.
    static std::unique_ptr<QtPrintSurface> ForDefaultPrinter(PdfOutput pdf);
    // PDF files whatever printers there are.
    static std::unique_ptr<QtPrintSurface> ForPdf(PdfOutput pdf);
    ~QtPrintSurface() override;

    void SetFont(const std::string& name) override;
    void SetFontSize(double points) override;
    void SetBold(bool bold) override;
    void SetPosition(int x, int y) override;
    int X() const override { return x_; }
    int Y() const override { return y_; }
    void PrintLine(const std::string& text) override;
    void PrintText(const std::string& text) override;
    void PrintCentred(const std::string& text) override;
    int TextWidth(const std::string& text) const override;
    int TextHeight() const override;
    void Line(int x1, int y1, int x2, int y2) override;
    void FilledBox(int x1, int y1, int x2, int y2) override;
    void NewPage() override;
    void EndDocument() override;
    bool DocumentAccepted() const override { return accepted_; }
    bool TakeRefusal() override;
    void SetDocumentName(const std::string& name) override { name_ = name; }
    int PageWidth() const override;
    int PageHeight() const override;
    int Page() const override { return page_; }
    bool PrinterInstalled() const override { return !pdf_; }
    void SetLandscape(bool landscape) override;
    bool Landscape() const override;
    void SetQuality(int code) override;
    int Quality() const override { return quality_; }
    void CancelDocument() override;
    void PaintImage(const PrintImage& image, int x, int y, int width, int height) override;

    // The PDF file the last ended document became (empty when none was).
    const std::filesystem::path& LastPdf() const { return lastPdf_; }

private:
    QtPrintSurface(std::unique_ptr<QPrinter> printer, std::unique_ptr<PdfOutput> pdf);
    // Begins the document on the first thing drawn; false when the printer
    // or the file cannot be opened (the document then draws nothing).
    bool Begin();
    void DrawText(const std::string& text);
    void Finish(bool keep);
    // Writes the finished PDF under the document's name; false when it could not.
    bool KeepPdf(const std::filesystem::path& part);
    void UpdateFont();
    int ResolutionFor(int quality) const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PdfOutput> pdf_;
    QPainter painter_;
    QFont font_;
    std::string fontName_ = "MS Sans Serif";
    double points_ = 10;
    bool bold_ = false;
    int x_ = 0, y_ = 0, page_ = 1;
    int quality_ = kQualityHigh;
    bool failed_ = false;            // the current document could not begin
    bool accepted_ = true;           // the document last ended was printed or written whole
    bool refused_ = false;           // a document was not, since TakeRefusal last asked
    std::string name_;               // what the documents begun from now on are
    std::string documentName_;       // what the current document is; it names its file
    bool toldWhere_ = false;         // the user was told where the PDF files are
    std::filesystem::path pdfPart_;  // the PDF being written, under a name of its own
    int documents_ = 0;              // numbers those names
    std::filesystem::path lastPdf_;
};

}  // namespace varsen
