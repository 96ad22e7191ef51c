/*
 * Builds the one shared printer on the first call, over the module-backed source.
 */
#include "platform/print/system_printer.h"

#include "platform/print/module_printer_source.h"

namespace platform {

Printer& systemPrinter() {
    static Printer printer(std::make_unique<ModulePrinterSource>());
    return printer;
}

}  // namespace platform
