/*
 * Builds the one shared printer on the first call, directly over Qt's printers.
 */
#include "platform/print/system_printer.h"

#include "platform/print/qt_printer_source.h"

namespace platform {

Printer& systemPrinter() {
    static Printer printer(std::make_unique<QtPrinterSource>());
    return printer;
}

}  // namespace platform
