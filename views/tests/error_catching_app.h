#pragma once

#include <QApplication>
#include <string>
#include <vector>

namespace views {

// Like the program's application object, it catches an error thrown by a
// handler where events are delivered; it keeps the message for the test.
class ErrorCatchingApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            errors.push_back(e.what());
            return true;
        }
    }

    std::vector<std::string> errors;
};

inline ErrorCatchingApp* errorCatchingApp() {
    return static_cast<ErrorCatchingApp*>(QCoreApplication::instance());
}

}  // namespace views
