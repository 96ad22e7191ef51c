#include "app/window_reach.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <utility>

#include "app/menu_window.h"
#include "app/trayless_window.h"
#include "platform/tray/tray_icon.h"
#include "util/handler_guard.h"

namespace app {

WindowReach::WindowReach(QWidget* window, QWidget* buttonBar, QMenu* menu,
                         platform::TrayIcon& tray, std::function<void()> showWindow)
    : QObject(window),
      window_(window),
      menu_(menu),
      tray_(tray),
      showWindow_(std::move(showWindow)),
      trayless_(new TraylessWindow(window, buttonBar, menu, tray)) {
    tray_.onNoHostInTime = [this] { trayless_->enter(); };
    tray_.onHostFound = [this] { trayless_->leave(); };
    tray_.onMenuOnPrimaryClick = [this] { addShowEntryFirst(); };
    tray_.onMenuWithoutPlace = [this] { openMenuWindow(); };
}

WindowReach::~WindowReach() {
    delete menuWindow_;
}

void WindowReach::closeWithoutExit() {
    if (trayless_->active()) {
        window_->showMinimized();
    } else {
        tray_.hideWindow();
    }
}

void WindowReach::laterCopyStarted() {
    // With a tray the running copy stays as it was.
    if (trayless_->active()) showWindow_();
}

void WindowReach::addShowEntryFirst() {
    if (menu_->findChild<QAction*>("showWindowEntry")) return;
    // "Main window".
    auto* entry = new QAction(QString::fromUtf8("Κύριο παράθυρο"), menu_);
    entry->setObjectName("showWindowEntry");
    entry->setToolTip("Main window");
    connect(entry, &QAction::triggered, this, util::guarded([this] { showWindow_(); }));
    menu_->insertAction(menu_->actions().value(0), entry);
}

void WindowReach::openMenuWindow() {
    if (!menuWindow_) menuWindow_ = new MenuWindow(menu_);
    menuWindow_->open();
}

}  // namespace app
