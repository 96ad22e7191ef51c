#include "platform/print/qt_print_surface.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPrinterInfo>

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
    : printer_(printer, QPrinter::HighResolution) {}

std::unique_ptr<QtPrintSurface> QtPrintSurface::toPdfFile(const QString& path) {
    std::unique_ptr<QtPrintSurface> surface(new QtPrintSurface());
    surface->printer_.setOutputFormat(QPrinter::PdfFormat);
    surface->printer_.setOutputFileName(path);
    return surface;
}

void QtPrintSurface::startDocument(const std::string& name) {
    printer_.setDocName(QString::fromStdString(name));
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

void QtPrintSurface::endDocument() {
    if (painter_.isActive()) painter_.end();
}

// Beginning to paint opened the first page; every later page follows the
// end of the one before it.
void QtPrintSurface::startPage() {
    if (pagesStarted_++ > 0) printer_.newPage();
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
