#include "platform/tray/tray_icon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "platform/tray/tray_host.h"
#include "util/handler_guard.h"

namespace platform {

TrayIcon::TrayIcon(QWidget* window)
    : QObject(window),
      window_(window),
      // Asked before the icon exists, as the toolkit asks when it makes it.
      statusNotifierItem_(statusNotifierHostRegistered()),
      icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this,
            util::guarded([this](QSystemTrayIcon::ActivationReason r) {
                // Left clicks are ours. A click that follows the last one within
                // the double-click time (say, right after minimising the window
                // the last click showed) comes as a double click: it is a click
                // all the same. A host that draws no menu of its own sends the
                // context request (right click) or the secondary activation
                // (middle click) instead: the menu opens at the pointer then.
                const bool leftClick =
                    r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick;
                if (leftClick && onClick) onClick();
                if (r == QSystemTrayIcon::Context ||
                    (r == QSystemTrayIcon::MiddleClick && statusNotifierItem_)) {
                    popUpMenuAtPointer();
                }
            }));
    window_->installEventFilter(this);
}

TrayIcon::~TrayIcon() {
    icon_->hide();
}

void TrayIcon::setIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void TrayIcon::setMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

void TrayIcon::setToolTip(const QString& text) {
    icon_->setToolTip(text);
}

void TrayIcon::setIconVisible(bool visible) {
    icon_->setVisible(visible);
}

void TrayIcon::popUpMenuAtPointer() {
    QMenu* menu = icon_->contextMenu();
    // The X tray's right click has opened the menu already. Only X11 (and
    // XWayland) lets a program put a menu where it likes.
    if (menu == nullptr || menu->isVisible() ||
        !QGuiApplication::platformName().startsWith("xcb")) {
        return;
    }
    menu->popup(QCursor::pos());
    menu->activateWindow();
}

void TrayIcon::showWindow() {
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void TrayIcon::hideWindow() {
    window_->hide();
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange && hideOnMinimize &&
        window_->isMinimized()) {
        // Hide once the state change has been dealt with; showWindow brings
        // the window back in its normal state.
        QTimer::singleShot(0, this, util::guarded([this] {
            if (!window_->isMinimized()) return;
            hideWindow();
            icon_->setVisible(true);
        }));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
