#pragma once

#include <QCoreApplication>
#include <string>

// The tests' event loop. Like the program's application object, it catches errors that
// handlers raise, at one place, so a test can see them.
class TestApp : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    static std::string takeLastError();
};
