#include "platform/window/modal_show.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/window/stay_on_top.h"
#include "util/app_error.h"

namespace platform {
namespace {

// Ends the modal loop when the window is closed or hidden by the program.
// Minimising it (by the user, or by the desktop's "show desktop") hides it
// from the window system's side only: the modal show goes on.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : loop_(loop) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

void bringBack(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void showModal(QWidget* window) {
    if (window->isVisible()) {
        // Asked for again while minimised: the user is looking for it.
        if (window->isMinimized()) return bringBack(window);
        throw util::AppError("Cannot make a visible window modal");
    }

    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus, tooltips and the tray icon's own window are not the
        // program's windows: the tray icon must keep taking clicks.
        const bool transient = w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip;
        const bool trayIcon = w->windowFlags() & Qt::BypassWindowManagerHint;
        if (w != window && !transient && !trayIcon && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled.emplace_back(w);
        }
    }

    // A window kept above the others (the main window after an alert) must
    // not cover the modal window.
    const bool coveredOtherwise = std::any_of(disabled.begin(), disabled.end(), [](const auto& w) {
        return w && w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    });
    if (coveredOtherwise) keepAboveOtherWindows(window);

    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    // A window minimised when its last show ended opens in its normal state.
    bringBack(window);
    // exec() also returns when the application is asked to quit: then the
    // window closes the way the user would have closed it.
    loop.exec();
    window->removeEventFilter(&watcher);
    if (window->isVisible()) window->hide();

    for (const QPointer<QWidget>& w : disabled) {
        if (w) w->setEnabled(true);
    }
}

}  // namespace platform
