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
constexpr double kPdfMarginPoints = 18;                  // a quarter inch all round, as printers leave
constexpr std::size_t kTitleLength = 60;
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

bool ValidQuality(int code) {
    return code > 0 || (code <= kQualityDraft && code >= kQualityHigh);
}

// What the document printed first, as a file name: letters, digits, blanks,
// '-' and '_' kept, runs of anything else one blank, at most 60 characters.
std::string TitleForFileName(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        if (keep)
            out += static_cast<char>(c);
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (out.size() > kTitleLength)
        out.resize(kTitleLength);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out.empty() ? "Printout" : out;
}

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

bool HasPrintable(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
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
    printer->setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                    QMarginsF(kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints, kPdfMarginPoints),
                    QPageLayout::Point));
    return std::unique_ptr<QtPrintSurface>(
        new QtPrintSurface(std::move(printer), std::make_unique<PdfOutput>(std::move(pdf))));
}

QtPrintSurface::QtPrintSurface(std::unique_ptr<QPrinter> printer, std::unique_ptr<PdfOutput> pdf)
    : printer_(std::move(printer)), pdf_(std::move(pdf)) {
    printer_->setResolution(ResolutionFor(quality_));
    UpdateFont();
}

QtPrintSurface::~QtPrintSurface() {
    // A document left open at the end of the run is still printed.
    if (painter_.isActive())
        EndDocument();
}

void QtPrintSurface::UpdateFont() {
    // Sized in twips: the painter draws in twips, so measuring needs no device.
    font_ = QFont();
    SetFontFaces(font_, fontName_);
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
    if (failed_)
        return false;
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
    const double scale = printer_->resolution() / kTwipsPerInch;
    painter_.setWorldTransform(QTransform::fromScale(scale, scale));
    painter_.setFont(font_);
    painter_.setPen(QPen(Qt::black, kLineWidthTwips));
    return true;
}

void QtPrintSurface::DrawText(const std::string& text) {
    if (title_.empty() && HasPrintable(text))
        title_ = text;
    if (text.empty() || !Begin())
        return;
    painter_.drawText(QPointF(x_, y_ + QFontMetricsF(font_).ascent()), ToQt(text));
}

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
    if (pixels == 0 || image.pixels.size() < pixels || !Begin())
        return;
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                         image.width * 4, QImage::Format_ARGB32);
    painter_.drawImage(QRectF(x, y, width, height), picture);
}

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

void QtPrintSurface::Finish(bool keep) {
    const bool printed = painter_.isActive();
    bool ok = keep && !failed_;
    if (printed && !painter_.end())
        ok = false;
    if (pdf_ && !pdfPart_.empty()) {
        std::filesystem::path part = pdfPart_;
        pdfPart_.clear();
        if (!keep || !printed) {
            RemoveFile(part);
        } else {
            // Never over an earlier printout: the same title in the same
            // second gets a number.
            bool written = false;
            const std::string base = TitleForFileName(title_) + " " + TimeForFileName(pdf_->clock);
            for (int n = 1; n <= kNameTries; ++n) {
                const std::string name = n == 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
                const std::filesystem::path target = part.parent_path() / name;
                const int rc = RenameNoReplace(part, target);
                if (rc == kFileOk) {
                    written = true;
                    lastPdf_ = target;
                    if (pdf_->launcher)
                        pdf_->launcher->OpenDocument(target.string());
                    break;
                }
                if (rc != kFileAlreadyExists)
                    break;
            }
            if (!written) {
                RemoveFile(part);
                ok = false;
            }
        }
    }
    accepted_ = ok;
    failed_ = false;
    title_.clear();
    page_ = 1;
    x_ = 0;
    y_ = 0;
}

void QtPrintSurface::EndDocument() {
    Finish(true);
}

void QtPrintSurface::CancelDocument() {
    if (painter_.isActive() && !pdf_)
        printer_->abort();
    Finish(false);
}

int QtPrintSurface::PageWidth() const {
    return static_cast<int>(
        std::lround(printer_->pageLayout().paintRect(QPageLayout::Inch).width() * kTwipsPerInch));
}

int QtPrintSurface::PageHeight() const {
    return static_cast<int>(
        std::lround(printer_->pageLayout().paintRect(QPageLayout::Inch).height() * kTwipsPerInch));
}

void QtPrintSurface::SetLandscape(bool landscape) {
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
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
    if (!painter_.isActive())
        printer_->setResolution(ResolutionFor(quality_));
}

}  // namespace varsen
