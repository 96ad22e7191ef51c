#pragma once

#include <string>

namespace platform {

// Hands a finished PDF document to the print system as a job on the named
// printer. Throws util::AppError with the print system's reason when the
// job is not taken (a queue that refuses jobs, a scheduler that is gone).
void submitPdfToPrinter(const std::string& printer, const std::string& pdfPath,
                        const std::string& title);

}  // namespace platform
