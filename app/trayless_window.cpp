#include "app/trayless_window.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>

#include "platform/tray/tray_icon.h"
#include "util/handler_guard.h"

namespace app {

TraylessWindow::TraylessWindow(QWidget* window, QWidget* buttonBar, QMenu* menu,
                               platform::TrayIcon& tray)
    : QObject(window),
      window_(window),
      buttonBar_(buttonBar),
      menu_(menu),
      tray_(tray),
      menuButton_(new QToolButton(buttonBar)),
      menuKey_(new QShortcut(QKeySequence(Qt::Key_F10), window)) {
    // At the bar's right end, the print button's size.
    menuButton_->setObjectName("menuButton");
    menuButton_->setGeometry(buttonBar->width() - 25, 4, 21, 21);
    menuButton_->setArrowType(Qt::DownArrow);
    menuButton_->setMenu(menu);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setToolTip(QString::fromUtf8("Μενού (F10)"));
    menuButton_->setAccessibleName("Menu");
    menuButton_->setAccessibleDescription("Messages list, Settings, About and Exit");
    menuButton_->hide();
    menuKey_->setEnabled(false);
    connect(menuKey_, &QShortcut::activated, this,
            util::guarded([this] { menuButton_->showMenu(); }));
    buttonBar_->installEventFilter(this);
}

void TraylessWindow::enter() {
    if (active_) return;
    active_ = true;
    tray_.hideOnMinimize = false;
    menuButton_->show();
    menuKey_->setEnabled(true);
    // Nothing else would show the user that the program runs.
    if (!window_->isVisible()) window_->show();
}

void TraylessWindow::leave() {
    if (!active_) return;
    active_ = false;
    tray_.hideOnMinimize = true;
    menuButton_->hide();
    menuKey_->setEnabled(false);
    // The tray's rules: a minimised window is a hidden one.
    if (window_->isMinimized()) tray_.hideWindow();
}

bool TraylessWindow::eventFilter(QObject* watched, QEvent* event) {
    if (active_ && watched == buttonBar_ && event->type() == QEvent::ContextMenu) {
        menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace app
