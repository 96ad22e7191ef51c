/*
 * Passes each printer request on to a source made by the print module, which is fetched on the
 * first request and kept for the later ones.
 */
#include "platform/print/module_printer_source.h"

#include "platform/print/print_module.h"

namespace platform {

ModulePrinterSource::ModulePrinterSource(ProgramModule module) : module_(std::move(module)) {}

ProgramModule ModulePrinterSource::printModule() {
    return ProgramModule("print", "Printing");
}

PrinterSource& ModulePrinterSource::loaded() {
    // source_ is filled only once make() has returned, so a failed load is tried again on the next
    // call.
    if (!source_) {
        auto* make = module_.function<NewPrinterSource>(kNewPrinterSourceSymbol);
        source_.reset(make());
    }
    return *source_;
}

std::optional<std::string> ModulePrinterSource::defaultPrinter() {
    return loaded().defaultPrinter();
}

std::unique_ptr<PrintSurface> ModulePrinterSource::openSurface(const std::string& printer) {
    return loaded().openSurface(printer);
}

}  // namespace platform
