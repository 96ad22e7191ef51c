/*
 * Passes a path on as a file URL, so "#" stays part of the name.
 */
#include "platform/session/open_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

void openLocalFile(const std::string& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace platform
