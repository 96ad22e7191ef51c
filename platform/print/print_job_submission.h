#pragma once

#include <string>

namespace platform {

// Whether a document for a printer is drawn into a PDF file that
// submitPdfToPrinter then hands to the print system (Linux: CUPS takes PDF),
// or drawn by Qt straight on the printer's device (Windows: the spooler takes
// what the printer's driver makes of it).
bool printsThroughPdfFile();

// Hands a finished PDF document to the print system as a job on the named
// printer. Throws util::AppError with the print system's reason when the
// job is not taken (a queue that refuses jobs, a scheduler that is gone).
void submitPdfToPrinter(const std::string& printer, const std::string& pdfPath,
                        const std::string& title);

}  // namespace platform
