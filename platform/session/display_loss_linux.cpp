#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/session/display_loss.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

std::function<void()> lastWords;
QtMessageHandler nextHandler = nullptr;
bool ending = false;

// Asked on the user-interface thread only, where the toolkit finds the break;
// the last words, too, run there and nowhere else.
bool displayConnectionBroke() {
    if (!qGuiApp || QThread::currentThread() != qGuiApp->thread()) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

// The toolkit warns once it finds the display connection broken, then exits
// with code 1: the warning is the last moment the program has.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (nextHandler) {
        nextHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    if (type == QtDebugMsg || type == QtInfoMsg || ending || !displayConnectionBroke()) return;
    ending = true;  // messages from lastWords itself only pass through
    if (lastWords) util::runGuarded(lastWords);
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> words) {
    lastWords = std::move(words);
    nextHandler = qInstallMessageHandler(onMessage);
}

DisplayLossWatch::~DisplayLossWatch() {
    qInstallMessageHandler(nextHandler);
    nextHandler = nullptr;
    lastWords = nullptr;
}

}  // namespace platform
