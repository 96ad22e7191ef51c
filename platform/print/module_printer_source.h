#pragma once

#include <memory>

#include "platform/modules/program_module.h"
#include "platform/print/printer_source.h"

namespace platform {

// The print system's printers, from the print module (libveltrask-print.so),
// which is opened when a job first asks for a printer. A module that cannot
// be opened makes that job fail with util::AppError, as any other printing
// error does.
class ModulePrinterSource : public PrinterSource {
public:
    explicit ModulePrinterSource(ProgramModule module = printModule());

    static ProgramModule printModule();

    std::optional<std::string> defaultPrinter() override;
    std::unique_ptr<PrintSurface> openSurface(const std::string& printer) override;

private:
    PrinterSource& loaded();

    ProgramModule module_;
    std::unique_ptr<PrinterSource> source_;
};

}  // namespace platform
