/*
 * Reports that documents go to the printer by way of a PDF file, and sends such a file to CUPS as
 * a job.
 */
#include <cups/cups.h>

#include "platform/print/print_job_submission.h"
#include "util/app_error.h"

namespace platform {

bool printsThroughPdfFile() {
    return true;
}

void submitPdfToPrinter(const std::string& printer, const std::string& pdfPath,
                        const std::string& title) {
    // A printer's instance ("queue/instance") is printed on through its queue.
    const std::string queue = printer.substr(0, printer.find('/'));
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.c_str(), pdfPath.c_str(),
                                   title.c_str(), 0, nullptr);
    if (job == 0) {
        // CUPS keeps only the text of its last error, so it is read before any other CUPS call can
        // replace it.
        const char* reason = cupsLastErrorString();
        throw util::AppError(std::string("The print system did not take the print job: ") +
                             (reason && *reason ? reason : "no reason given"));
    }
}

}  // namespace platform
