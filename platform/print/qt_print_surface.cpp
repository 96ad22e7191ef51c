#include "platform/print/qt_print_surface.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPrinterInfo>

#include "platform/print/print_job_submission.h"
#include "util/app_error.h"

namespace platform {
namespace {

constexpr int kFontPoints = 8;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QtPrintSurface::QtPrintSurface() : printer_(QPrinter::HighResolution) {}

QtPrintSurface::QtPrintSurface(const QPrinterInfo& printer)
    : printer_(printer, QPrinter::HighResolution), printerName_(printer.printerName().toStdString()) {
    if (!printsThroughPdfFile()) return;
    const QPageLayout layout = printer_.pageLayout();
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageLayout(layout);
}

std::unique_ptr<QtPrintSurface> QtPrintSurface::toPdfFile(const QString& path) {
    std::unique_ptr<QtPrintSurface> surface(new QtPrintSurface());
    surface->printer_.setOutputFormat(QPrinter::PdfFormat);
    surface->printer_.setOutputFileName(path);
    return surface;
}

void QtPrintSurface::startDocument(const std::string& name) {
    printer_.setDocName(QString::fromStdString(name));
    if (!printerName_.empty() && printsThroughPdfFile()) {
        spoolFile_ = std::make_unique<QTemporaryFile>();
        if (!spoolFile_->open()) throw util::AppError("Printer selected is not valid");
        printer_.setOutputFileName(spoolFile_->fileName());
    }
    if (!painter_.begin(&printer_)) throw util::AppError("Printer selected is not valid");
    // A point size is brought to the resolution of the device painted on.
    // Characters print one by one, as a text device draws them: no shaping,
    // so no ligature turns two of them into one.
    QFont font(QGuiApplication::font().family(), kFontPoints);
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter_.setFont(font);
    painter_.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    metrics_ = std::make_unique<QFontMetrics>(painter_.fontMetrics());
}

// Ending the painter hands the job to the print system: a refusal there is
// a failed print, not a printed page.
void QtPrintSurface::endDocument() {
    if (!painter_.isActive()) return;
    if (!painter_.end()) throw util::AppError("The print system did not take the print job");
    if (spoolFile_) {
        const std::unique_ptr<QTemporaryFile> spooled = std::move(spoolFile_);
        submitPdfToPrinter(printerName_, spooled->fileName().toStdString(),
                           printer_.docName().toStdString());
    }
}

// Beginning to paint opened the first page; every later page follows the
// end of the one before it.
void QtPrintSurface::startPage() {
    if (pagesStarted_++ > 0 && !printer_.newPage())
        throw util::AppError("The print system did not take the print job");
}

void QtPrintSurface::endPage() {}

int QtPrintSurface::pageWidth() const {
    return printer_.width();
}

int QtPrintSurface::pageHeight() const {
    return printer_.height();
}

int QtPrintSurface::charHeight() const {
    return metrics_->height();
}

int QtPrintSurface::averageCharWidth() const {
    return metrics_->averageCharWidth();
}

RunExtent QtPrintSurface::measure(std::string_view run) const {
    return {metrics_->horizontalAdvance(fromUtf8(run)), metrics_->height()};
}

void QtPrintSurface::draw(int x, int y, std::string_view run) {
    painter_.drawText(x, y + metrics_->ascent(), fromUtf8(run));
}

}  // namespace platform
