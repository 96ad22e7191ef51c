#include <gtest/gtest.h>

#include <QCoreApplication>

// The poll timer needs an event loop, not a display.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
