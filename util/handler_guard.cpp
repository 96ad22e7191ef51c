/*
 * Passes errors stopped at a handler's boundary to one process-wide reporter, and prints them to
 * standard error when none is installed or the reporter itself throws.
 */
#include "util/handler_guard.h"

#include <atomic>
#include <cstdio>

namespace util {
namespace {

std::atomic<HandlerErrorReporter> installedReporter{nullptr};

void printMessage(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown error\n");
    }
}

}  // namespace

HandlerErrorReporter setHandlerErrorReporter(HandlerErrorReporter reporter) noexcept {
    return installedReporter.exchange(reporter);
}

void reportHandlerError(std::exception_ptr error) noexcept {
    // Loaded once, so the null test and the call use the same reporter.
    const HandlerErrorReporter reporter = installedReporter.load();
    if (!reporter) return printMessage(error);
    try {
        reporter(error);
    } catch (...) {
        printMessage(std::current_exception());
    }
}

}  // namespace util
