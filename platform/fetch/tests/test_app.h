#pragma once

#include <QCoreApplication>
#include <exception>
#include <string>

// The tests' event loop. Like the program's application object, it takes the errors that
// handlers stop at their boundary, at one place, so a test can see them.
class TestApp : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    static void keep(std::exception_ptr error);

    static std::string takeLastError();
};
