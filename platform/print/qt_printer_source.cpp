/*
 * Looks up the default printer and opens surfaces on named printers through QPrinterInfo.
 */
#include "platform/print/qt_printer_source.h"

#include <QPrinterInfo>

#include "platform/print/qt_print_surface.h"

namespace platform {

std::optional<std::string> QtPrinterSource::defaultPrinter() {
    if (!installed_) installed_ = QPrinterInfo::availablePrinterNames();
    const QString name = QPrinterInfo::defaultPrinterName();
    // The list is not read again, so a default printer installed after the first call is answered
    // as none.
    if (name.isEmpty() || !installed_->contains(name)) return std::nullopt;
    return name.toStdString();
}

std::unique_ptr<PrintSurface> QtPrinterSource::openSurface(const std::string& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    if (info.isNull()) return nullptr;
    return std::make_unique<QtPrintSurface>(info);
}

}  // namespace platform
