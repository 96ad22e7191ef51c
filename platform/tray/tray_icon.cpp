#include "platform/tray/tray_icon.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace platform {

TrayIcon::TrayIcon(QWidget* window)
    : QObject(window), window_(window), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Only the plain left click is ours; a double click's second press,
        // the middle button and the context request do nothing here.
        if (r == QSystemTrayIcon::Trigger && onClick) onClick();
    });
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
        QTimer::singleShot(0, this, [this] {
            if (!window_->isMinimized()) return;
            hideWindow();
            icon_->setVisible(true);
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
