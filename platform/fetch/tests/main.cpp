/*
 * Runs the tests under a Qt application object and keeps the message of the latest handler error
 * in one string, which takeLastError hands out and empties.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "platform/fetch/tests/test_app.h"
#include "util/handler_guard.h"

namespace {
std::string lastError;
}

void TestApp::keep(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // A newer error replaces one that no test has taken.
        lastError = e.what();
    }
}

std::string TestApp::takeLastError() {
    return std::exchange(lastError, {});
}

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    TestApp app(argc, argv);
    util::setHandlerErrorReporter(&TestApp::keep);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
