/*
 * Runs the tests inside one Qt application, which they reach through errorCatchingApp().
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "views/tests/error_catching_app.h"

int main(int argc, char** argv) {
    // Qt reads this while the application is constructed; the 0 keeps a value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    views::ErrorCatchingApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
