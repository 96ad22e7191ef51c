#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/print/print_surface.h"

namespace platform {

// Where printers come from: the print system of the desktop, or a stand-in.
class PrinterSource {
public:
    virtual ~PrinterSource() = default;

    // The name of the default printer, or nothing when there is none.
    // Other failures to look it up throw util::AppError.
    virtual std::optional<std::string> defaultPrinter() = 0;

    // A surface that draws one document on the named printer, with the
    // printer's own default settings; null when it cannot be drawn on.
    virtual std::unique_ptr<PrintSurface> openSurface(const std::string& printer) = 0;
};

}  // namespace platform
