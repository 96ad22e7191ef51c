#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A private lock directory, so a copy of the program running on this
    // machine does not make the test window a second copy.
    char dir[] = "/tmp/veltrask-app-test-XXXXXX";
    setenv("XDG_RUNTIME_DIR", mkdtemp(dir), 1);
    app::Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::filesystem::remove_all(dir);
    return rc;
}
