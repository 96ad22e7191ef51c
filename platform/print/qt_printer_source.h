#pragma once

#include <QStringList>
#include <optional>

#include "platform/print/printer_source.h"

namespace platform {

// The printers of the desktop's print system (CUPS, through Qt).
class QtPrinterSource : public PrinterSource {
public:
    // The default printer counts only when it is among the installed
    // printers; that list is read once, the first time it is needed.
    std::optional<std::string> defaultPrinter() override;
    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override;

private:
    std::optional<QStringList> installed_;
};

}  // namespace platform
