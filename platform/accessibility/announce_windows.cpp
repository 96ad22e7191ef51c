/*
 * Turns the UTF-8 text into a wide string and raises it on the widget's native window; without a
 * widget it does nothing.
 */
#include <QString>
#include <QWidget>

#include "platform/accessibility/announce.h"
#include "platform/accessibility/announce_windows.h"

namespace platform {

void announce(QWidget* window, const std::string& text) {
    if (!window) return;
    const QString wide = QString::fromStdString(text);
    uia::announceOnWindow(reinterpret_cast<HWND>(window->winId()), wide.toStdWString());
}

}  // namespace platform
