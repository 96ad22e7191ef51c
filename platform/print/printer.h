#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/print/print_surface.h"
#include "platform/print/printer_source.h"

namespace platform {

// The printer of the run: the default printer, chosen when the first job
// starts and kept for every later job, and the printing flag that is set
// while a job runs. One job at a time.
class Printer {
public:
    explicit Printer(std::unique_ptr<PrinterSource> source);

    bool printing() const { return surface_ != nullptr; }

    // Starts a job: an unnamed document on the chosen printer. Throws
    // util::AppError ("Printing in progress", no default printer, "Printer
    // selected is not valid"); then no job is open and the flag stays clear.
    PrintSurface& beginJob();

    // Ends the document and clears the flag. Does nothing without a job.
    void endJob();

private:
    std::unique_ptr<PrinterSource> source_;
    std::optional<std::string> chosen_;
    std::unique_ptr<PrintSurface> surface_;
};

}  // namespace platform
