#include "app/application.h"

#include <cstdio>

#include "platform/shell/app_identity.h"
#include "platform/shell/error_box.h"

namespace app {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv),
      executablePath_(platform::runningExecutablePath()),
      title_(platform::applicationTitle(executablePath_)) {
    // Closing windows never ends the program; only "Exit" or the end of the session does.
    setQuitOnLastWindowClosed(false);
    setApplicationName(QString::fromStdString(title_));
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showError(std::current_exception());
        return true;
    }
}

void Application::requestEnd() {
    endRequested_ = true;
    QCoreApplication::exit(0);
}

void Application::showError(std::exception_ptr error) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    if (endRequested_) {
        std::fprintf(stderr, "%s: %s\n", title_.c_str(), message.c_str());
        return;
    }
    platform::showErrorBox(title_, message);
}

Application* application() {
    return static_cast<Application*>(QCoreApplication::instance());
}

}  // namespace app
