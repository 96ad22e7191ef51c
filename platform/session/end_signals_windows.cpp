#include <QGuiApplication>
#include <QSessionManager>

#include "platform/session/end_signals.h"

namespace platform {

// Windows has no end signals: the end of the session comes as a window message,
// which Qt turns into a request to save the session's data.
void EndSignals::catchEarly() {}

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { emit endRequested(); });
    }
}

EndSignals::~EndSignals() = default;

void EndSignals::drain() {}

}  // namespace platform
