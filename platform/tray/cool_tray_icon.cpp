#include "platform/tray/cool_tray_icon.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace platform {

TCoolTrayIcon::TCoolTrayIcon(QWidget* mainWindow)
    : QObject(mainWindow), mainWindow_(mainWindow), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Only the plain left click is ours; a double click's second press,
        // the middle button and the context request do nothing here.
        if (r == QSystemTrayIcon::Trigger && OnClick) OnClick();
    });
    mainWindow_->installEventFilter(this);
}

TCoolTrayIcon::~TCoolTrayIcon() {
    icon_->hide();
}

void TCoolTrayIcon::setIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void TCoolTrayIcon::setPopupMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

void TCoolTrayIcon::setIconVisible(bool visible) {
    icon_->setVisible(visible);
}

void TCoolTrayIcon::ShowMainWindow() {
    mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void TCoolTrayIcon::HideMainWindow() {
    mainWindow_->hide();
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainWindow_ && event->type() == QEvent::WindowStateChange && MinimizeToTray &&
        mainWindow_->isMinimized()) {
        // Hide once the state change has been dealt with; ShowMainWindow
        // brings the window back in its normal state.
        QTimer::singleShot(0, this, [this] {
            if (!mainWindow_->isMinimized()) return;
            HideMainWindow();
            icon_->setVisible(true);
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
