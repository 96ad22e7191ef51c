/*
 * Runs print jobs one at a time, with surface_ both holding the open document and serving as the
 * printing flag.
 */
#include "platform/print/printer.h"

#include "util/app_error.h"

namespace platform {

Printer::Printer(std::unique_ptr<PrinterSource> source) : source_(std::move(source)) {}

PrintSurface& Printer::beginJob() {
    if (printing()) throw util::AppError("Printing in progress");
    // A name once found stays chosen even if its surface is then refused; a failed lookup leaves
    // chosen_ empty, so the next job asks again.
    if (!chosen_) {
        chosen_ = source_->defaultPrinter();
        if (!chosen_) throw util::AppError("There is no default printer currently selected");
    }
    // The surface stays local until its document has started, so a throw before that leaves
    // surface_ null.
    std::unique_ptr<PrintSurface> surface = source_->openSurface(*chosen_);
    if (!surface) throw util::AppError("Printer selected is not valid");
    surface->startDocument("");
    surface_ = std::move(surface);
    return *surface_;
}

void Printer::endJob() {
    // The flag clears even when ending the document fails.
    std::unique_ptr<PrintSurface> surface = std::move(surface_);
    if (surface) surface->endDocument();
}

}  // namespace platform
