#pragma once

#include <QApplication>
#include <exception>
#include <string>
#include <vector>

#include "util/handler_guard.h"

namespace views {

// Like the program's application object, it takes the errors that handlers
// stop at their boundary; it keeps their messages for the test.
class ErrorCatchingApp : public QApplication {
public:
    ErrorCatchingApp(int& argc, char** argv) : QApplication(argc, argv) {
        util::setHandlerErrorReporter(&keep);
    }

    std::vector<std::string> errors;

private:
    static void keep(std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            static_cast<ErrorCatchingApp*>(instance())->errors.push_back(e.what());
        }
    }
};

inline ErrorCatchingApp* errorCatchingApp() {
    return static_cast<ErrorCatchingApp*>(QCoreApplication::instance());
}

}  // namespace views
