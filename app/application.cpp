#include "app/application.h"

#include <QPixmapCache>
#include <cstdio>

#include "app/app_identity.h"
#include "app/error_box.h"
#include "app/window_roles.h"
#include "platform/files/executable_path.h"

namespace app {

namespace {

// Room for the pictures the style keeps (see the constructor).
constexpr int kPictureCacheKiB = 1024;

}  // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv),
      executablePath_(platform::runningExecutablePath()),
      title_(applicationTitle(executablePath_)) {
    // Closing windows never ends the program; only "Exit" or the end of the session does.
    setQuitOnLastWindowClosed(false);
    setApplicationName(QString::fromStdString(title_));
    // The style keeps a picture of each scroll bar it draws, keyed by its
    // size and slider: as the text boxes grow with every alert, each alert
    // adds new ones until the cache is full (10 MB by default). The few
    // pictures the windows need fit in far less.
    QPixmapCache::setCacheLimit(kPictureCacheKiB);
    util::setHandlerErrorReporter(&Application::showError);
    installWindowRoles();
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
    Application* self = application();
    if (!self || self->endRequested_) {
        std::fprintf(stderr, "%s: %s\n", self ? self->title_.c_str() : "", message.c_str());
        return;
    }
    showErrorBox(self->title_, message, self->keepErrorBoxesClearOf_);
}

Application* application() {
    return static_cast<Application*>(QCoreApplication::instance());
}

}  // namespace app
