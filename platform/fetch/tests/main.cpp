#include <curl/curl.h>
#include <gtest/gtest.h>

#include "platform/fetch/tests/test_app.h"
#include "util/app_error.h"

namespace {
std::string lastError;
}

bool TestApp::notify(QObject* receiver, QEvent* event) {
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const util::AppError& error) {
        lastError = error.what();
        return false;
    }
}

std::string TestApp::takeLastError() {
    return std::exchange(lastError, {});
}

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
