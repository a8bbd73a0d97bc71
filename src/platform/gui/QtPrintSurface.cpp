/*
 * Draws printouts through one QPainter on a QPrinter, which is either the system printer or a PDF
 * writer; whether pdf_ is set decides which. The first drawing call opens a document through
 * Begin, later calls draw in twips, and Finish closes the document, kept or cancelled, and resets
 * the state for the next one. A PDF is written under a temporary name and gets its final name in
 * KeepPdf, after the painter has ended. Text can be measured with no document open, since font_ is
 * kept apart from the painter.
 */
#include "platform/gui/QtPrintSurface.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/FileSystem.h"
#include "platform/gui/QtText.h"
#include "platform/gui/WindowHelpers.h"

namespace varsen {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kTwipsPerPoint = 20;
constexpr double kLineWidthTwips = kTwipsPerInch / 200;  // a fine rule, as printers draw their thinnest
// The printable area of the office laser printers the page geometry was laid
// out on: a quarter inch at the sides, a twelfth of an inch at top and bottom
// (10.83 inches high, so the settings' "page height less 1226 twips" is the
// fixed PageBottom of 14370, and four slips fit between their rules).
constexpr double kPdfSideMarginPoints = 18;
constexpr double kPdfTopBottomMarginPoints = 6;
constexpr std::string_view kUnnamedDocument = "Printout";
// Of a document's name, what its file name takes: escaped it stays well
// inside the file system's limit.
constexpr std::size_t kNameInFileName = 60;
constexpr int kNameTries = 1000;

// The resolution each quality code asks for; a positive code is one itself.
int DesiredResolution(int quality) {
    switch (quality) {
        case kQualityDraft:
            return 150;
        case kQualityLow:
            return 300;
        case kQualityMedium:
            return 600;
        case kQualityHigh:
            return 1200;
        default:
            return quality;
    }
}

// A printer's unprintable edges turn with the paper: in landscape the narrow
// ones are at the sides.
QMarginsF PdfMargins(QPageLayout::Orientation orientation) {
    const double side =
        orientation == QPageLayout::Portrait ? kPdfSideMarginPoints : kPdfTopBottomMarginPoints;
    const double topBottom =
        orientation == QPageLayout::Portrait ? kPdfTopBottomMarginPoints : kPdfSideMarginPoints;
    return QMarginsF(side, topBottom, side, topBottom);
}

// The range test relies on kQualityHigh being the smallest of the named codes and kQualityDraft
// the largest.
bool ValidQuality(int code) {
    return code > 0 || (code <= kQualityDraft && code >= kQualityHigh);
}

// Fixed-width fields, largest unit first, make the files of one document sort by time. Without a
// clock the system's time is used.
std::string TimeForFileName(const Clock* clock) {
    char buf[32];
    if (clock) {
        const LocalDateTime now = clock->Now();
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02ld.%02ld.%02ld", static_cast<int>(now.date.year()),
                      static_cast<unsigned>(now.date.month()), static_cast<unsigned>(now.date.day()),
                      static_cast<long>(now.time.hours().count()),
                      static_cast<long>(now.time.minutes().count()),
                      static_cast<long>(now.time.seconds().count()));
        return buf;
    }
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")).toStdString();
}

}  // namespace

std::unique_ptr<QtPrintSurface> QtPrintSurface::ForDefaultPrinter(PdfOutput pdf) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return ForPdf(std::move(pdf));
    return std::unique_ptr<QtPrintSurface>(
        new QtPrintSurface(std::make_unique<QPrinter>(info, QPrinter::HighResolution), nullptr));
}

std::unique_ptr<QtPrintSurface> QtPrintSurface::ForPdf(PdfOutput pdf) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                       PdfMargins(QPageLayout::Portrait), QPageLayout::Point));
    return std::unique_ptr<QtPrintSurface>(
        new QtPrintSurface(std::move(printer), std::make_unique<PdfOutput>(std::move(pdf))));
}

QtPrintSurface::QtPrintSurface(std::unique_ptr<QPrinter> printer, std::unique_ptr<PdfOutput> pdf)
    : printer_(std::move(printer)), pdf_(std::move(pdf)) {
    printer_->setResolution(ResolutionFor(quality_));
    UpdateFont();
}

// Ending a PDF here still uses the clock, launcher and prompter of pdf_, which are plain pointers,
// so they must outlive the surface.
QtPrintSurface::~QtPrintSurface() {
    // A document left open at the end of the run is still printed.
    if (painter_.isActive())
        EndDocument();
}

void QtPrintSurface::UpdateFont() {
    // Sized in twips: the painter draws in twips, so measuring needs no device.
    font_ = QFont();
    SetFontFaces(font_, fontName_);
    // Ten points become 200 twips. The floor of 1 is needed because Qt refuses a pixel size of
    // zero or less.
    font_.setPixelSize(std::max(1, static_cast<int>(std::lround(points_ * kTwipsPerPoint))));
    font_.setBold(bold_);
    font_.setHintingPreference(QFont::PreferNoHinting);
    if (painter_.isActive())
        painter_.setFont(font_);
}

void QtPrintSurface::SetFont(const std::string& name) {
    fontName_ = name;
    UpdateFont();
}

void QtPrintSurface::SetFontSize(double points) {
    points_ = points;
    UpdateFont();
}

void QtPrintSurface::SetBold(bool bold) {
    bold_ = bold;
    UpdateFont();
}

void QtPrintSurface::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
}

int QtPrintSurface::TextWidth(const std::string& text) const {
    return static_cast<int>(std::lround(QFontMetricsF(font_).horizontalAdvance(ToQt(text))));
}

int QtPrintSurface::TextHeight() const {
    return static_cast<int>(std::lround(QFontMetricsF(font_).lineSpacing()));
}

bool QtPrintSurface::Begin() {
    if (painter_.isActive())
        return true;
    // After a failed start the flag holds until Finish clears it, so later drawing calls do not
    // open a document that lacks its beginning.
    if (failed_)
        return false;
    documentName_ = name_;
    printer_->setDocName(ToQt(documentName_.empty() ? std::string(kUnnamedDocument) : documentName_));
    if (pdf_) {
        std::filesystem::path folder = pdf_->folder ? pdf_->folder() : std::filesystem::path(".");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // Named as every half-written file is, so the next start removes one
        // a killed printout leaves.
        pdfPart_ = AtomicWriteTempPath(folder / ("printing-" + std::to_string(++documents_) + ".pdf"));
        printer_->setOutputFileName(QString::fromStdString(pdfPart_.string()));
    }
    printer_->setResolution(ResolutionFor(quality_));
    if (!painter_.begin(printer_.get())) {
        failed_ = true;
        pdfPart_.clear();
        return false;
    }
    // Maps twips to device dots: at 1200 dots per inch the scale is 1200 / 1440, about 0.83, so
    // 1440 twips cover 1200 dots.
    const double scale = printer_->resolution() / kTwipsPerInch;
    painter_.setWorldTransform(QTransform::fromScale(scale, scale));
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, kLineWidthTwips));
    return true;
}

void QtPrintSurface::DrawText(const std::string& text) {
    if (text.empty() || !Begin())
        return;
    // y_ is the top of the line, while QPainter places text by its baseline, hence the added
    // ascent.
    painter_.drawText(QPointF(x_, y_ + QFontMetricsF(font_).ascent()), ToQt(text));
}

// The position moves on even when nothing was drawn, so an empty text makes a blank line without
// opening a document. x_ returns to the left edge, not to where the line began.
void QtPrintSurface::PrintLine(const std::string& text) {
    DrawText(text);
    x_ = 0;
    y_ += TextHeight();
}

void QtPrintSurface::PrintText(const std::string& text) {
    DrawText(text);
    x_ += TextWidth(text);
}

void QtPrintSurface::PrintCentred(const std::string& text) {
    x_ = (PageWidth() - TextWidth(text)) / 2;
    PrintLine(text);
}

void QtPrintSurface::Line(int x1, int y1, int x2, int y2) {
    if (Begin())
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtPrintSurface::FilledBox(int x1, int y1, int x2, int y2) {
    if (Begin())
        painter_.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), Qt::black);
}

void QtPrintSurface::PaintImage(const PrintImage& image, int x, int y, int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(0, image.width)) * std::max(0, image.height);
    // An empty image, or one with fewer pixels than its size claims, is dropped before Begin so
    // that it opens no document.
    if (pixels == 0 || image.pixels.size() < pixels || !Begin())
        return;
    // QImage uses the caller's pixels without copying them, which works because picture is drawn
    // and gone before this method returns. Rows must be packed, at four bytes a pixel.
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                         image.width * 4, QImage::Format_ARGB32);
    painter_.drawImage(QRectF(x, y, width, height), picture);
}

// As the first call of a document this leaves an empty first page. The page number and position
// advance even when the document could not begin, so a caller's layout runs on unchanged.
void QtPrintSurface::NewPage() {
    if (Begin()) {
        printer_->newPage();
        const double scale = printer_->resolution() / kTwipsPerInch;
        painter_.setWorldTransform(QTransform::fromScale(scale, scale));
    }
    ++page_;
    x_ = 0;
    y_ = 0;
}

// With nothing drawn and no failed start, a kept end still counts as accepted and leaves no file.
void QtPrintSurface::Finish(bool keep) {
    const bool printed = painter_.isActive();
    bool ok = keep && !failed_;
    // The painter must end before the part file is renamed, as ending it is what completes the
    // PDF.
    if (printed && !painter_.end())
        ok = false;
    if (pdf_ && !pdfPart_.empty()) {
        const std::filesystem::path part = pdfPart_;
        pdfPart_.clear();
        if (!keep || !printed)
            RemoveFile(part);
        else if (!KeepPdf(part))
            ok = false;
    }
    accepted_ = ok;
    // Only a document meant to be kept can be refused; a cancelled one clears accepted_ but raises
    // no refusal.
    if (keep && !ok)
        refused_ = true;
    failed_ = false;
    documentName_.clear();
    page_ = 1;
    x_ = 0;
    y_ = 0;
}

// Renames the finished part file to the document's name and time, trying (2), (3) and so on while
// the name is taken. True means the file was saved, whether or not a viewer opened it.
bool QtPrintSurface::KeepPdf(const std::filesystem::path& part) {
    // Never over an earlier printout: the same document in the same second
    // gets a number.
    const std::string name =
        SafeName(documentName_.substr(0, kNameInFileName)).value_or(std::string(kUnnamedDocument));
    const std::string base = name + " " + TimeForFileName(pdf_->clock);
    for (int n = 1; n <= kNameTries; ++n) {
        const std::string file = n == 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
        const std::filesystem::path target = part.parent_path() / file;
        const int rc = RenameNoReplace(part, target);
        if (rc == kFileAlreadyExists)
            continue;
        // Another number would not cure any other error, so the loop gives up and the part file is
        // removed.
        if (rc != kFileOk)
            break;
        lastPdf_ = target;
        const bool shown = pdf_->launcher && pdf_->launcher->OpenDocument(target.string());
        if (!shown && !toldWhere_ && pdf_->prompter) {
            // Set before the notice, so a printout ended while it is open does not bring up a
            // second.
            toldWhere_ = true;
            pdf_->prompter->Notify(
                "No program could be started to show the printout. Without a printer, "
                "printouts are saved as PDF files in the folder " +
                PathShown(target.parent_path()) + ".");
        }
        return true;
    }
    RemoveFile(part);
    return false;
}

bool QtPrintSurface::TakeRefusal() {
    const bool was = refused_;
    refused_ = false;
    return was;
}

void QtPrintSurface::EndDocument() {
    Finish(true);
}

void QtPrintSurface::CancelDocument() {
    // A printer job has to be aborted while it is still active, since the painter's end in Finish
    // would complete it. A PDF needs no abort; Finish removes its part file.
    if (painter_.isActive() && !pdf_)
        printer_->abort();
    Finish(false);
}

// In points, which the page layout keeps exactly (in inches it rounds).
int QtPrintSurface::PageWidth() const {
    // A portrait Letter PDF has 612 - 36 = 576 points between its side margins, which is 11520
    // twips.
    return static_cast<int>(
        std::lround(printer_->pageLayout().paintRect(QPageLayout::Point).width() * kTwipsPerPoint));
}

int QtPrintSurface::PageHeight() const {
    return static_cast<int>(
        std::lround(printer_->pageLayout().paintRect(QPageLayout::Point).height() * kTwipsPerPoint));
}

void QtPrintSurface::SetLandscape(bool landscape) {
    const QPageLayout::Orientation orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    printer_->setPageOrientation(orientation);
    if (pdf_)
        printer_->setPageMargins(PdfMargins(orientation), QPageLayout::Point);
}

bool QtPrintSurface::Landscape() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape;
}

int QtPrintSurface::ResolutionFor(int quality) const {
    const int wanted = DesiredResolution(quality);
    if (pdf_)
        return wanted;
    // The printer's nearest resolution not above the one asked for.
    QList<int> supported = printer_->supportedResolutions();
    // Sorted because the loop keeps the last value not above the wish. With 300, 600 and 1200
    // supported, a wish of 1000 gives 600, and 150 gives 300, the lowest there is.
    std::sort(supported.begin(), supported.end());
    if (supported.isEmpty())
        return wanted;
    int chosen = supported.front();
    for (int r : supported) {
        if (r <= wanted)
            chosen = r;
    }
    return chosen;
}

void QtPrintSurface::SetQuality(int code) {
    // A code the printer interface does not know leaves the quality as it is.
    if (!ValidQuality(code))
        return;
    quality_ = code;
    // An open document keeps its resolution, on which its scale rests; Begin applies the new code
    // to the next one.
    if (!painter_.isActive())
        printer_->setResolution(ResolutionFor(quality_));
}

}  // namespace varsen
