#include "platform/session/desktop_notice.h"

namespace platform {

// Windows has no notification server on a session bus: as on a Linux
// desktop without one, nothing is shown. The alert window itself comes to
// the front there, above the other windows.
DesktopNotice::DesktopNotice(QObject* parent) : QObject(parent) {}

void DesktopNotice::post(const QString&, const QString&, Stay) {}

void DesktopNotice::setImage(const QImage&) {}

void DesktopNotice::askServer(std::function<void(const Server&)>) {}

void DesktopNotice::actionInvoked(uint, const QString&) {}

}  // namespace platform
