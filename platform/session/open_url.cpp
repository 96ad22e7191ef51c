/*
 * Hands an address to the desktop through Qt, parsed strictly so that mistakes are not corrected.
 */
#include "platform/session/open_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void openUrl(const std::string& address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace platform
