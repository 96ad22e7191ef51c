#include "platform/tray/tray_icon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "platform/tray/tray_host.h"
#include "platform/tray/tray_host_watch.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// A panel that comes at login is seen within a fraction of a second by
// looking; one that comes after the wait is heard of (TrayHostWatch).
constexpr int kHostLookEveryMs = 250;
// The watcher lists a new item a moment after the icon registers.
constexpr int kMenuStyleLookEveryMs = 250;
constexpr int kMenuStyleLooks = 40;

// Only X11 (and XWayland) lets a program put a menu where it likes.
bool toolkitPlacesPopups() {
    return QGuiApplication::platformName().startsWith("xcb");
}

bool onWayland() {
    return QGuiApplication::platformName().startsWith("wayland");
}

}  // namespace

TrayIcon::TrayIcon(QWidget* window)
    : QObject(window),
      window_(window),
      hostLook_(new QTimer(this)),
      menuStyleLook_(new QTimer(this)) {
    connect(hostLook_, &QTimer::timeout, this, util::guarded([this] { lookForHost(); }));
    menuStyleLook_->setInterval(kMenuStyleLookEveryMs);
    connect(menuStyleLook_, &QTimer::timeout, this,
            util::guarded([this] { lookHowTheHostOpensTheMenu(); }));
    window_->installEventFilter(this);
}

TrayIcon::~TrayIcon() {
    if (icon_) icon_->hide();
}

void TrayIcon::setIcon(const QIcon& icon) {
    picture_ = icon;
    if (icon_) icon_->setIcon(icon);
}

void TrayIcon::setMenu(QMenu* menu) {
    menu_ = menu;
    if (icon_) icon_->setContextMenu(menu);
}

void TrayIcon::setToolTip(const QString& text) {
    toolTip_ = text;
    if (icon_) icon_->setToolTip(text);
}

void TrayIcon::setIconVisible(bool visible) {
    visible_ = visible;
    if (icon_) icon_->setVisible(visible);
}

void TrayIcon::attachWhenHostReady(std::chrono::milliseconds bound) {
    if (icon_) return;
    lookUntil_ = std::chrono::steady_clock::now() + bound;
    noHostReported_ = false;
    if (trayHostReady(lookForTrayHost())) {
        makeIcon();
        return;
    }
    if (hostWatch_ == nullptr) hostWatch_ = new TrayHostWatch(this, [this] { lookForHost(); });
    hostLook_->start(kHostLookEveryMs);
}

void TrayIcon::lookForHost() {
    if (icon_) return;
    if (trayHostReady(lookForTrayHost())) {
        hostLook_->stop();
        // Its own handler may be what called: gone once that has returned.
        if (hostWatch_) hostWatch_->deleteLater();
        hostWatch_ = nullptr;
        makeIcon();
        if (onHostFound) onHostFound();
        return;
    }
    if (!noHostReported_ && std::chrono::steady_clock::now() >= lookUntil_) {
        noHostReported_ = true;
        hostLook_->setInterval(TrayHostWatch::lookAgainEvery());
        if (onNoHostInTime) onNoHostInTime();
    }
}

void TrayIcon::makeIcon() {
    // Asked before the icon exists, as the toolkit asks when it makes it.
    statusNotifierItem_ = statusNotifierHostRegistered();
    icon_ = new QSystemTrayIcon(this);
    icon_->setIcon(picture_);
    icon_->setToolTip(toolTip_);
    if (menu_) icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            util::guarded([this](QSystemTrayIcon::ActivationReason r) { onActivated(r); }));
    icon_->setVisible(visible_);
    if (statusNotifierItem_) {
        menuStyleLooksLeft_ = kMenuStyleLooks;
        menuStyleLook_->start();
    }
}

void TrayIcon::onActivated(int reason) {
    const auto r = static_cast<QSystemTrayIcon::ActivationReason>(reason);
    // Left clicks are ours. A click that follows the last one within the
    // double-click time (say, right after minimising the window the last
    // click showed) comes as a double click: it is a click all the same. A
    // host that draws no menu of its own sends the context request (right
    // click) or the secondary activation (middle click) instead: the menu
    // opens at the pointer then, or where the window system allows.
    const bool leftClick = r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick;
    if (leftClick && onClick) onClick();
    if (r == QSystemTrayIcon::Context ||
        (r == QSystemTrayIcon::MiddleClick && statusNotifierItem_)) {
        popUpMenuAtPointer();
    }
}

void TrayIcon::lookHowTheHostOpensTheMenu() {
    // Told by what the watcher shows rather than by the desktop's name:
    // see itemsListedAsConnectionAtPath.
    const std::vector<std::string> items = registeredStatusNotifierItems();
    if (!items.empty() || --menuStyleLooksLeft_ <= 0) menuStyleLook_->stop();
    if (itemsListedAsConnectionAtPath(items) && onMenuOnPrimaryClick) onMenuOnPrimaryClick();
}

void TrayIcon::popUpMenuAtPointer() {
    // The X tray's right click has opened the menu already.
    if (menu_ == nullptr || menu_->isVisible()) return;
    if (!toolkitPlacesPopups()) {
        // Elsewhere (Windows) the toolkit opens the menu itself.
        if (onWayland() && onMenuWithoutPlace) onMenuWithoutPlace();
        return;
    }
    menu_->popup(QCursor::pos());
    menu_->activateWindow();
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
            if (!window_->isMinimized() || !hideOnMinimize) return;
            hideWindow();
            if (icon_) icon_->setVisible(true);
        }));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
