#include "platform/print/print_job_submission.h"
#include "util/app_error.h"

namespace platform {

// Qt's Windows print engine draws on the printer's device context and the
// spooler takes the job when the painter ends; no PDF file is made.
bool printsThroughPdfFile() {
    return false;
}

void submitPdfToPrinter(const std::string&, const std::string&, const std::string&) {
    throw util::AppError("The print system takes no PDF files here");
}

}  // namespace platform
