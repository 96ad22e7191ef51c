#pragma once

// Errors that reached the handler guard's reporter, kept for a test to read:
// give keepReportedError to util::setHandlerErrorReporter.

#include <exception>
#include <string>
#include <vector>

namespace test_support {

inline std::vector<std::string> reportedErrors;

inline void keepReportedError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportedErrors.push_back(e.what());
    }
}

}  // namespace test_support
